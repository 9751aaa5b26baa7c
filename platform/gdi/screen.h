// The handheld's screen: 240 x 320 pixels at 16 bits (5-6-5), 96 dots per inch.
#pragma once

#include <memory>

#include "gdi/surface.h"

namespace ce::gdi {

constexpr int kScreenWidth = 240;
constexpr int kScreenHeight = 320;
constexpr int kScreenBitsPerPixel = 16;
constexpr int kScreenDpi = 96;

// The process's screen pixels, made on first use.
const std::shared_ptr<Surface>& ScreenSurface();
SurfaceFormat ScreenFormat();

}  // namespace ce::gdi
