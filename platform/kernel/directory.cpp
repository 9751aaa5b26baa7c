// Making and removing folders.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "kernel/file_support.h"
#include "kernel/path_map.h"

namespace ce {
namespace {

Status CreateDirectory(LPCWSTR path_name) {
  std::u16string_view path = CE_TRY(PathArgument(path_name));
  MappedPath mapped = CE_TRY(ResolveHandheldPath(path, PathAccess::Write, LastLink::Keep));
  if (mapped.exists) return Error{ERROR_ALREADY_EXISTS};
  if (mkdir(mapped.host.c_str(), 0777) != 0) return ErrnoError(errno);
  return Ok();
}

Status RemoveDirectory(LPCWSTR path_name) {
  std::u16string_view path = CE_TRY(PathArgument(path_name));
  MappedPath mapped = CE_TRY(ResolveHandheldPath(path, PathAccess::Write, LastLink::Keep));
  if (!mapped.exists) return Error{ERROR_FILE_NOT_FOUND};
  if (mapped.name.empty()) return Error{ERROR_ACCESS_DENIED};  // the root stays
  struct stat info;
  if (lstat(mapped.host.c_str(), &info) != 0) return ErrnoError(errno);
  if (!S_ISDIR(info.st_mode)) return Error{ERROR_DIRECTORY};
  if (rmdir(mapped.host.c_str()) != 0) {
    if (errno == EEXIST) return Error{ERROR_DIR_NOT_EMPTY};
    return ErrnoError(errno);
  }
  return Ok();
}

}  // namespace
}  // namespace ce

extern "C" BOOL CreateDirectoryW(LPCWSTR lpPathName, LPSECURITY_ATTRIBUTES /*lpSecurityAttributes*/) {
  ce::Status done = ce::CreateDirectory(lpPathName);
  return done.ok() ? TRUE : ce::Fail(done.error());
}

extern "C" BOOL RemoveDirectoryW(LPCWSTR lpPathName) {
  ce::Status done = ce::RemoveDirectory(lpPathName);
  return done.ok() ? TRUE : ce::Fail(done.error());
}
