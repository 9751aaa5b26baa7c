// From the handheld's paths ("\My Documents\a.txt") to host files below the device root.
//
// The handheld has one tree and no current folder: a path is taken from the root whether or
// not it starts with "\", and "/" separates like "\". Names are found without regard to case
// when the exact spelling is not there. Nothing may lead out of the root; what is refused,
// and with which code:
//   - a name the handheld cannot spell (NUL, control characters, < > : " | ? *, a lone
//     surrogate): ERROR_INVALID_NAME;
//   - a ".." component: ERROR_PATH_NOT_FOUND (the handheld lists no such entry, so the path
//     leads nowhere); an absolute host path such as "/etc/passwd" is just a path below the
//     root and is not found there;
//   - a path of MAX_PATH characters or more, or a name too long for the host:
//     ERROR_FILENAME_EXCED_RANGE;
//   - a symbolic link whose target lies outside the root (or outside the folder a device link
//     leads to), directly or through other links: ERROR_ACCESS_DENIED; a chain of more than
//     40 links: ERROR_PATH_NOT_FOUND;
//   - the device's own bookkeeping files at the root (".device*"): ERROR_ACCESS_DENIED;
//   - writing at or below a link the device made read-only (\Documents): ERROR_ACCESS_DENIED.
// Links the device made itself (Device::IsDeviceLink) lead out of the root by design.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "kernel/result.h"

namespace ce {

namespace fs = std::filesystem;

enum class PathAccess { Read, Write };

// The host path of a handheld path, with every link resolved: no component of the result is
// a symbolic link. The last component need not exist (a file about to be made); the folders
// before it must.
Result<fs::path> MapHandheldPath(std::u16string_view path, PathAccess access);

// Whether a link in the last place is followed (to open what it names) or kept (to delete,
// move or list the entry itself).
enum class LastLink { Follow, Keep };

struct MappedPath {
  fs::path host;
  bool exists = false;
  // Reached through a link the device made read-only: shown with the read-only attribute.
  bool read_only = false;
  // The last name as the handheld sees it, in the host's spelling (the link's own name when a
  // link was followed); empty for the root.
  std::string name;
};

Result<MappedPath> ResolveHandheldPath(std::u16string_view path, PathAccess access,
                                       LastLink last = LastLink::Follow);

// Files of the device itself that live at the root and that the handheld never sees.
bool IsDeviceBookkeepingName(std::string_view host_name);

// The error a failed look-up of a path component gives (from errno): ERROR_ACCESS_DENIED,
// ERROR_FILENAME_EXCED_RANGE, else ERROR_PATH_NOT_FOUND.
DWORD HostLookupError(int error);

}  // namespace ce
