// The checks before installing: can this handheld run the package?
#pragma once

#include "ce/types.h"

namespace reboot {

// Windows CE 3 on a "PocketPC" or "Palm PC2" platform.
bool IsSupportedPlatform();
// The sockets library starts (version 1.1) and is shut down again.
bool SocketsStart();
// The libraries and entry points the package's programs need are all there.
bool RequiredLibrariesPresent();

}  // namespace reboot
