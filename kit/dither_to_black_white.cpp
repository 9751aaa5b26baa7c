// DitherToBlackWhite: error diffusion with no error buffer of its own. The error a pixel
// leaves is carried by moving its neighbours' bytes, which saturate at 0 and 255, so a
// neighbour pushed past either end loses the rest; both programs' logo and picture outputs
// depend on exactly this arithmetic.
#include <cstddef>

#include "kit/raster.h"

namespace kit {
namespace {

// Weights of the right, below, below-right and below-left neighbours (sixteenths).
constexpr int kRightWeight = 7;
constexpr int kBelowWeight = 5;
constexpr int kBelowRightWeight = 1;
constexpr int kBelowLeftWeight = 3;

inline int Share(int error, int weight) { return (error * weight + 8) / 16; }

// Lowers (the pixel turned white) or raises (it turned black) one neighbour, saturating.
inline void Push(BYTE& neighbour, int amount, bool turned_white) {
  if (amount == 0) return;
  const int value = turned_white ? neighbour - amount : neighbour + amount;
  neighbour = static_cast<BYTE>(value < 0 ? 0 : value > 255 ? 255 : value);
}

}  // namespace

void DitherToBlackWhite(BYTE* pixels, int width, int height, int stride) {
  if (!pixels || width <= 0 || height <= 0) return;
  for (int y = 0; y < height; ++y) {
    BYTE* row = pixels + static_cast<ptrdiff_t>(y) * stride;
    BYTE* below = y + 1 < height ? row + stride : nullptr;
    for (int x = 0; x < width; ++x) {
      const int value = row[x];
      const bool turned_white = value >= 128;
      row[x] = turned_white ? 255 : 0;
      const int error = turned_white ? 255 - value : value;
      if (error == 0) continue;
      const bool has_right = x + 1 < width;
      if (has_right) Push(row[x + 1], Share(error, kRightWeight), turned_white);
      if (!below) continue;
      Push(below[x], Share(error, kBelowWeight), turned_white);
      if (has_right) Push(below[x + 1], Share(error, kBelowRightWeight), turned_white);
      if (x > 0) Push(below[x - 1], Share(error, kBelowLeftWeight), turned_white);
    }
  }
}

}  // namespace kit
