// CreateFileW: opening and making files with the handheld's creation dispositions.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "kernel/file_support.h"
#include "kernel/path_map.h"

namespace ce {
namespace {

FileAccess AccessOf(DWORD desired) {
  bool read = desired & (GENERIC_READ | GENERIC_ALL);
  bool write = desired & (GENERIC_WRITE | GENERIC_ALL);
  if (read && write) return FileAccess::ReadWrite;
  if (write) return FileAccess::Write;
  if (read) return FileAccess::Read;
  return FileAccess::None;
}

int OpenFlags(FileAccess access) {
  switch (access) {
    case FileAccess::ReadWrite:
      return O_RDWR;
    case FileAccess::Write:
      return O_WRONLY;
    case FileAccess::Read:
      return O_RDONLY;
    case FileAccess::None:
      return O_PATH;  // asks for nothing but the file's information
  }
  return O_RDONLY;
}

// The mode of a new file: FILE_ATTRIBUTE_READONLY makes it read-only for later opens, while
// this handle keeps the access it asked for.
mode_t NewFileMode(DWORD flags_and_attributes) {
  return (flags_and_attributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
}

struct Opened {
  int fd;
  bool existed;  // the disposition met an existing file: ERROR_ALREADY_EXISTS on success
};

// Opens the existing file; a folder is not a file.
Result<int> OpenExisting(const fs::path& host, int flags) {
  // O_PATH takes no other flags; O_NONBLOCK keeps a fifo from hanging the open.
  int fd = OpenResolved(host, (flags & O_PATH) ? flags : (flags | O_NOCTTY | O_NONBLOCK));
  if (fd < 0) return ErrnoError(errno);
  struct stat info;
  // The read-only attribute holds even for a host user whom permissions do not stop.
  bool writes = (flags & O_ACCMODE) == O_WRONLY || (flags & O_ACCMODE) == O_RDWR;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || (writes && !(info.st_mode & S_IWUSR))) {
    close(fd);
    return Error{ERROR_ACCESS_DENIED};
  }
  if (!(flags & O_PATH)) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

Result<int> CreateNew(const fs::path& host, int flags, mode_t mode) {
  if (flags == O_PATH) flags = O_RDONLY;  // a new file is made with some access
  int fd = OpenResolved(host, flags | O_CREAT | O_EXCL, mode);
  if (fd < 0) return ErrnoError(errno);
  return fd;
}

// Empties an existing file; a handle without access empties it through its path.
Status Truncate(int fd, const fs::path& host, int flags) {
  struct stat info;
  if (fstat(fd, &info) == 0 && !(info.st_mode & S_IWUSR)) {
    close(fd);
    return Error{ERROR_ACCESS_DENIED};
  }
  int done = (flags & O_PATH) ? truncate(host.c_str(), 0) : ftruncate(fd, 0);
  if (done == 0) return Ok();
  int error = errno;
  close(fd);
  return ErrnoError(error);
}

Result<Opened> OpenWithDisposition(const fs::path& host, bool exists, int flags,
                                   DWORD disposition, mode_t mode) {
  switch (disposition) {
    case CREATE_NEW: {
      if (exists) return Error{ERROR_FILE_EXISTS};
      Result<int> fd = CreateNew(host, flags, mode);
      if (!fd.ok() && fd.code() == ERROR_ALREADY_EXISTS) return Error{ERROR_FILE_EXISTS};
      return Opened{CE_TRY(std::move(fd)), false};
    }
    case CREATE_ALWAYS:
    case OPEN_ALWAYS: {
      if (!exists) {
        Result<int> fd = CreateNew(host, flags, mode);
        if (fd.ok()) return Opened{*fd, false};
        if (fd.code() != ERROR_ALREADY_EXISTS) return fd.error();
      }
      int fd = CE_TRY(OpenExisting(host, flags));
      if (disposition == CREATE_ALWAYS) CE_TRY_STATUS(Truncate(fd, host, flags));
      return Opened{fd, true};
    }
    case OPEN_EXISTING:
    case TRUNCATE_EXISTING: {
      if (!exists) return Error{ERROR_FILE_NOT_FOUND};
      int fd = CE_TRY(OpenExisting(host, flags));
      if (disposition == TRUNCATE_EXISTING) CE_TRY_STATUS(Truncate(fd, host, flags));
      return Opened{fd, false};
    }
    default:
      return Error{ERROR_INVALID_PARAMETER};
  }
}

Result<HANDLE> CreateFile(LPCWSTR file_name, DWORD desired_access, DWORD disposition,
                          DWORD flags_and_attributes, bool* already_existed) {
  std::u16string_view path = CE_TRY(PathArgument(file_name));
  FileAccess access = AccessOf(desired_access);
  if (disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING)
    return Error{ERROR_INVALID_PARAMETER};
  if (disposition == TRUNCATE_EXISTING && !(static_cast<int>(access) & static_cast<int>(FileAccess::Write)))
    return Error{ERROR_INVALID_PARAMETER};

  // Whether the call may change the store decides the check: a plain open for reading is
  // allowed below a read-only link, and OPEN_ALWAYS counts as reading when the file is there.
  bool changes = (static_cast<int>(access) & static_cast<int>(FileAccess::Write)) ||
                 disposition == CREATE_NEW || disposition == CREATE_ALWAYS ||
                 disposition == TRUNCATE_EXISTING;
  MappedPath mapped =
      CE_TRY(ResolveHandheldPath(path, changes ? PathAccess::Write : PathAccess::Read));
  if (!changes && !mapped.exists && disposition == OPEN_ALWAYS)
    mapped = CE_TRY(ResolveHandheldPath(path, PathAccess::Write));

  struct stat info;
  if (mapped.exists && stat(mapped.host.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
    return Error{ERROR_ACCESS_DENIED};

  Opened opened = CE_TRY(OpenWithDisposition(mapped.host, mapped.exists, OpenFlags(access),
                                             disposition, NewFileMode(flags_and_attributes)));
  // A file made anew (or emptied to be made again) takes the attributes it was made with.
  if (!opened.existed || disposition == CREATE_ALWAYS) KeepAttributes(opened.fd, mapped.host, flags_and_attributes);
  auto file = std::make_shared<FileObject>(opened.fd, access, mapped.host);
  uintptr_t handle = HandleTable::Instance().Insert(HandleKind::File, std::move(file));
  if (!handle) return Error{ERROR_TOO_MANY_OPEN_FILES};
  *already_existed = opened.existed;
  return reinterpret_cast<HANDLE>(handle);
}

}  // namespace
}  // namespace ce

extern "C" HANDLE CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD /*dwShareMode*/,
                              LPSECURITY_ATTRIBUTES /*lpSecurityAttributes*/,
                              DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes,
                              HANDLE /*hTemplateFile*/) {
  bool already_existed = false;
  ce::Result<HANDLE> handle = ce::CreateFile(lpFileName, dwDesiredAccess, dwCreationDisposition,
                                             dwFlagsAndAttributes, &already_existed);
  if (!handle.ok()) return ce::Fail(handle.code(), INVALID_HANDLE_VALUE);
  SetLastError(already_existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return *handle;
}

extern "C" HANDLE CreateFileForMappingW(LPCWSTR lpFileName, DWORD dwDesiredAccess,
                                        DWORD dwShareMode,
                                        LPSECURITY_ATTRIBUTES lpSecurityAttributes,
                                        DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes,
                                        HANDLE hTemplateFile) {
  return CreateFileW(lpFileName, dwDesiredAccess, dwShareMode, lpSecurityAttributes,
                     dwCreationDisposition, dwFlagsAndAttributes, hTemplateFile);
}
