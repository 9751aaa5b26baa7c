/*
 * Draws a packed bit image at the current print position. Each dot is scaled to 1x1, 2x1, 1x2 or
 * 2x2, and the paper is then fed past the image so the next line starts below it.
 */
#include "driver/virtual/raster.h"

#include <algorithm>

namespace orb60 {

void PrintBits(std::span<const uint8_t> rows, int width_bytes, int height, BitOrder order,
               DotScale scale, int left, Paper& paper) {
  if (width_bytes <= 0 || height <= 0 || rows.size() < size_t(width_bytes) * height) return;
  int sx = scale == DotScale::kDoubleWidth || scale == DotScale::kQuadruple ? 2 : 1;
  int sy = scale == DotScale::kDoubleHeight || scale == DotScale::kQuadruple ? 2 : 1;
  int top = paper.Position();
  // Counts the bytes whose first dot can still land on the paper; e.g. left 0 at double width
  // gives (384 + 15) / 16 = 24 bytes.
  int visible_bytes = std::min(width_bytes, (kPaperWidth - left + 8 * sx - 1) / (8 * sx));
  // Reaching the full image height first makes blank trailing rows count, even where no dot is
  // set.
  paper.Reach(top + height * sy);
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = rows.data() + size_t(y) * width_bytes;
    for (int i = 0; i < visible_bytes; ++i) {
      uint8_t byte = row[i];
      // All-zero bytes are skipped, since they set no dots.
      if (!byte) continue;
      for (int bit = 0; bit < 8; ++bit) {
        bool on = order == BitOrder::kLeftmostHigh ? byte & (0x80 >> bit) : byte & (1 << bit);
        if (!on) continue;
        int x = left + (i * 8 + bit) * sx;
        for (int dy = 0; dy < sy; ++dy)
          for (int dx = 0; dx < sx; ++dx) paper.SetDot(x + dx, top + y * sy + dy);
      }
    }
  }
  paper.Feed(height * sy);
}

}  // namespace orb60
