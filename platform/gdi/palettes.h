// The colour tables device-dependent bitmaps use for their pixel values.
#pragma once

#include <vector>

#include "ce/gdi_types.h"

namespace ce::gdi {

std::vector<COLORREF> MonochromePalette();  // 0 black, 1 white
std::vector<COLORREF> FourGrayPalette();    // black, dark gray, light gray, white
std::vector<COLORREF> SixteenColorPalette();
std::vector<COLORREF> SystemPalette256();

// The default table for a device-dependent bitmap of that depth.
std::vector<COLORREF> DefaultPalette(int bits_per_pixel);

}  // namespace ce::gdi
