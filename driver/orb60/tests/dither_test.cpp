// Brightness on encoded values and the two dither methods.
#include <gtest/gtest.h>

#include <numeric>

#include "driver/orb60/dither.h"
#include "driver/orb60/page_raster.h"

namespace orb60::driver {
namespace {

// Counts set bits across the packed bytes, where each set bit is one dark dot, and divides by the
// dot count rather than by bytes times eight. Any padding bits in a last partial byte are counted
// too, so the share assumes they are left clear.
double DarkShare(const std::vector<uint8_t>& dots, size_t dot_count) {
  size_t dark = 0;
  for (uint8_t byte : dots) dark += size_t(__builtin_popcount(byte));
  return double(dark) / double(dot_count);
}

// The platform's gray matching of the same colours (0..255): what a picture turned to gray
// before printing would print.
TEST(DitherTest, BrightnessIsTheGrayTheHandheldMatches) {
  // The colour is laid out as 0x00BBGGRR, so 0x0000FF is pure red (76) and 0xFF0000 is pure blue
  // (29). The table fits the luma weights 0.299, 0.587 and 0.114. For example, 0x3264C8 has R=200,
  // G=100 and B=50, giving 59.8 + 58.7 + 5.7 = 124.2, which rounds to 124.
  struct Case {
    uint32_t color;  // 0x00BBGGRR
    int gray;
  } const cases[] = {{0x000000, 0},   {0xFFFFFF, 255}, {0x808080, 128}, {0x111111, 17}, {0xEEEEEE, 238},
                     {0x0000FF, 76},  {0x00FF00, 150}, {0xFF0000, 29},  {0x3264C8, 124}, {0xF0FA0A, 177}};
  // Brightness yields 0..1. Scaled by 255, a tolerance of half a step accepts the table's
  // rounding.
  for (const Case& c : cases) EXPECT_NEAR(Brightness(c.color) * 255.0f, float(c.gray), 0.5f) << std::hex << c.color;
}

// Floyd–Steinberg spreads each dot's error to its neighbours, so the share of dark dots over a
// flat 256×256 field should be 1 - level. For example, level 0.216 should give about 78.4% dark,
// within one percent.
TEST(DitherTest, ErrorDiffusionKeepsTheAverageBrightness) {
  constexpr int kSide = 256;
  for (float level : {0.0f, 0.1f, 0.216f, 0.5f, 0.9f, 1.0f}) {
    std::vector<float> field(kSide * kSide, level);
    auto dots = DitherToDots(field, kSide, kSide, DitherMethod::kFloydSteinberg);
    EXPECT_NEAR(DarkShare(dots, kSide * kSide), 1.0 - level, 0.01) << level;
  }
}

TEST(DitherTest, ThresholdDecidesEachDotAlone) {
  // Levels below 0.5 become dark bits and 0.5 or more stay white: 0.0 dark, 0.49 dark, 0.5 white,
  // 1.0 white, 0.2 dark, 0.8 white, 0.3 dark, 0.7 white gives 11001010. The ninth dot (0.1, dark)
  // opens a second byte, so nine dots take two MSB-first bytes with clear padding.
  std::vector<float> row = {0.0f, 0.49f, 0.5f, 1.0f, 0.2f, 0.8f, 0.3f, 0.7f, 0.1f};
  auto dots = DitherToDots(row, 9, 1, DitherMethod::kThreshold);
  ASSERT_EQ(dots.size(), 2u);
  EXPECT_EQ(dots[0], 0b11001010);
  EXPECT_EQ(dots[1], 0b10000000);
}

// A 10-row page of 48-byte lines (384 dots). The 20×20 band at x=380, y=5 is clipped to dots
// 380..383 and rows 5..9, which gives 0x0F in byte 47 from row 5 down. A band lying wholly above
// the page still succeeds, but a stride of 10 for 20-pixel rows is refused.
TEST(DitherTest, BandsAreClippedToThePage) {
  PageRaster page(10);
  std::vector<uint32_t> black(20 * 20, 0);
  CePrinterBand band{380, 5, 20, 20, black.data(), 20, 0xFFFFFFFF};
  ASSERT_TRUE(page.Draw(band));
  EXPECT_EQ(page.DrawnRows(), 10);
  auto dots = page.Dots(DitherMethod::kThreshold);
  ASSERT_EQ(dots.size(), 48u * 10);
  EXPECT_EQ(dots[48 * 4 + 47], 0) << "above the band";
  EXPECT_EQ(dots[48 * 5 + 47], 0x0F) << "the last four dots of the line";
  CePrinterBand outside{0, -50, 20, 20, black.data(), 20, 0xFFFFFFFF};
  EXPECT_TRUE(page.Draw(outside));
  CePrinterBand broken{0, 0, 20, 20, black.data(), 10, 0xFFFFFFFF};
  EXPECT_FALSE(page.Draw(broken)) << "a stride shorter than the row";
}

}  // namespace
}  // namespace orb60::driver
