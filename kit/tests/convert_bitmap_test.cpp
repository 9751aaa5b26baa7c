// ConvertBitmap: when the source itself comes back, exact sizes (0 meaning the source's),
// the pixels of resized copies, the packed black-and-white rows of small gray fixtures, the
// applet's build, and failures that beep and leave nothing behind.
#include <string>
#include <vector>

#include "kit/raster.h"
#include "kit/tests/raster_fixture.h"

namespace kit {
namespace {

using testing::LiveGraphics;
using testing::MakeDib;
using testing::MakeGrayDib;
using testing::MemoryRows;
using testing::PixelOf;
using testing::Record;

constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);

// Red rises by 30 per column and green by 40 per row, with blue fixed at 0x80. For example, (2, 3)
// gives RGB(60, 120, 128). On the 7 x 5 pictures used here, red peaks at 180 and green at 160, so
// no channel passes 255.
COLORREF PatternColour(int x, int y) { return RGB(x * 30, y * 40, 0x80); }

// A 24-bit picture whose every pixel tells where it is.
HBITMAP PatternBitmap(int width, int height) {
  // The bitmap is drawn through a memory DC. It is deselected before DeleteDC, so it is never left
  // selected; the last test depends on that.
  HBITMAP bitmap = MakeDib(width, height, 24);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(dc, bitmap);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) SetPixel(dc, x, y, PatternColour(x, y));
  }
  SelectObject(dc, previous);
  DeleteDC(dc);
  return bitmap;
}

// A 1-bit picture: black where x + y is odd.
HBITMAP CheckerBitmap(int width, int height) {
  // In this 1-bit checkerboard, (0, 0) is white and (1, 0) is black.
  HBITMAP bitmap = MakeDib(width, height, 1);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(dc, bitmap);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) SetPixel(dc, x, y, (x + y) % 2 ? kBlack : kWhite);
  }
  SelectObject(dc, previous);
  DeleteDC(dc);
  return bitmap;
}

// Packed rows as pictures ('#' black bit 0, '.' white bit 1), the first row in memory first;
// bits beyond the width must be 0.
std::vector<std::string> PackedPicture(HBITMAP bitmap) {
  // Pixel x of a row is bit 7 - x % 8 of byte x / 8. For example, x = 9 is byte 1, shift 6. Every
  // bit from the width up to bmWidthBytes * 8 is checked to be 0.
  BITMAP record = Record(bitmap);
  std::vector<std::string> picture;
  for (const auto& row : MemoryRows(bitmap)) {
    std::string line;
    for (int x = 0; x < record.bmWidth; ++x) line += (row[x / 8] >> (7 - x % 8)) & 1 ? '.' : '#';
    for (int x = record.bmWidth; x < record.bmWidthBytes * 8; ++x) {
      EXPECT_EQ((row[x / 8] >> (7 - x % 8)) & 1, 0) << "spare bit " << x << " is set";
    }
    picture.push_back(line);
  }
  return picture;
}

class ConvertBitmapTest : public testing::RasterTest {};

// A request for the source's own size and kind returns the source handle itself. No graphics
// object is created and there is no beep. A 1-bit source asked for without black and white is also
// returned as it is.
TEST_F(ConvertBitmapTest, NothingToDoGivesTheSourceItself) {
  HBITMAP picture = PatternBitmap(7, 5);
  HBITMAP mono = CheckerBitmap(7, 5);
  ASSERT_TRUE(picture && mono);
  const LiveGraphics before = LiveGraphics::Now();
  EXPECT_EQ(ConvertBitmap(picture, 7, 5, BlackAndWhite::No), picture);
  EXPECT_EQ(ConvertBitmap(mono, 7, 5, BlackAndWhite::Yes), mono);
  EXPECT_EQ(ConvertBitmap(mono, 7, 5, BlackAndWhite::No), mono);
  EXPECT_EQ(applet::ConvertBitmap(nullptr, picture, 7, 5, BlackAndWhite::No), picture);
  EXPECT_EQ(applet::ConvertBitmap(nullptr, mono, 7, 5, BlackAndWhite::Yes), mono);
  EXPECT_EQ(LiveGraphics::Now(), before);
  EXPECT_TRUE(ce::RecordedBeeps().empty());
  DeleteObject(picture);
  DeleteObject(mono);
}

