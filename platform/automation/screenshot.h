// Where screenshots come from: the one place that asks the window system for the screen.
#pragma once

#include <filesystem>

#include "kernel/result.h"

namespace ce::automation {

// Writes the screen's current pixels (240 x 320) as a PNG file.
Status CaptureScreen(const std::filesystem::path& file);

}  // namespace ce::automation
