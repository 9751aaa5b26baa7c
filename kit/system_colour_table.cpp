// The fixed 256-colour table of 8-bit bitmaps that are not gray: the twenty colours every
// palette display reserves (ten at each end) around grays and a 6 x 6 x 6 colour cube in steps
// of 51, red running fastest.
#include <array>

#include "kit/system_colour_table.h"

namespace kit::raster_detail {
namespace {

constexpr RGBQUAD Colour(int red, int green, int blue) {
  return RGBQUAD{static_cast<BYTE>(blue), static_cast<BYTE>(green), static_cast<BYTE>(red), 0};
}

constexpr int kCubeStart = 28;       // entries 28..243: the cube, (0, 0, 0) first
constexpr int kLowGrays = 18;        // entries 10..27
constexpr int kGrayStep = 13;        // 4, 17, 30, ... 225: none of them a cube level
constexpr int kHighGrays[] = {238, 246};  // entries 244 and 245

constexpr std::array<RGBQUAD, 256> MakeTable() {
  std::array<RGBQUAD, 256> table{};
  constexpr RGBQUAD low[10] = {Colour(0, 0, 0),     Colour(128, 0, 0),     Colour(0, 128, 0),
                               Colour(128, 128, 0), Colour(0, 0, 128),     Colour(128, 0, 128),
                               Colour(0, 128, 128), Colour(192, 192, 192), Colour(192, 220, 192),
                               Colour(166, 202, 240)};
  constexpr RGBQUAD high[10] = {Colour(255, 251, 240), Colour(160, 160, 164), Colour(128, 128, 128),
                                Colour(255, 0, 0),     Colour(0, 255, 0),     Colour(255, 255, 0),
                                Colour(0, 0, 255),     Colour(255, 0, 255),   Colour(0, 255, 255),
                                Colour(255, 255, 255)};
  for (int i = 0; i < 10; ++i) {
    table[i] = low[i];
    table[246 + i] = high[i];
  }
  for (int i = 0; i < kLowGrays; ++i) {
    int level = 4 + kGrayStep * i;
    table[10 + i] = Colour(level, level, level);
  }
  for (int i = 0; i < 216; ++i) {
    table[kCubeStart + i] = Colour(51 * (i % 6), 51 * (i / 6 % 6), 51 * (i / 36));
  }
  for (int i = 0; i < 2; ++i) table[244 + i] = Colour(kHighGrays[i], kHighGrays[i], kHighGrays[i]);
  return table;
}

constexpr std::array<RGBQUAD, 256> kTable = MakeTable();
static_assert(sizeof kTable == 1024, "one four-byte entry per colour");
static_assert(kTable[10].rgbRed == 4 && kTable[29].rgbRed == 51 && kTable[29].rgbGreen == 0 &&
                  kTable[30].rgbRed == 102 && kTable[30].rgbBlue == 0,
              "the grays and the cube start where programs expect them");

}  // namespace

const RGBQUAD* SystemColourTable() { return kTable.data(); }

}  // namespace kit::raster_detail
