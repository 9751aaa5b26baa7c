// The handheld's special folders.
#include <string>
#include <string_view>

#include "ce/files.h"
#include "ce/shellapi.h"
#include "kernel/result.h"

using namespace ce;

namespace {

struct SpecialFolder {
  int csidl;
  std::u16string_view path;
};

// Each supported CSIDL maps to a fixed device path; CSIDL_DESKTOP and CSIDL_DESKTOPDIRECTORY share
// one folder.
constexpr SpecialFolder kFolders[] = {
    {CSIDL_DESKTOP, u"\\Windows\\Desktop"},
    {CSIDL_DESKTOPDIRECTORY, u"\\Windows\\Desktop"},
    {CSIDL_PROGRAMS, u"\\Windows\\Start Menu\\Programs"},
    {CSIDL_PERSONAL, u"\\My Documents"},
    {CSIDL_FAVORITES, u"\\Windows\\Favorites"},
    {CSIDL_STARTUP, u"\\Windows\\StartUp"},
    {CSIDL_RECENT, u"\\Windows\\Recent"},
    {CSIDL_STARTMENU, u"\\Windows\\Start Menu"},
    {CSIDL_MYMUSIC, u"\\My Documents\\My Music"},
    {CSIDL_MYVIDEO, u"\\My Documents\\My Video"},
    {CSIDL_FONTS, u"\\Windows\\Fonts"},
    {CSIDL_APPDATA, u"\\Windows\\Application Data"},
    {CSIDL_WINDOWS, u"\\Windows"},
    {CSIDL_PROGRAM_FILES, u"\\Program Files"},
    {CSIDL_MYPICTURES, u"\\My Documents\\My Pictures"},
};

bool IsFolder(const std::u16string& path) {
  DWORD attributes = GetFileAttributesW(path.c_str());
  // 0xFFFFFFFF is GetFileAttributesW's failure value; a plain file at the path does not count as a
  // folder.
  return attributes != 0xFFFFFFFFu && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Makes the folder and those above it that are missing.
Status MakeFolder(std::u16string_view path) {
  // Starting at 1 skips the root backslash; each later backslash, and the end of the path, marks a
  // prefix to create. Example: \My Documents\My Music makes \My Documents first, then the full
  // path.
  for (size_t at = 1; at <= path.size(); ++at) {
    if (at < path.size() && path[at] != u'\\') continue;
    std::u16string part(path.substr(0, at));
    if (IsFolder(part)) continue;
    // A failed create is accepted when the folder exists anyway, for example when it was made in
    // the meantime.
    if (!CreateDirectoryW(part.c_str(), nullptr) && !IsFolder(part))
      return Error{GetLastError()};
  }
  return Ok();
}

}  // namespace

// The window argument is unused. The caller's buffer must hold the path and its terminating zero,
// since no size is passed in.
extern "C" BOOL SHGetSpecialFolderPath(HWND, LPWSTR lpszPath, int nFolder, BOOL fCreate) {
  if (!lpszPath) return Fail(ERROR_INVALID_PARAMETER);
  const SpecialFolder* folder = nullptr;
  for (const SpecialFolder& f : kFolders)
    if (f.csidl == nFolder) folder = &f;
  if (!folder) return Fail(ERROR_INVALID_PARAMETER);
  std::u16string path(folder->path);
  if (!IsFolder(path)) {
    // Without fCreate, a missing folder fails with ERROR_PATH_NOT_FOUND and the buffer is left
    // untouched.
    if (!fCreate) return Fail(ERROR_PATH_NOT_FOUND);
    Status made = MakeFolder(path);
    if (!made) return Fail(made.error());
  }
  path.copy(lpszPath, path.size());
  lpszPath[path.size()] = 0;
  return TRUE;
}
