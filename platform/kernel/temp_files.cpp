// The temporary folder and temporary file names.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>

#include "kernel/file_support.h"
#include "kernel/path_map.h"

namespace ce {
namespace {

constexpr std::u16string_view kTempPath = u"\\Temp\\";

std::u16string Hex(unsigned value) {
  static const char16_t digits[] = u"0123456789ABCDEF";
  std::u16string text;
  do {
    text.insert(text.begin(), digits[value & 0xF]);
    value >>= 4;
  } while (value);
  return text;
}

// "<path>\<up to three characters of prefix><number in hex>.tmp"
Result<std::u16string> TempName(std::u16string_view folder, std::u16string_view prefix, unsigned number) {
  std::u16string name(folder);
  if (!name.empty() && name.back() != u'\\' && name.back() != u'/') name += u'\\';
  name += prefix.substr(0, 3);
  name += Hex(number);
  name += u".tmp";
  if (name.size() >= MAX_PATH) return Error{ERROR_FILENAME_EXCED_RANGE};
  return name;
}

// Where the search for a free number starts: differs between processes and between calls,
// so that callers rarely meet each other's files.
unsigned NextCandidate() {
  static std::atomic<unsigned> counter{static_cast<unsigned>(
      getpid() * 7919u + std::chrono::steady_clock::now().time_since_epoch().count())};
  return counter.fetch_add(1) & 0xFFFF;
}

Result<UINT> MakeTempFileName(LPCWSTR path_name, LPCWSTR prefix_string, UINT unique,
                              LPWSTR temp_file_name) {
  std::u16string_view folder = CE_TRY(PathArgument(path_name));
  if (!temp_file_name) return Error{ERROR_INVALID_PARAMETER};
  std::u16string_view prefix;
  if (prefix_string) {
    size_t length = 0;
    while (length < 3 && prefix_string[length]) ++length;
    prefix = std::u16string_view(prefix_string, length);
  }

  // A given number only forms the name; the file is not made.
  if (unique != 0) {
    std::u16string name = CE_TRY(TempName(folder, prefix, unique & 0xFFFF));
    name.copy(temp_file_name, name.size());
    temp_file_name[name.size()] = 0;
    return unique;
  }

  MappedPath mapped_folder = CE_TRY(ResolveHandheldPath(folder.empty() ? u"\\" : folder, PathAccess::Write));
  struct stat info;
  if (!mapped_folder.exists || stat(mapped_folder.host.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
    return Error{ERROR_DIRECTORY};
  // Every number from a changing start, until one names no file yet; made at once, so that
  // no other caller can take the same name.
  unsigned start = NextCandidate();
  for (unsigned step = 0; step < 0xFFFF; ++step) {
    unsigned number = (start + step) % 0xFFFF + 1;
    std::u16string name = CE_TRY(TempName(folder, prefix, number));
    fs::path host = CE_TRY(MapHandheldPath(name, PathAccess::Write));
    int fd = OpenResolved(host, O_WRONLY | O_CREAT | O_EXCL, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return ErrnoError(errno);
    }
    close(fd);
    name.copy(temp_file_name, name.size());
    temp_file_name[name.size()] = 0;
    return number;
  }
  return Error{ERROR_FILE_EXISTS};
}

}  // namespace
}  // namespace ce

extern "C" DWORD GetTempPathW(DWORD nBufferLength, LPWSTR lpBuffer) {
  // The folder is made by the device's first start; a user may have removed it since.
  if (ce::Result<ce::fs::path> folder = ce::MapHandheldPath(ce::kTempPath, ce::PathAccess::Write))
    mkdir(folder->c_str(), 0777);
  const DWORD length = static_cast<DWORD>(ce::kTempPath.size());
  if (!lpBuffer || nBufferLength <= length) return length + 1;  // the size needed, with the zero
  ce::kTempPath.copy(lpBuffer, length);
  lpBuffer[length] = 0;
  return length;
}

extern "C" UINT GetTempFileNameW(LPCWSTR lpPathName, LPCWSTR lpPrefixString, UINT uUnique,
                                 LPWSTR lpTempFileName) {
  ce::Result<UINT> number = ce::MakeTempFileName(lpPathName, lpPrefixString, uUnique, lpTempFileName);
  if (!number.ok()) return ce::Fail<UINT>(number.code(), 0);
  return *number;
}
