// The desktop computer the handheld connects to: a root made like a device whose registry is
// the desktop's, where file paths are the host's own. The kind belongs to the root: a root
// made as the desktop stays one for every process that opens it (CE_ROOT is enough), and a
// handheld's root never turns into one, so its paths stay inside it.
#pragma once

#include <filesystem>

#include "kernel/result.h"

namespace ce {

namespace fs = std::filesystem;

// The desktop's root: CE_DESKTOP_ROOT, else $XDG_DATA_HOME/vostrel/desktop.
fs::path DesktopRoot();
// The handheld connected to the desktop: CE_HANDHELD_ROOT, else the default device.
fs::path ConnectedHandheldRoot();
// For a desktop program, first thing in main: CE_ROOT becomes the desktop's root, so that
// this process opens the desktop and the programs it starts join it. Opening a handheld's
// root as the desktop then fails.
void UseDesktopRoot();

// Whether the device of this process (opened already) is the desktop.
bool IsDesktop();

// Used by the device as it opens and closes: whether the root it opens is the desktop
// (`made` when the root's first start has run), and writes the kind into a new desktop.
class Device;
Result<bool> ChooseDesktopKind(Device& device, bool made);
void ForgetDesktopKind();

}  // namespace ce
