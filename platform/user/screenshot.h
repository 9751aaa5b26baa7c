// Pictures of the screen as PNG files, for the automation and the tests.
#pragma once

#include <filesystem>

#include "ce/user.h"
#include "kernel/result.h"

namespace ce {

// Paints every window that waits for it (WM_PAINT sent at once), then writes the screen as
// an 8-bit RGB PNG file.
Status SaveScreenshot(const std::filesystem::path& file);
// Same, for the part of the screen one window covers (its window rectangle, clipped to the
// screen).
Status SaveWindowScreenshot(HWND hwnd, const std::filesystem::path& file);

}  // namespace ce
