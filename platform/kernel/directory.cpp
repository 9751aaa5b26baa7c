// Folders: making and removing them, and the current one.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "ce/desktop.h"
#include "kernel/desktop.h"
#include "kernel/device.h"
#include "kernel/file_support.h"
#include "kernel/path_map.h"
#include "kernel/path_names.h"

namespace ce {
namespace {

Status CreateDirectory(LPCWSTR path_name) {
  std::u16string_view path = CE_TRY(PathArgument(path_name));
  // The name must resolve for writing; an existing entry is refused before mkdir is called, and
  // host errors are mapped from errno.
  MappedPath mapped = CE_TRY(ResolveHandheldPath(path, PathAccess::Write, LastLink::Keep));
  if (mapped.exists) return Error{ERROR_ALREADY_EXISTS};
  if (mkdir(mapped.host.c_str(), 0777) != 0) return ErrnoError(errno);
  return Ok();
}

Status RemoveDirectory(LPCWSTR path_name) {
  std::u16string_view path = CE_TRY(PathArgument(path_name));
  MappedPath mapped = CE_TRY(ResolveHandheldPath(path, PathAccess::Write, LastLink::Keep));
  if (!mapped.exists) return Error{ERROR_FILE_NOT_FOUND};
  // An empty name means the path resolved to the device root.
  if (mapped.name.empty()) return Error{ERROR_ACCESS_DENIED};  // the root stays
  struct stat info;
  // lstat does not follow links, so a link that leads to a folder counts as a non-folder and gets
  // ERROR_DIRECTORY.
  if (lstat(mapped.host.c_str(), &info) != 0) return ErrnoError(errno);
  if (!S_ISDIR(info.st_mode)) return Error{ERROR_DIRECTORY};
  if (rmdir(mapped.host.c_str()) != 0) {
    // Some hosts report a folder that still has entries as EEXIST, which is mapped here to the
    // handheld's not-empty error.
    if (errno == EEXIST) return Error{ERROR_DIR_NOT_EMPTY};
    return ErrnoError(errno);
  }
  return Ok();
}

Result<std::u16string> CurrentDirectory() {
  // Called only so that the device is open before host paths are turned into handheld names.
  // Outside the desktop the answer is always the root.
  Device::Current();
  if (!IsDesktop()) return std::u16string(u"\\");
  std::error_code ec;
  fs::path here = fs::current_path(ec);
  if (ec) return ErrnoError(ec.value());
  std::optional<std::u16string> name = ToHandheldName(here.string());
  // The host's current folder has no handheld name, for example when it lies outside the device.
  if (!name) return Error{ERROR_INVALID_NAME};
  return *name;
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

extern "C" DWORD GetCurrentDirectoryW(DWORD nBufferLength, LPWSTR lpBuffer) {
  ce::Result<std::u16string> here = ce::CurrentDirectory();
  if (!here) return ce::Fail<DWORD>(here.code(), 0);
  DWORD needed = static_cast<DWORD>(here->size() + 1);
  // The size returned counts the terminator when the buffer is missing or too small, and leaves it
  // out after a copy. For "\", needed is 2: a buffer of 1 returns 2, while a buffer of 2 gets the
  // copy and returns 1.
  if (!lpBuffer || nBufferLength < needed) return needed;
  std::copy(here->begin(), here->end(), lpBuffer);
  lpBuffer[here->size()] = 0;
  return needed - 1;
}