TEST_F(ConvertBitmapTest, ResizesToExactSizesWithZeroMeaningTheSources) {
  HBITMAP picture = PatternBitmap(7, 5);
  ASSERT_NE(picture, nullptr);
  const auto source_rows = MemoryRows(picture);
  struct Case {
    int width, height;
    int made_width, made_height;
  } cases[] = {{0, 0, 7, 5}, {0, 10, 7, 10}, {14, 0, 14, 5}, {14, 10, 14, 10}, {3, 2, 3, 2}, {1, 1, 1, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.width) + " x " + ::testing::PrintToString(c.height));
    HBITMAP copy = ConvertBitmap(picture, c.width, c.height, BlackAndWhite::No);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, picture) << "a new bitmap, also at the source's own size";
    BITMAP record = Record(copy);
    EXPECT_EQ(record.bmWidth, c.made_width);
    EXPECT_EQ(record.bmHeight, c.made_height);
    EXPECT_EQ(record.bmBitsPixel, 24);
    // Pixels are checked only at whole multiples. For 14 x 10, sx = sy = 2, so copy pixel (5, 3)
    // must be source pixel (2, 1). The 3 x 2 and 1 x 1 cases are checked for size only.
    if (c.made_width % 7 == 0 && c.made_height % 5 == 0) {
      // Whole multiples: every pixel comes from the source pixel it covers.
      const int sx = c.made_width / 7, sy = c.made_height / 5;
      for (int y = 0; y < c.made_height; ++y) {
        for (int x = 0; x < c.made_width; ++x) {
          ASSERT_EQ(PixelOf(copy, x, y), PatternColour(x / sx, y / sy)) << x << "," << y;
        }
      }
    }
    DeleteObject(copy);
  }
  // The source's rows are compared byte for byte with the rows taken before any conversion.
  EXPECT_EQ(MemoryRows(picture), source_rows) << "the source is never changed";
  EXPECT_TRUE(ce::RecordedBeeps().empty());
  DeleteObject(picture);
}

TEST_F(ConvertBitmapTest, OneBitSourceResizedKeepsOneBitAndItsPixels) {
  HBITMAP mono = CheckerBitmap(7, 5);
  for (bool applet_build : {false, true}) {
    SCOPED_TRACE(applet_build ? "applet" : "application");
    HBITMAP copy = applet_build ? applet::ConvertBitmap(nullptr, mono, 14, 10, BlackAndWhite::No)
                                : ConvertBitmap(mono, 14, 10, BlackAndWhite::No);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Record(copy).bmBitsPixel, 1);
    for (int y = 0; y < 10; ++y) {
      for (int x = 0; x < 14; ++x) {
        // Doubling makes each source pixel a 2 x 2 block. For example, copy (3, 0) comes from
        // source (1, 0), which is black.
        ASSERT_EQ(PixelOf(copy, x, y), (x / 2 + y / 2) % 2 ? kBlack : kWhite) << x << "," << y;
      }
    }
    DeleteObject(copy);
  }
  DeleteObject(mono);
}

struct BlackWhiteCase {
  std::string name;
  int width;
  std::vector<std::vector<BYTE>> gray;  // rows as they lie in memory
  int made_width, made_height;          // requested size (0: the source's)
  std::vector<std::string> packed;
};

