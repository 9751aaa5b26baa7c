// Deleting, moving and copying files.
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include "kernel/file_support.h"
#include "kernel/path_map.h"
#include "kernel/path_names.h"

namespace ce {
namespace {

// The host refuses nothing to a folder's writer; the handheld refuses to delete or replace
// a read-only file.
bool IsReadOnlyFile(const struct stat& info) {
  // Only a regular file with its owner's write bit clear counts; a folder or other type is never
  // read-only here.
  return S_ISREG(info.st_mode) && !(info.st_mode & S_IWUSR);
}

Status Delete(LPCWSTR file_name) {
  std::u16string_view path = CE_TRY(PathArgument(file_name));
  MappedPath mapped = CE_TRY(ResolveHandheldPath(path, PathAccess::Write, LastLink::Keep));
  if (!mapped.exists) return Error{ERROR_FILE_NOT_FOUND};
  struct stat info;
  // lstat looks at the last name itself, so a link there is examined and unlinked rather than what
  // it leads to.
  if (lstat(mapped.host.c_str(), &info) != 0) return ErrnoError(errno);
  // A folder is refused, not removed.
  if (S_ISDIR(info.st_mode) || IsReadOnlyFile(info)) return Error{ERROR_ACCESS_DENIED};
  if (unlink(mapped.host.c_str()) != 0) return ErrnoError(errno);
  return Ok();
}

// The last name of a handheld path as written, for a rename that only changes letter case.
Result<std::string> LastNameAsWritten(std::u16string_view path) {
  // Trailing separators are skipped first: for "\Docs\Readme\" end stops after "Readme" and start
  // walks back to the separator before it.
  size_t end = path.size();
  while (end > 0 && (path[end - 1] == u'\\' || path[end - 1] == u'/')) --end;
  size_t start = end;
  while (start > 0 && path[start - 1] != u'\\' && path[start - 1] != u'/') --start;
  return ToHostName(path.substr(start, end - start));
}

// Reports EEXIST as ERROR_ALREADY_EXISTS and EXDEV as ERROR_NOT_SAME_DEVICE through ErrnoError,
// which Move relies on to choose copying.
Status Rename(const fs::path& from, const fs::path& to) {
  // Never replaces: the handheld's MoveFileW fails when the new name is taken.
  if (syscall(SYS_renameat2, AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
    return Ok();
  // EINVAL or ENOSYS mean the flag or the call itself is unsupported; only then is the plain
  // rename tried.
  if (errno != EINVAL && errno != ENOSYS) return ErrnoError(errno);
  // A file system without the no-replace rename: check, then rename.
  struct stat info;
  // lstat counts any entry at the new name, a dangling link included, as taken.
  if (lstat(to.c_str(), &info) == 0) return Error{ERROR_ALREADY_EXISTS};
  if (rename(from.c_str(), to.c_str()) != 0) return ErrnoError(errno);
  return Ok();
}

Status CopyContents(int from, int to) {
  while (true) {
    // With null offsets each descriptor's own offset advances, so if a later chunk falls back to
    // reading and writing, that loop continues where this one stopped; 0 means end of file.
    ssize_t copied = copy_file_range(from, nullptr, to, nullptr, 1 << 30, 0);
    if (copied == 0) return Ok();
    if (copied > 0) continue;
    if (errno == EINTR) continue;
    // These errors mean the kernel cannot copy between these two files; any other ends the copy.
    if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
      return ErrnoError(errno);
    break;
  }
  char buffer[64 * 1024];
  while (true) {
    ssize_t got = read(from, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return ErrnoError(errno);
    if (got == 0) return Ok();
    // write may take fewer bytes than asked, so the rest of the chunk is written until all got
    // bytes are out.
    for (ssize_t put = 0; put < got;) {
      ssize_t n = write(to, buffer + put, static_cast<size_t>(got - put));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return ErrnoError(errno);
      put += n;
    }
  }
}

enum class IfExists { Replace, Fail };

Status CopyFileTo(const fs::path& source, const fs::path& target, IfExists if_exists) {
  // O_NONBLOCK keeps opening a FIFO from blocking before the regular-file check refuses it.
  int from = OpenResolved(source, O_RDONLY | O_NONBLOCK);
  if (from < 0) return ErrnoError(errno);
  struct stat source_info;
  if (fstat(from, &source_info) != 0 || !S_ISREG(source_info.st_mode)) {
    close(from);
    return Error{ERROR_ACCESS_DENIED};
  }
  struct stat target_info;
  if (lstat(target.c_str(), &target_info) == 0) {
    // ERROR_SUCCESS stands for no refusal; with Fail any existing target is refused before the
    // other checks.
    Error refusal{ERROR_SUCCESS};
    if (if_exists == IfExists::Fail)
      refusal = Error{ERROR_FILE_EXISTS};
    else if (target_info.st_dev == source_info.st_dev && target_info.st_ino == source_info.st_ino)
      refusal = Error{ERROR_SHARING_VIOLATION};  // copying a file onto itself would empty it
    else if (!S_ISREG(target_info.st_mode) || IsReadOnlyFile(target_info))
      refusal = Error{ERROR_ACCESS_DENIED};
    if (refusal.code != ERROR_SUCCESS) {
      close(from);
      return refusal;
    }
  }
  int flags = O_WRONLY | O_CREAT | O_TRUNC;
  // O_EXCL catches a target that appeared after the lstat check; its EEXIST is reported as
  // ERROR_FILE_EXISTS, not the ERROR_ALREADY_EXISTS ErrorFromErrno would give.
  if (if_exists == IfExists::Fail) flags |= O_EXCL;
  // OpenResolved refuses a link anywhere in the target path with ELOOP, reported as access denied.
  int to = OpenResolved(target, flags, 0666);
  if (to < 0) {
    int error = errno;
    close(from);
    return error == EEXIST ? Status(Error{ERROR_FILE_EXISTS}) : Status(ErrnoError(error));
  }
  Status copied = CopyContents(from, to);
  if (copied.ok()) {
    // The copy keeps the original's last write time and read-only attribute.
    struct timespec times[2] = {source_info.st_atim, source_info.st_mtim};
    // futimens takes access time then write time; its result and fchmod's are ignored, so the copy
    // still succeeds if they fail.
    futimens(to, times);
    // Only when the owner may not write the source; 0464 becomes 0464 & 0555 = 0444.
    if (!(source_info.st_mode & S_IWUSR)) fchmod(to, source_info.st_mode & 0555);
  }
  close(from);
  // A failure closing the target replaces only a successful result, never an earlier error.
  if (close(to) != 0 && copied.ok()) copied = ErrnoError(errno);
  return copied;
}

Status Move(LPCWSTR existing_name, LPCWSTR new_name) {
  std::u16string_view from_path = CE_TRY(PathArgument(existing_name));
  std::u16string_view to_path = CE_TRY(PathArgument(new_name));
  MappedPath from = CE_TRY(ResolveHandheldPath(from_path, PathAccess::Write, LastLink::Keep));
  if (!from.exists) return Error{ERROR_FILE_NOT_FOUND};
  // An empty last name means the path resolved to the root.
  if (from.name.empty()) return Error{ERROR_ACCESS_DENIED};  // the root itself
  MappedPath to = CE_TRY(ResolveHandheldPath(to_path, PathAccess::Write, LastLink::Keep));
  if (to.exists) {
    struct stat from_info, to_info;
    bool same = lstat(from.host.c_str(), &from_info) == 0 && lstat(to.host.c_str(), &to_info) == 0 &&
                from_info.st_dev == to_info.st_dev && from_info.st_ino == to_info.st_ino;
    // Another file at the new name is refused; only the same file (same device and inode) goes on.
    if (!same) return Error{ERROR_ALREADY_EXISTS};
    // The new name is the old one in other letters: rename to the spelling asked for.
    std::string written = CE_TRY(LastNameAsWritten(to_path));
    // The new name already has the spelling asked for, so moving a file onto itself succeeds
    // without change.
    if (written == to.name) return Ok();
    to.host = to.host.parent_path() / written;
    if (rename(from.host.c_str(), to.host.c_str()) != 0) return ErrnoError(errno);
    return Ok();
  }
  Status renamed = Rename(from.host, to.host);
  // Only ERROR_NOT_SAME_DEVICE falls through to copying; every other result is returned as is.
  if (renamed.ok() || renamed.code() != ERROR_NOT_SAME_DEVICE) return renamed;
  // Between file systems (the root and a device link's folder) a file is copied and the
  // original deleted; a folder cannot move there.
  struct stat info;
  // A folder, link or other non-regular entry cannot be copied across, so it is refused.
  if (lstat(from.host.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    return Error{ERROR_ACCESS_DENIED};
  // Fail keeps an existing target from being overwritten, as Rename does.
  CE_TRY_STATUS(CopyFileTo(from.host, to.host, IfExists::Fail));
  if (unlink(from.host.c_str()) != 0) {
    int error = errno;
    // The copy is removed so the file does not end up under both names, and the error from
    // deleting the original is reported.
    unlink(to.host.c_str());
    return ErrnoError(error);
  }
  return Ok();
}

Status Copy(LPCWSTR existing_name, LPCWSTR new_name, IfExists if_exists) {
  std::u16string_view from_path = CE_TRY(PathArgument(existing_name));
  std::u16string_view to_path = CE_TRY(PathArgument(new_name));
  MappedPath from = CE_TRY(ResolveHandheldPath(from_path, PathAccess::Read));
  if (!from.exists) return Error{ERROR_FILE_NOT_FOUND};
  // The target's existence is left to CopyFileTo and the if_exists rule.
  MappedPath to = CE_TRY(ResolveHandheldPath(to_path, PathAccess::Write));
  return CopyFileTo(from.host, to.host, if_exists);
}

}  // namespace
}  // namespace ce

extern "C" BOOL DeleteFileW(LPCWSTR lpFileName) {
  ce::Status done = ce::Delete(lpFileName);
  // TRUE on success; otherwise the value ce::Fail gives for the error.
  return done.ok() ? TRUE : ce::Fail(done.error());
}

extern "C" BOOL MoveFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName) {
  ce::Status done = ce::Move(lpExistingFileName, lpNewFileName);
  return done.ok() ? TRUE : ce::Fail(done.error());
}

extern "C" BOOL CopyFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, BOOL bFailIfExists) {
  ce::Status done = ce::Copy(lpExistingFileName, lpNewFileName,
                             bFailIfExists ? ce::IfExists::Fail : ce::IfExists::Replace);
  return done.ok() ? TRUE : ce::Fail(done.error());
}
