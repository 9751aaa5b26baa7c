// DitherToBlackWhite on small buffers: the output of every pixel, in pictures where '#' is 0
// and '.' is 255. Pairs of cases one gray level apart pin down each neighbour's share, since
// the shared amount decides whether the neighbour ends up on 128 or just below it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ce/types.h"
#include "kit/raster.h"

namespace kit {
namespace {

constexpr BYTE kPadding = 0xAA;

struct DitherCase {
  std::string name;
  std::vector<std::vector<int>> input;
  std::vector<std::string> output;
};

std::vector<std::vector<int>> Flat(int value, int width, int height) {
  return std::vector<std::vector<int>>(height, std::vector<int>(width, value));
}

std::vector<DitherCase> Cases() {
  std::vector<int> ramp;
  for (int i = 0; i < 16; ++i) ramp.push_back(i * 16);
  return {
      {"black stays black", Flat(0, 5, 3), {"#####", "#####", "#####"}},
      {"white stays white", Flat(255, 5, 3), {".....", ".....", "....."}},
      // The first pixel turns white and lowers its right neighbour by 56, the one below by 40.
      {"mid gray is a checkerboard, white first", Flat(128, 6, 4), {".#.#.#", "#.#.#.", ".#.#.#", "#.#.#."}},
      {"mid gray, odd width", Flat(128, 10, 3), {".#.#.#.#.#", "#.#.#.#.#.", ".#.#.#.#.#"}},
      {"dark gray: the first row's error piles up below", Flat(64, 8, 4),
       {"########", "#.#.#.#.", "########", "#.#.#.#."}},
      {"light gray", Flat(192, 8, 4), {"........", ".#.#.#.#", "........", ".#.#.#.#"}},
      {"gradient", {ramp, ramp, ramp, ramp},
       {"######.#.#......", "####.##.#.#.#...", "#####.#.#..#....", "###.##.#.#...#.."}},
      // 127 turns black and raises the right neighbour by (127 * 7 + 8) / 16 = 56.
      {"right share reaches 128", {{127, 72}}, {"#."}},
      {"right share stops at 127", {{127, 71}}, {"##"}},
      // 8 raises the right neighbour by (8 * 7 + 8) / 16 = 4: a half rounds up.
      {"right share rounds up", {{8, 124}}, {"#."}},
      {"right share rounded up stops at 127", {{8, 123}}, {"##"}},
      // 128 turns white and lowers the one below by (127 * 5 + 8) / 16 = 40.
      {"below share leaves 128", {{128}, {168}}, {".", "."}},
      {"below share leaves 127", {{128}, {167}}, {".", "#"}},
      // 128 at the end of a row lowers below-left by (127 * 3 + 8) / 16 = 24.
      {"below-left share leaves 128", {{0, 128}, {152, 0}}, {"#.", ".#"}},
      {"below-left share leaves 127", {{0, 128}, {151, 0}}, {"#.", "##"}},
      // ... and below-right by (127 + 8) / 16 = 8.
      {"below-right share leaves 128", {{128, 0}, {0, 136}}, {".#", "#."}},
      {"below-right share leaves 127", {{128, 0}, {0, 135}}, {".#", "##"}},
      // 100 + 56 turns white; its error 99 would take 43 off the 0 beside it, which stays 0.
      {"neighbours saturate at 0", {{127, 100, 0}}, {"#.#"}},
      {"neighbours saturate at 255", {{200, 60}, {90, 250}}, {".#", "#."}},
      {"single column: nothing goes sideways", {{200}, {100}, {60}}, {".", "#", "#"}},
      {"single pixel", {{127}}, {"#"}},
  };
}

TEST(DitherToBlackWhiteTest, EveryPixelOfSmallFixtures) {
  for (const DitherCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    const int height = static_cast<int>(c.input.size());
    const int width = static_cast<int>(c.input[0].size());
    // Rows padded by three bytes that must survive: the stride is not the width.
    const int stride = width + 3;
    std::vector<BYTE> pixels(static_cast<size_t>(stride) * height + 3, kPadding);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) pixels[y * stride + x] = static_cast<BYTE>(c.input[y][x]);
    }
    DitherToBlackWhite(pixels.data(), width, height, stride);
    std::vector<std::string> picture;
    for (int y = 0; y < height; ++y) {
      std::string row;
      for (int x = 0; x < width; ++x) {
        const BYTE v = pixels[y * stride + x];
        row += v == 0 ? '#' : v == 255 ? '.' : '?';
      }
      picture.push_back(row);
      for (int x = width; x < stride; ++x) EXPECT_EQ(pixels[y * stride + x], kPadding) << "row " << y;
    }
    EXPECT_EQ(picture, c.output);
    for (size_t i = static_cast<size_t>(stride) * height; i < pixels.size(); ++i) EXPECT_EQ(pixels[i], kPadding);
  }
}

TEST(DitherToBlackWhiteTest, NothingHappensWithoutPixels) {
  BYTE pixel = 100;
  DitherToBlackWhite(nullptr, 4, 4, 4);
  DitherToBlackWhite(&pixel, 0, 1, 4);
  DitherToBlackWhite(&pixel, 1, 0, 4);
  EXPECT_EQ(pixel, 100);
}

}  // namespace
}  // namespace kit
