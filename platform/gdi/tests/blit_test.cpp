// Copies between formats: nearest colours, stretching, transparency.
#include <gtest/gtest.h>

#include "ce/gdi.h"
#include "testing/canvas.h"

namespace ce::testing {
namespace {

// For RGB(200, 100, 50) the brightness is (59800 + 58700 + 5700) / 1000 = 124.2, so index 124 of
// 256; in the cases, brightness 127 and below lands on entry 0 of the two-entry table and 128 and
// above on entry 1.
struct GrayCase {
  COLORREF color;
  int ramp256;  // index in a 256-level gray table
  int ramp2;    // index in a black-and-white table
};

// Brightness = (299 R + 587 G + 114 B) / 1000, rounded.
const GrayCase kGrayCases[] = {
    {RGB(0, 0, 0), 0, 0},        {RGB(255, 255, 255), 255, 1}, {RGB(255, 0, 0), 76, 0},
    {RGB(0, 255, 0), 150, 1},    {RGB(0, 0, 255), 29, 0},      {RGB(128, 128, 128), 128, 1},
    {RGB(127, 127, 127), 127, 0}, {RGB(200, 100, 50), 124, 0},  {RGB(10, 250, 240), 177, 1},
};

TEST(BlitTest, CopyIntoGrayTablePicksNearestBrightness) {
  const int n = static_cast<int>(std::size(kGrayCases));
  // A 24-bit source, one row, each case's colour in its own column.
  Dib source(n, 1, 24);
  MemoryDC src(source.bitmap);
  for (int i = 0; i < n; ++i) SetPixel(src, i, 0, kGrayCases[i].color);

  Dib gray256(n, 1, 8, GrayRamp(256));
  // The 1-bit target packs eight pixels a byte, first pixel in the top bit; it is filled through
  // StretchBlt at 1:1, so that path is checked alongside BitBlt.
  Dib gray2(n, -1, 1, GrayRamp(2));
  MemoryDC dst256(gray256.bitmap);
  MemoryDC dst2(gray2.bitmap);
  ASSERT_TRUE(BitBlt(dst256, 0, 0, n, 1, src, 0, 0, SRCCOPY));
  ASSERT_TRUE(StretchBlt(dst2, 0, 0, n, 1, src, 0, 0, n, 1, SRCCOPY));
  for (int i = 0; i < n; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(gray256.Bytes()[i], kGrayCases[i].ramp256);
    // Pixel i sits in byte i / 8 at bit 7 - i % 8: pixel 8 is the top bit of the second byte.
    int bit = (gray2.Bytes()[i / 8] >> (7 - i % 8)) & 1;
    EXPECT_EQ(bit, kGrayCases[i].ramp2);
  }
}

TEST(BlitTest, ColourTablesOtherThanGrayMatchByDistance) {
  std::vector<COLORREF> table = {RGB(255, 255, 255), RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 0, 0)};
  // Width 3 at 2 bits a pixel fills six bits of the first byte; the two low bits lie past the row.
  Dib target(3, -1, 2, table);
  Dib source(3, -1, 24);
  MemoryDC src(source.bitmap);
  SetPixel(src, 0, 0, RGB(250, 10, 10));
  SetPixel(src, 1, 0, RGB(20, 20, 200));
  SetPixel(src, 2, 0, RGB(240, 240, 240));
  MemoryDC dst(target.bitmap);
  BitBlt(dst, 0, 0, 3, 1, src, 0, 0, SRCCOPY);
  // The reddish pixel takes red (1) in the top two bits, the bluish one blue (2), and the
  // near-white one white (0).
  EXPECT_EQ(target.Bytes()[0], (1 << 6) | (2 << 4) | (0 << 2));
}

// A source row of distinct colours shows which source column each target column took.
std::vector<int> StretchedColumns(int from, int to) {
  Dib source(from, -1, 8, GrayRamp(256));
  // Source column i holds level i + 1, so a target byte of 0 reads back as -1 and any other byte
  // as its source column.
  for (int i = 0; i < from; ++i) source.Bytes()[i] = static_cast<uint8_t>(i + 1);
  // One spare column on each side shows whether the stretch writes outside x = 1 .. to.
  Dib target(to + 2, -1, 8, GrayRamp(256));
  MemoryDC src(source.bitmap);
  MemoryDC dst(target.bitmap);
  EXPECT_TRUE(StretchBlt(dst, 1, 0, to, 1, src, 0, 0, from, 1, SRCCOPY));
  std::vector<int> columns;
  for (int i = 0; i < to + 2; ++i) columns.push_back(target.Bytes()[i] - 1);
  return columns;
}

TEST(BlitTest, StretchWithoutAModeDropsAndRepeats) {
  // -1 marks the untouched margins on both sides.
  EXPECT_EQ(StretchedColumns(8, 3), (std::vector<int>{-1, 0, 2, 5, -1}));
  // Target column i takes source column i * from / to rounded down: for 8 to 3 that gives 0, 8 / 3
  // = 2 and 16 / 3 = 5; for 3 to 7, column 3 takes 9 / 7 = 1 and column 6 takes 18 / 7 = 2.
  EXPECT_EQ(StretchedColumns(3, 7), (std::vector<int>{-1, 0, 0, 0, 1, 1, 2, 2, -1}));
  EXPECT_EQ(StretchedColumns(4, 4), (std::vector<int>{-1, 0, 1, 2, 3, -1}));
}

TEST(BlitTest, StretchFillsExactlyTheTargetRectangle) {
  struct Case {
    int sw, sh, dw, dh;
  };
  // Shrinking a large picture, enlarging a small one, and squeezing 4000 columns into 384 on a
  // single row.
  for (const Case c : {Case{400, 300, 38, 28}, Case{5, 3, 37, 23}, Case{4000, 3, 384, 1}}) {
    Dib source(c.sw, c.sh, 24);
    MemoryDC src(source.bitmap);
    Fill(src, RECT{0, 0, c.sw, c.sh}, RGB(0, 0, 0));
    Dib target(c.dw + 4, c.dh + 4, 8, GrayRamp(256));
    // Rows of an 8-bit bitmap are padded to four bytes: for dw = 38 a row is (42 + 3) / 4 * 4 = 44
    // bytes; 255 is white in the gray ramp, so every pixel starts white.
    std::memset(target.bits, 255, static_cast<size_t>((c.dw + 4 + 3) / 4 * 4) * (c.dh + 4));
    MemoryDC dst(target.bitmap);
    ASSERT_TRUE(StretchBlt(dst, 2, 2, c.dw, c.dh, src, 0, 0, c.sw, c.sh, SRCCOPY));
    int black = 0, wrong = 0;
    for (int y = 0; y < c.dh + 4; ++y) {
      for (int x = 0; x < c.dw + 4; ++x) {
        bool inside = x >= 2 && y >= 2 && x < 2 + c.dw && y < 2 + c.dh;
        bool is_black = GetPixel(dst, x, y) == RGB(0, 0, 0);
        black += is_black;
        // Counts any pixel whose colour disagrees with whether it lies in the rectangle inset by
        // 2, so gaps inside and spill outside both fail.
        wrong += inside != is_black;
      }
    }
    EXPECT_EQ(black, c.dw * c.dh);
    EXPECT_EQ(wrong, 0);
  }
}

TEST(BlitTest, EveryFormatCarriesBlackAndWhite) {
  // Depths of 8 bits or fewer get a gray table of 2^bits entries; 16, 24 and 32 bits have none.
  const int depths[] = {1, 2, 4, 8, 16, 24, 32};
  for (int from : depths) {
    for (int to : depths) {
      SCOPED_TRACE(::testing::Message() << from << " -> " << to);
      // Source and target heights have opposite signs, so each of the 49 pairs also copies between
      // opposite row orders; the pixel at (2, 1) checks that the second row stays the second row.
      Dib a(3, 2, from, from <= 8 ? GrayRamp(1 << from) : std::vector<COLORREF>{});
      Dib b(3, -2, to, to <= 8 ? GrayRamp(1 << to) : std::vector<COLORREF>{});
      MemoryDC src(a.bitmap);
      MemoryDC dst(b.bitmap);
      SetPixel(src, 0, 0, RGB(255, 255, 255));
      SetPixel(src, 1, 0, RGB(0, 0, 0));
      SetPixel(src, 2, 1, RGB(255, 255, 255));
      ASSERT_TRUE(BitBlt(dst, 0, 0, 3, 2, src, 0, 0, SRCCOPY));
      EXPECT_EQ(GetPixel(dst, 0, 0), RGB(255, 255, 255));
      EXPECT_EQ(GetPixel(dst, 1, 0), RGB(0, 0, 0));
      EXPECT_EQ(GetPixel(dst, 2, 1), RGB(255, 255, 255));
    }
  }
}

TEST(BlitTest, TransparentImageLeavesOutOneColourOrNone) {
  Dib source(2, -1, 24);
  MemoryDC src(source.bitmap);
  SetPixel(src, 0, 0, RGB(255, 0, 255));
  SetPixel(src, 1, 0, RGB(0, 0, 255));
  // 0xFFFFFFFF sets the top byte, which no RGB() colour has, so it matches no pixel and nothing is
  // left out.
  for (COLORREF transparent : {RGB(255, 0, 255), COLORREF{0xFFFFFFFF}}) {
    Dib target(4, -2, 24);
    MemoryDC dst(target.bitmap);
    Fill(dst, RECT{0, 0, 4, 2}, RGB(0, 255, 0));
    // Each source pixel covers a 2 x 2 block of the 4 x 2 target: (1, 1) comes from the magenta
    // column, (3, 1) from the blue one.
    ASSERT_TRUE(TransparentImage(dst, 0, 0, 4, 2, source.bitmap, 0, 0, 2, 1, transparent));
    COLORREF left = transparent == 0xFFFFFFFF ? RGB(255, 0, 255) : RGB(0, 255, 0);
    EXPECT_EQ(GetPixel(dst, 1, 1), left);
    EXPECT_EQ(GetPixel(dst, 3, 1), RGB(0, 0, 255));
  }
  // A DC as source works too.
  Dib target(2, -1, 24);
  MemoryDC dst(target.bitmap);
  EXPECT_TRUE(TransparentImage(dst, 0, 0, 2, 1, src, 0, 0, 2, 1, 0xFFFFFFFF));
  EXPECT_EQ(GetPixel(dst, 1, 0), RGB(0, 0, 255));
  // A null source DC is refused with FALSE.
  EXPECT_FALSE(TransparentImage(dst, 0, 0, 2, 1, nullptr, 0, 0, 2, 1, 0xFFFFFFFF));
}

TEST(BlitTest, OverlappingCopyWithinOneBitmap) {
  Dib dib(6, -1, 8, GrayRamp(256));
  for (int i = 0; i < 6; ++i) dib.Bytes()[i] = static_cast<uint8_t>(10 * i);
  MemoryDC dc(dib.bitmap);
  // Source columns 0-3 and target columns 2-5 share columns 2 and 3.
  ASSERT_TRUE(BitBlt(dc, 2, 0, 4, 1, dc, 0, 0, SRCCOPY));
  // This matches reading all four source bytes before writing; copying left to right byte by byte
  // would reread written bytes and give 0, 10, 0, 10, 0, 10.
  EXPECT_EQ(std::vector<uint8_t>(dib.Bytes(), dib.Bytes() + 6), (std::vector<uint8_t>{0, 10, 0, 10, 20, 30}));
}

}  // namespace
}  // namespace ce::testing
