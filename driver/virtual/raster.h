// Bit images printed at the left margin and scaled by the command's mode: the raster image
// (GS v 0; bit 7 of each byte the leftmost dot) and the shared drawing behind it and the logo.
#pragma once

#include <cstdint>
#include <span>

#include "driver/virtual/paper.h"

namespace orb60 {

enum class DotScale { kNormal = 0, kDoubleWidth = 1, kDoubleHeight = 2, kQuadruple = 3 };
using RasterMode = DotScale;

enum class BitOrder { kLeftmostHigh, kLeftmostLow };

// Draws rows of width_bytes bytes at the print position and feeds the paper by the image's
// height; dots beyond the paper's edge are lost.
void PrintBits(std::span<const uint8_t> rows, int width_bytes, int height, BitOrder order,
               DotScale scale, int left, Paper& paper);

inline void PrintRaster(std::span<const uint8_t> rows, int width_bytes, int height, RasterMode mode,
                        int left, Paper& paper) {
  PrintBits(rows, width_bytes, height, BitOrder::kLeftmostHigh, mode, left, paper);
}

}  // namespace orb60
