// A small bitmap of one character, logo or barcode part: one byte a dot, 1 = black.
#pragma once

#include <cstdint>
#include <vector>

namespace orb60 {

struct Glyph {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> dots;

  Glyph() = default;
  Glyph(int w, int h) : width(w), height(h), dots(size_t(w) * h, 0) {}
  bool At(int x, int y) const { return dots[size_t(y) * width + x]; }
  void Set(int x, int y, bool on = true) { dots[size_t(y) * width + x] = on; }

  // The glyph turned 90 degrees clockwise.
  Glyph RotatedClockwise() const {
    Glyph turned(height, width);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (At(x, y)) turned.Set(height - 1 - y, x);
    return turned;
  }
  // Emphasis: each dot also printed one dot to its right, within the cell.
  Glyph Emboldened() const {
    Glyph bold = *this;
    for (int y = 0; y < height; ++y)
      for (int x = 1; x < width; ++x)
        if (At(x - 1, y)) bold.Set(x, y);
    return bold;
  }
};

}  // namespace orb60