// ramp holds 0, 16, …, 240, one step for each of the 16 columns of the gradient case.
std::vector<BlackWhiteCase> BlackWhiteCases() {
  auto flat = [](BYTE value, int width, int height) {
    return std::vector<std::vector<BYTE>>(height, std::vector<BYTE>(width, value));
  };
  std::vector<BYTE> ramp;
  for (int i = 0; i < 16; ++i) ramp.push_back(static_cast<BYTE>(i * 16));
  return {
      {"black", 9, flat(0, 9, 2), 0, 0, {"#########", "#########"}},
      {"white", 9, flat(255, 9, 2), 0, 0, {".........", "........."}},
      {"mid gray", 10, flat(128, 10, 3), 0, 0, {".#.#.#.#.#", "#.#.#.#.#.", ".#.#.#.#.#"}},
      {"dark gray", 8, flat(64, 8, 4), 0, 0, {"########", "#.#.#.#.", "########", "#.#.#.#."}},
      {"light gray", 8, flat(192, 8, 4), 0, 0, {"........", ".#.#.#.#", "........", ".#.#.#.#"}},
      {"gradient", 16, {ramp, ramp, ramp, ramp}, 0, 0,
       {"######.#.#......", "####.##.#.#.#...", "#####.#.#..#....", "###.##.#.#...#.."}},
      {"saturating neighbours", 2, {{200, 60}, {90, 250}}, 0, 0, {".#", "#."}},
      {"mid gray doubled in size", 3, flat(128, 3, 2), 6, 4, {".#.#.#", "#.#.#.", ".#.#.#", "#.#.#."}},
      // At its own size an 8-bit source still becomes 1 bit.
      {"own size", 2, {{0, 255}}, 2, 1, {"#."}},
  };
}

TEST_F(ConvertBitmapTest, BlackAndWhiteRowsOfGrayFixtures) {
  for (const BlackWhiteCase& c : BlackWhiteCases()) {
    HBITMAP gray = MakeGrayDib(c.width, c.gray);
    ASSERT_NE(gray, nullptr);
    const auto source_rows = MemoryRows(gray);
    for (bool applet_build : {false, true}) {
      SCOPED_TRACE(c.name + (applet_build ? ", applet" : ""));
      int width = c.made_width, height = c.made_height;
      // The applet build has no zero-means-source rule (see
      // AppletBuildDiffersWhereItsOwnBuildDoes), so its call is given the fixture's real size.
      if (applet_build && width == 0) width = c.width, height = static_cast<int>(c.gray.size());
      HBITMAP packed = applet_build ? applet::ConvertBitmap(nullptr, gray, width, height, BlackAndWhite::Yes)
                                    : ConvertBitmap(gray, width, height, BlackAndWhite::Yes);
      ASSERT_NE(packed, nullptr);
      // Even at its own size, a gray source gives a new 1-bit bitmap.
      ASSERT_NE(packed, gray);
      EXPECT_EQ(Record(packed).bmBitsPixel, 1);
      EXPECT_EQ(PackedPicture(packed), c.packed);
      // PixelOf reads the packed pixel through the colour table, so the result has to be pure
      // black or pure white.
      EXPECT_EQ(PixelOf(packed, 0, 0) == kWhite || PixelOf(packed, 0, 0) == kBlack, true);
      DeleteObject(packed);
    }
    EXPECT_EQ(MemoryRows(gray), source_rows) << "the source is never changed";
    DeleteObject(gray);
  }
  EXPECT_TRUE(ce::RecordedBeeps().empty());
}

TEST_F(ConvertBitmapTest, PackedRowsAreMostSignificantBitFirstAndPadded) {
  HBITMAP gray = MakeGrayDib(10, {std::vector<BYTE>(10, 128), std::vector<BYTE>(10, 128)});
  HBITMAP packed = ConvertBitmap(gray, 0, 0, BlackAndWhite::Yes);
  ASSERT_NE(packed, nullptr);
  BITMAP record = Record(packed);
  // Ten pixels need 2 bytes, and each row is padded to a 4-byte multiple.
  EXPECT_EQ(record.bmWidthBytes, 4);
  // Row 0, .#.#.#.#.#, gives bits 1010101010, padded with zeros to 0xAA 0x80. Row 1 gives
  // 0101010101, which is 0x55 0x40.
  const std::vector<std::vector<BYTE>> expected = {{0xAA, 0x80, 0, 0}, {0x55, 0x40, 0, 0}};
  EXPECT_EQ(MemoryRows(packed), expected);
  // Entry 0 black, entry 1 white.
  const auto table = testing::ColourTable(packed);
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[0].rgbRed, 0);
  EXPECT_EQ(table[1].rgbRed, 255);
  DeleteObject(packed);
  DeleteObject(gray);
}

