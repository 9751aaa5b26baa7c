// The fixed colour table of 8-bit raster bitmaps that are not gray.
#pragma once

#include "ce/gdi.h"

namespace kit::raster_detail {

// 256 entries (1024 bytes), blue, green, red, reserved each.
const RGBQUAD* SystemColourTable();

}  // namespace kit::raster_detail
