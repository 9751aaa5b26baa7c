// Paths on the desktop: the host's own, unlike the handheld's (path_map.h).
#pragma once

#include <string_view>

#include "kernel/path_map.h"

namespace ce {

// The host file a desktop's path names, "\" and "/" alike, taken from the current folder when
// relative, links followed (unless the last one is kept). The folder must exist:
// ERROR_PATH_NOT_FOUND when it does not.
Result<MappedPath> ResolveDesktopPath(std::u16string_view path, LastLink last = LastLink::Follow);

}  // namespace ce