TEST_F(ConvertBitmapTest, ColourPicturesGoThroughTheirGrayLevel) {
  // A gray of brightness 128 in 24 bits dithers like the 8-bit 128.
  HBITMAP picture = MakeDib(6, 4, 24);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ previous = SelectObject(dc, picture);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 6; ++x) SetPixel(dc, x, y, RGB(128, 128, 128));
  }
  SelectObject(dc, previous);
  DeleteDC(dc);
  // The explicit 6 x 4 is the source's own size, but black and white is asked for, so a new 1-bit
  // bitmap comes back.
  HBITMAP packed = ConvertBitmap(picture, 6, 4, BlackAndWhite::Yes);
  ASSERT_NE(packed, nullptr);
  EXPECT_EQ(PackedPicture(packed), (std::vector<std::string>{".#.#.#", "#.#.#.", ".#.#.#", "#.#.#."}));
  DeleteObject(packed);
  DeleteObject(picture);
}

TEST_F(ConvertBitmapTest, AppletBuildDiffersWhereItsOwnBuildDoes) {
  HBITMAP gray = MakeGrayDib(4, {{0, 64, 128, 255}, {255, 128, 64, 0}});
  HBITMAP mono = CheckerBitmap(7, 5);
  ASSERT_TRUE(gray && mono);
  const LiveGraphics before = LiveGraphics::Now();

  // 0 is a size like any other, and no bitmap has it.
  EXPECT_EQ(applet::ConvertBitmap(nullptr, gray, 0, 0, BlackAndWhite::No), nullptr);
  // Each of the two failures beeps MB_ICONEXCLAMATION and leaves no object behind.
  EXPECT_EQ(applet::ConvertBitmap(nullptr, gray, 0, 2, BlackAndWhite::Yes), nullptr);
  EXPECT_EQ(ce::RecordedBeeps(), (std::vector<UINT>{MB_ICONEXCLAMATION, MB_ICONEXCLAMATION}));
  EXPECT_EQ(LiveGraphics::Now(), before);

  // Anything but 1 bit is copied into 24 bits.
  HBITMAP copy = applet::ConvertBitmap(nullptr, gray, 8, 4, BlackAndWhite::No);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(Record(copy).bmBitsPixel, 24);
  // Bottom-up: the second row in memory is the picture's top row.
  EXPECT_EQ(PixelOf(copy, 0, 0), kWhite);
  // Copy x 4 maps to source x 2, which is 64 in the top row.
  EXPECT_EQ(PixelOf(copy, 4, 0), RGB(64, 64, 64));
  // Copy (7, 3) lies in the bottom picture row, {0, 64, 128, 255}, at source x 3, which is 255.
  EXPECT_EQ(PixelOf(copy, 7, 3), kWhite);
  DeleteObject(copy);

  // A 1-bit source goes straight into a 1-bit gray ramp: black 0, white 1.
  HBITMAP packed = applet::ConvertBitmap(nullptr, mono, 14, 10, BlackAndWhite::Yes);
  ASSERT_NE(packed, nullptr);
  EXPECT_EQ(Record(packed).bmBitsPixel, 1);
  const auto table = testing::ColourTable(packed);
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[0].rgbRed, 0);
  EXPECT_EQ(table[1].rgbRed, 255);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 14; ++x) ASSERT_EQ(PixelOf(packed, x, y), (x / 2 + y / 2) % 2 ? kBlack : kWhite);
  }
  DeleteObject(packed);
  DeleteObject(gray);
  DeleteObject(mono);
}

