// Attributes and times of files and folders by path.
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "kernel/file_support.h"
#include "kernel/path_map.h"

namespace ce {
namespace {

// Holds the stat result together with the resolved path, so Describe can compute times and
// attributes without resolving the path a second time.
struct PathInformation {
  struct stat info;
  MappedPath mapped;
};

// A path that maps to nothing fails with ERROR_FILE_NOT_FOUND before stat runs; a stat failure
// after that comes back as the errno error.
Result<PathInformation> Inspect(LPCWSTR file_name) {
  std::u16string_view path = CE_TRY(PathArgument(file_name));
  PathInformation found;
  found.mapped = CE_TRY(ResolveHandheldPath(path, PathAccess::Read));
  if (!found.mapped.exists) return Error{ERROR_FILE_NOT_FOUND};
  if (stat(found.mapped.host.c_str(), &found.info) != 0) return ErrnoError(errno);
  return found;
}

Result<WIN32_FILE_ATTRIBUTE_DATA> Describe(LPCWSTR file_name) {
  PathInformation found = CE_TRY(Inspect(file_name));
  FileTimes times = TimesOf(AT_FDCWD, found.mapped.host.c_str(), found.info);
  // Folders report size 0 whatever st_size holds.
  uint64_t size = S_ISDIR(found.info.st_mode) ? 0 : static_cast<uint64_t>(found.info.st_size);
  WIN32_FILE_ATTRIBUTE_DATA data{};
  data.dwFileAttributes =
      AttributesOf(found.info, found.mapped.name, found.mapped.read_only, KeptAttributes(found.mapped.host));
  data.ftCreationTime = times.creation;
  data.ftLastAccessTime = times.last_access;
  data.ftLastWriteTime = times.last_write;
  // The 64-bit size is split into two words, so a size of 0x100000010 gives a high word of 1 and a
  // low word of 0x10.
  data.nFileSizeHigh = static_cast<DWORD>(size >> 32);
  data.nFileSizeLow = static_cast<DWORD>(size);
  return data;
}

// The read-only attribute is the write permission; hidden, system and archive are kept with
// the file; the others are accepted without being kept.
Status SetAttributes(LPCWSTR file_name, DWORD attributes) {
  std::u16string_view path = CE_TRY(PathArgument(file_name));
  MappedPath mapped = CE_TRY(ResolveHandheldPath(path, PathAccess::Write));
  if (!mapped.exists) return Error{ERROR_FILE_NOT_FOUND};
  struct stat info;
  if (stat(mapped.host.c_str(), &info) != 0) return ErrnoError(errno);
  // Folders succeed without any of their attributes or permissions being changed.
  if (S_ISDIR(info.st_mode)) return Ok();
  KeepAttributes(-1, mapped.host, attributes);
  // Only the permission bits are kept, so the file type bits never reach chmod.
  mode_t mode = info.st_mode & 07777;
  // Setting read-only clears write for owner, group and others (0644 becomes 0444), while clearing
  // it adds only owner write (0444 becomes 0644).
  mode = (attributes & FILE_ATTRIBUTE_READONLY) ? (mode & ~0222) : (mode | S_IWUSR);
  // chmod is skipped when the bits already match.
  if (mode != (info.st_mode & 07777) && chmod(mapped.host.c_str(), mode) != 0)
    return ErrnoError(errno);
  return Ok();
}

}  // namespace
}  // namespace ce

extern "C" DWORD GetFileAttributesW(LPCWSTR lpFileName) {
  ce::Result<WIN32_FILE_ATTRIBUTE_DATA> data = ce::Describe(lpFileName);
  // Failure returns INVALID_FILE_ATTRIBUTES, and Fail sets the last error.
  if (!data.ok()) return ce::Fail(data.code(), INVALID_FILE_ATTRIBUTES);
  return data->dwFileAttributes;
}

extern "C" BOOL SetFileAttributesW(LPCWSTR lpFileName, DWORD dwFileAttributes) {
  ce::Status done = ce::SetAttributes(lpFileName, dwFileAttributes);
  return done.ok() ? TRUE : ce::Fail(done.error());
}

extern "C" BOOL GetFileAttributesExW(LPCWSTR lpFileName, GET_FILEEX_INFO_LEVELS fInfoLevelId,
                                     LPVOID lpFileInformation) {
  // Only the standard information level is filled; any other level, or a null output, is rejected
  // before the path is touched.
  if (fInfoLevelId != GetFileExInfoStandard || !lpFileInformation)
    return ce::Fail(ERROR_INVALID_PARAMETER);
  ce::Result<WIN32_FILE_ATTRIBUTE_DATA> data = ce::Describe(lpFileName);
  if (!data.ok()) return ce::Fail(data.error());
  *static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(lpFileInformation) = *data;
  return TRUE;
}
