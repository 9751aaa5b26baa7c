/*
 * Turns brightness values into packed 1-bit printer rows. DitherToDots thresholds each value at
 * 0.5, optionally after Diffuse has spread each dot's rounding error over its unprocessed
 * neighbours in place. After diffusion every value is exactly 0 or 1, so the threshold pass only
 * packs the dots.
 */
#include "driver/orb60/dither.h"

namespace orb60::driver {
namespace {

// Even rows run left to right and odd rows right to left. Each dot's error goes 7/16 to the next
// dot ahead, 5/16 below, 1/16 below-ahead and 3/16 below-behind, wherever those dots exist. The
// last row can only pass error ahead.
void Diffuse(std::span<float> v, int width, int height) {
  for (int y = 0; y < height; ++y) {
    float* row = v.data() + size_t(y) * width;
    float* below = y + 1 < height ? row + width : nullptr;
    bool forward = (y % 2) == 0;
    int step = forward ? 1 : -1;
    for (int i = 0; i < width; ++i) {
      int x = forward ? i : width - 1 - i;
      float old = row[x];
      float now = old >= 0.5f ? 1.0f : 0.0f;
      row[x] = now;
      float error = old - now;
      // A value that is already 0 or 1 carries no error, so its neighbours are left alone.
      if (error == 0.0f) continue;
      int ahead = x + step, behind = x - step;
      bool has_ahead = ahead >= 0 && ahead < width, has_behind = behind >= 0 && behind < width;
      if (has_ahead) row[ahead] += error * (7.0f / 16);
      if (below) {
        below[x] += error * (5.0f / 16);
        if (has_ahead) below[ahead] += error * (1.0f / 16);
        if (has_behind) below[behind] += error * (3.0f / 16);
      }
    }
  }
}

}  // namespace

// The low byte is red: pure blue 0x00FF0000 gives 0.114, and white 0x00FFFFFF gives 1.
float Brightness(uint32_t color) {
  return (0.299f * float(color & 0xFF) + 0.587f * float((color >> 8) & 0xFF) + 0.114f * float((color >> 16) & 0xFF)) /
         255.0f;
}

std::vector<uint8_t> DitherToDots(std::span<float> brightness, int width, int height, DitherMethod method) {
  size_t row_bytes = (size_t(width) + 7) / 8;
  std::vector<uint8_t> dots(row_bytes * height, 0);
  // Bad dimensions or a short buffer return the zeroed rows untouched, that is, a page with no
  // black dots.
  if (width <= 0 || height <= 0 || brightness.size() < size_t(width) * height) return dots;
  if (method == DitherMethod::kFloydSteinberg) Diffuse(brightness, width, height);
  for (int y = 0; y < height; ++y) {
    const float* row = brightness.data() + size_t(y) * width;
    uint8_t* out = dots.data() + row_bytes * y;
    for (int x = 0; x < width; ++x) {
      // Bit 7 is the leftmost dot of each byte. At width 10 there are 2 bytes per row, and x = 9
      // sets 0x40 in byte 1.
      if (row[x] < 0.5f) out[x >> 3] |= uint8_t(0x80 >> (x & 7));
    }
  }
  return dots;
}

}  // namespace orb60::driver