TEST_F(ConvertBitmapTest, NoSourceOrAStaleOneGivesNoneWithoutABeep) {
  HBITMAP stale = PatternBitmap(4, 4);
  DeleteObject(stale);
  HPEN pen = CreatePen(PS_SOLID, 1, kBlack);
  const LiveGraphics before = LiveGraphics::Now();
  // A null handle, a deleted bitmap and a pen passed as a bitmap all give null in both builds,
  // with no beep.
  for (HBITMAP source : {static_cast<HBITMAP>(nullptr), stale, reinterpret_cast<HBITMAP>(pen)}) {
    EXPECT_EQ(ConvertBitmap(source, 4, 4, BlackAndWhite::Yes), nullptr);
    EXPECT_EQ(ConvertBitmap(source, 0, 0, BlackAndWhite::No), nullptr);
    EXPECT_EQ(applet::ConvertBitmap(nullptr, source, 4, 4, BlackAndWhite::Yes), nullptr);
  }
  EXPECT_EQ(LiveGraphics::Now(), before);
  EXPECT_TRUE(ce::RecordedBeeps().empty());
  DeleteObject(pen);
}

TEST_F(ConvertBitmapTest, FailuresBeepAndLeaveNothingBehind) {
  HBITMAP picture = PatternBitmap(7, 5);
  ASSERT_NE(picture, nullptr);
  const auto source_rows = MemoryRows(picture);
  struct Case {
    const char* name;
    int width, height;
    BlackAndWhite black_and_white;
  } cases[] = {
      {"too wide", 40000, 10, BlackAndWhite::No},
      {"too wide, black and white", 40000, 10, BlackAndWhite::Yes},
      {"too much memory", 30000, 30000, BlackAndWhite::No},
      {"negative height", 10, -5, BlackAndWhite::No},
      {"negative width", -10, 5, BlackAndWhite::Yes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Beeps are cleared before each call, so each list holds only that call's beep: MB_ICONHAND
    // from the program build and MB_ICONEXCLAMATION from the applet build.
    ce::ClearRecordedBeeps();
    const LiveGraphics before = LiveGraphics::Now();
    EXPECT_EQ(ConvertBitmap(picture, c.width, c.height, c.black_and_white), nullptr);
    EXPECT_EQ(ce::RecordedBeeps(), std::vector<UINT>{MB_ICONHAND});
    EXPECT_EQ(LiveGraphics::Now(), before);
    ce::ClearRecordedBeeps();
    EXPECT_EQ(applet::ConvertBitmap(nullptr, picture, c.width, c.height, c.black_and_white), nullptr);
    EXPECT_EQ(ce::RecordedBeeps(), std::vector<UINT>{MB_ICONEXCLAMATION});
    EXPECT_EQ(LiveGraphics::Now(), before);
  }
  EXPECT_EQ(MemoryRows(picture), source_rows);
  DeleteObject(picture);
}

TEST_F(ConvertBitmapTest, SourceHeldByAnotherDCFailsCleanly) {
  HBITMAP picture = PatternBitmap(7, 5);
  HDC holder = CreateCompatibleDC(nullptr);
  // A non-null return shows the select worked, and that the picture is now held by holder.
  HGDIOBJ previous = SelectObject(holder, picture);
  ASSERT_NE(previous, nullptr);
  const LiveGraphics before = LiveGraphics::Now();
  // A 14 x 10 black-and-white copy of a bitmap selected into another DC fails with MB_ICONHAND and
  // creates nothing.
  EXPECT_EQ(ConvertBitmap(picture, 14, 10, BlackAndWhite::Yes), nullptr);
  EXPECT_EQ(ce::RecordedBeeps(), std::vector<UINT>{MB_ICONHAND});
  EXPECT_EQ(LiveGraphics::Now(), before);
  SelectObject(holder, previous);
  DeleteDC(holder);
  // DeleteObject succeeds only once the picture is selected nowhere, so this shows that
  // ConvertBitmap did not leave it selected.
  EXPECT_TRUE(DeleteObject(picture)) << "the source is not left selected anywhere";
}

}  // namespace
}  // namespace kit
