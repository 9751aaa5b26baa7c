/*
 * Builds the default colour tables by bit depth: fixed lists for 1, 2 and 4 bits and a computed
 * 256-entry table for 8 bits, with each call returning a new vector.
 */
#include "gdi/palettes.h"

namespace ce::gdi {

std::vector<COLORREF> MonochromePalette() { return {RGB(0, 0, 0), RGB(255, 255, 255)}; }

std::vector<COLORREF> FourGrayPalette() {
  return {RGB(0, 0, 0), RGB(128, 128, 128), RGB(192, 192, 192), RGB(255, 255, 255)};
}

std::vector<COLORREF> SixteenColorPalette() {
  return {RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),   RGB(128, 128, 0),
          RGB(0, 0, 128),     RGB(128, 0, 128), RGB(0, 128, 128), RGB(192, 192, 192),
          RGB(128, 128, 128), RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(255, 255, 0),
          RGB(0, 0, 255),     RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)};
}

// Twenty fixed colours at the ends, grays and a 6 x 6 x 6 cube in steps of 51 between them.
std::vector<COLORREF> SystemPalette256() {
  std::vector<COLORREF> table = {RGB(0, 0, 0),       RGB(128, 0, 0),   RGB(0, 128, 0),
                                 RGB(128, 128, 0),   RGB(0, 0, 128),   RGB(128, 0, 128),
                                 RGB(0, 128, 128),   RGB(192, 192, 192), RGB(192, 220, 192),
                                 RGB(166, 202, 240)};
  // Eighteen grays of level (i - 9) * 4, so entry 10 is 4 and entry 27 is 72; the table then holds
  // 28 entries.
  for (int i = 10; i < 28; ++i) {
    int level = (i - 9) * 4;
    table.push_back(RGB(level, level, level));
  }
  // 216 cube entries with red changing fastest: colour (r, g, b) lands at index 28 + r + 6g + 36b,
  // so RGB(51, 0, 0) is at 29.
  for (int b = 0; b < 6; ++b) {
    for (int g = 0; g < 6; ++g) {
      for (int r = 0; r < 6; ++r) table.push_back(RGB(r * 51, g * 51, b * 51));
    }
  }
  table.push_back(RGB(96, 96, 96));
  table.push_back(RGB(160, 160, 160));
  const COLORREF tail[] = {RGB(255, 251, 240), RGB(160, 160, 164), RGB(128, 128, 128),
                           RGB(255, 0, 0),     RGB(0, 255, 0),     RGB(255, 255, 0),
                           RGB(0, 0, 255),     RGB(255, 0, 255),   RGB(0, 255, 255),
                           RGB(255, 255, 255)};
  // After the cube and the two extra grays the table has 246 entries, and these ten bring it to
  // 256.
  table.insert(table.end(), std::begin(tail), std::end(tail));
  return table;
}

std::vector<COLORREF> DefaultPalette(int bits_per_pixel) {
  switch (bits_per_pixel) {
    case 1: return MonochromePalette();
    case 2: return FourGrayPalette();
    case 4: return SixteenColorPalette();
    case 8: return SystemPalette256();
    // Any other depth, such as 16 or 24 bits, gets an empty table.
    default: return {};
  }
}

}  // namespace ce::gdi
