// CreateRasterDib: the header block and colour table of every format, the zero-filled pixel
// memory, the resolution fields, refused sizes, and the applet's build.
#include <climits>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "kit/raster.h"
#include "kit/tests/raster_fixture.h"

namespace kit {
namespace {

using testing::ColourTable;
using testing::LiveGraphics;
using testing::MemoryRows;
using testing::Record;
using testing::SameColour;

// RGBQUAD holds blue, green, red and a reserved byte; this takes red first and leaves the reserved
// byte 0.
constexpr RGBQUAD Rgb(BYTE red, BYTE green, BYTE blue) { return RGBQUAD{blue, green, red, 0}; }
// 13 pixels fill no format's row exactly, so every stride below includes padding, for example 13
// bytes at 8 bits become 16.
constexpr int kWidth = 13;
constexpr int kHeight = 7;

using Entries = std::vector<std::pair<int, RGBQUAD>>;

// Each colour's index is its position in the list.
Entries Listed(std::vector<RGBQUAD> colours) {
  Entries entries;
  for (size_t i = 0; i < colours.size(); ++i) entries.emplace_back(static_cast<int>(i), colours[i]);
  return entries;
}

Entries GrayRamp() {
  Entries entries;
  for (int i = 0; i < 256; ++i) entries.emplace_back(i, Rgb(BYTE(i), BYTE(i), BYTE(i)));
  return entries;
}

// planes, bits and gray are passed in; every field after them is what the header, the table and
// the bitmap must show.
struct HeaderCase {
  std::string name;
  BYTE planes;
  BYTE bits;
  Gray gray;
  WORD header_bits;
  DWORD compression;
  DWORD colours_used;
  // Row bytes for kWidth, padded to 4: 1 bit gives 13 bits, which become 4 bytes; 4 bits give 52
  // bits, 8 bytes; 16 bits give 26 bytes, 28; 24 bits give 39, 40.
  DWORD stride;
  Entries entries;          // colour entries to find (index, colour)
  int table_size;           // entries from here on must be zero
  std::vector<DWORD> masks;  // 16 and 32 bits: the three masks after the header
};

// Gray 1-bit puts black first and colour 1-bit puts white first; 4 bits asked gray become 8-bit
// gray; 3 planes still give a header with 1; 16 and 32 bits count their three masks as three
// colours used; 24 bits have no table.
std::vector<HeaderCase> HeaderCases() {
  const RGBQUAD white = Rgb(255, 255, 255), black = Rgb(0, 0, 0);
  return {
      {"1 bit", 1, 1, Gray::No, 1, BI_RGB, 2, 4, Listed({white, black}), 2, {}},
      {"1 bit gray", 1, 1, Gray::Yes, 1, BI_RGB, 2, 4, Listed({black, white}), 2, {}},
      {"2 bits", 1, 2, Gray::No, 2, BI_RGB, 4, 4,
       Listed({black, Rgb(128, 128, 128), Rgb(192, 192, 192), white}), 4, {}},
      {"4 bits", 1, 4, Gray::No, 4, BI_RGB, 16, 8,
       Listed({white, Rgb(0, 255, 255), Rgb(255, 0, 255), Rgb(0, 0, 255), Rgb(192, 192, 192), Rgb(128, 128, 128),
               Rgb(0, 128, 128), Rgb(128, 0, 128), Rgb(0, 0, 128), Rgb(255, 255, 0), Rgb(0, 255, 0),
               Rgb(128, 128, 0), Rgb(0, 128, 0), Rgb(255, 0, 0), Rgb(128, 0, 0), black}),
       16, {}},
      {"4 bits asked gray", 1, 4, Gray::Yes, 8, BI_RGB, 256, 16, GrayRamp(), 256, {}},
      {"8 bits gray, planes ignored", 3, 8, Gray::Yes, 8, BI_RGB, 256, 16, GrayRamp(), 256, {}},
      {"8 bits", 1, 8, Gray::No, 8, BI_RGB, 256, 16,
       {{0, black}, {1, Rgb(128, 0, 0)}, {2, Rgb(0, 128, 0)}, {3, Rgb(128, 128, 0)}, {4, Rgb(0, 0, 128)},
        {5, Rgb(128, 0, 128)}, {6, Rgb(0, 128, 128)}, {7, Rgb(192, 192, 192)}, {8, Rgb(192, 220, 192)},
        {9, Rgb(166, 202, 240)}, {10, Rgb(4, 4, 4)}, {29, Rgb(51, 0, 0)}, {30, Rgb(102, 0, 0)},
        {246, Rgb(255, 251, 240)}, {247, Rgb(160, 160, 164)}, {248, Rgb(128, 128, 128)}, {249, Rgb(255, 0, 0)},
        {250, Rgb(0, 255, 0)}, {251, Rgb(255, 255, 0)}, {252, Rgb(0, 0, 255)}, {253, Rgb(255, 0, 255)},
        {254, Rgb(0, 255, 255)}, {255, white}},
       256, {}},
      {"16 bits", 1, 16, Gray::No, 16, BI_BITFIELDS, 3, 28, {}, 3, {0xF800, 0x07E0, 0x001F}},
      {"24 bits", 1, 24, Gray::No, 24, BI_RGB, 0, 40, {}, 0, {}},
      {"32 bits", 1, 32, Gray::No, 32, BI_BITFIELDS, 3, 52, {}, 3, {0xFF0000, 0x00FF00, 0x0000FF}},
  };
}

// Also true when there are no rows.
bool AllZero(const std::vector<std::vector<BYTE>>& rows) {
  for (const auto& row : rows) {
    for (BYTE b : row) {
      if (b) return false;
    }
  }
  return true;
}

class CreateRasterDibTest : public testing::RasterTest {};

TEST_F(CreateRasterDibTest, HeaderAndColourTableForEachFormat) {
  for (const HeaderCase& c : HeaderCases()) {
    SCOPED_TRACE(c.name);
    const BITMAPINFO* info = nullptr;
    // With no device context the resolution fields get the default of 95.
    HBITMAP bitmap = CreateRasterDib(nullptr, kWidth, kHeight, c.planes, c.bits, c.gray, &info);
    ASSERT_NE(bitmap, nullptr) << "error " << GetLastError();
    ASSERT_NE(info, nullptr);
    const BITMAPINFOHEADER& h = info->bmiHeader;
    EXPECT_EQ(h.biSize, 40u);
    EXPECT_EQ(h.biWidth, kWidth);
    EXPECT_EQ(h.biHeight, kHeight);
    EXPECT_EQ(h.biPlanes, 1);
    EXPECT_EQ(h.biBitCount, c.header_bits);
    EXPECT_EQ(h.biCompression, c.compression);
    EXPECT_EQ(h.biSizeImage, c.stride * kHeight);
    EXPECT_EQ(h.biXPelsPerMeter, 95);
    EXPECT_EQ(h.biYPelsPerMeter, 95);
    EXPECT_EQ(h.biClrUsed, c.colours_used);
    EXPECT_EQ(h.biClrImportant, 0u);

    // The header is followed by a 256-entry table; in the bitfield formats the three masks take
    // the place of the first three entries.
    const auto* block = reinterpret_cast<const RasterDibInfo*>(info);
    for (const auto& [index, colour] : c.entries) {
      EXPECT_TRUE(SameColour(block->colours[index], colour)) << "entry " << index;
      EXPECT_EQ(block->colours[index].rgbReserved, 0) << "entry " << index;
    }
    if (!c.masks.empty()) {
      DWORD masks[3];
      // The masks are copied out as DWORDs rather than read through an RGBQUAD.
      std::memcpy(masks, block->colours, sizeof masks);
      EXPECT_EQ(std::vector<DWORD>(masks, masks + 3), c.masks);
    }
    const RGBQUAD zero{};
    // memcmp compares the whole entry, the reserved byte included.
    for (int i = c.table_size; i < 256; ++i) {
      ASSERT_EQ(std::memcmp(&block->colours[i], &zero, sizeof zero), 0) << "entry " << i << " is not cleared";
    }

    // The bitmap is what the header describes, with that table, and zero-filled.
    BITMAP record = Record(bitmap);
    EXPECT_EQ(record.bmWidth, kWidth);
    EXPECT_EQ(record.bmHeight, kHeight);
    EXPECT_EQ(record.bmBitsPixel, c.header_bits);
    EXPECT_EQ(static_cast<DWORD>(record.bmWidthBytes), c.stride);
    // Only palette formats have a table; it has 2^bits entries and must match the block.
    if (c.header_bits <= 8) {
      std::vector<RGBQUAD> table = ColourTable(bitmap);
      ASSERT_EQ(table.size(), size_t{1} << c.header_bits);
      for (size_t i = 0; i < table.size(); ++i) EXPECT_TRUE(SameColour(table[i], block->colours[i])) << i;
    }
    EXPECT_TRUE(AllZero(MemoryRows(bitmap)));
    EXPECT_TRUE(DeleteObject(bitmap));
  }
}

// Every call returns the same block, so a caller must read the header before the next call; the
// 1-bit call has to clear entries 2 to 255, which the 8-bit call had filled.
TEST_F(CreateRasterDibTest, EveryCallClearsAndRefillsTheOneBlock) {
  const BITMAPINFO* first = nullptr;
  const BITMAPINFO* second = nullptr;
  HBITMAP palette = CreateRasterDib(nullptr, 4, 4, 1, 8, Gray::No, &first);
  HBITMAP mono = CreateRasterDib(nullptr, 300, 2, 1, 1, Gray::No, &second);
  ASSERT_TRUE(palette && mono);
  EXPECT_EQ(first, second);
  EXPECT_EQ(second->bmiHeader.biWidth, 300);
  EXPECT_EQ(second->bmiHeader.biClrUsed, 2u);
  const auto* block = reinterpret_cast<const RasterDibInfo*>(second);
  for (int i = 2; i < 256; ++i) {
    EXPECT_EQ(block->colours[i].rgbRed | block->colours[i].rgbGreen | block->colours[i].rgbBlue, 0) << i;
  }
  DeleteObject(palette);
  DeleteObject(mono);
}

// The device's LOGPIXELS values are stored unchanged in the per-metre fields.
TEST_F(CreateRasterDibTest, ResolutionIsTheDevicesDotsPerInch) {
  HDC dc = CreateCompatibleDC(nullptr);
  ASSERT_NE(dc, nullptr);
  const BITMAPINFO* info = nullptr;
  HBITMAP bitmap = CreateRasterDib(dc, 8, 8, 1, 24, Gray::No, &info);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(info->bmiHeader.biXPelsPerMeter, GetDeviceCaps(dc, LOGPIXELSX));
  EXPECT_EQ(info->bmiHeader.biYPelsPerMeter, GetDeviceCaps(dc, LOGPIXELSY));
  EXPECT_NE(info->bmiHeader.biXPelsPerMeter, 95) << "the device's value, not the default";
  DeleteObject(bitmap);
  DeleteDC(dc);
}

// A negative width is refused, while a negative height gives a top-down bitmap sized by its
// absolute value: 10 pixels at 8 bits make 12-byte rows, 12 * 6 = 72.
TEST_F(CreateRasterDibTest, NegativeHeightMakesATopDownBitmapOfTheAbsoluteSize) {
  const BITMAPINFO* info = nullptr;
  HBITMAP bitmap = CreateRasterDib(nullptr, -10, -6, 1, 8, Gray::Yes, &info);
  EXPECT_EQ(bitmap, nullptr) << "a negative width is no bitmap";
  bitmap = CreateRasterDib(nullptr, 10, -6, 1, 8, Gray::Yes, &info);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(info->bmiHeader.biHeight, -6);
  EXPECT_EQ(info->bmiHeader.biSizeImage, 12u * 6);
  DIBSECTION section{};
  ASSERT_EQ(GetObjectW(bitmap, sizeof section, &section), static_cast<int>(sizeof section));
  EXPECT_EQ(section.dsBmih.biHeight, -6);
  DeleteObject(bitmap);
}

// 32000 * 32000 * 4 = 4,096,000,000 bytes still fits in 32 bits, yet it is refused; INT_MAX pixels
// of 4 bytes need more than 32 bits for a single row.
TEST_F(CreateRasterDibTest, RefusedSizesLeaveNothingBehind) {
  struct Case {
    const char* name;
    int width, height;
    BYTE bits;
  } cases[] = {
      {"zero width", 0, 10, 8},
      {"zero height", 10, 0, 8},
      {"wider than any bitmap", 40000, 10, 1},
      {"more memory than a bitmap may have", 32000, 32000, 32},
      {"image size beyond 32 bits", INT_MAX, 4, 32},
      {"image size beyond 32 bits, height", 4096, INT_MIN, 32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Comparing live graphics objects before and after shows that a refused size leaves no bitmap
    // or device context behind.
    const LiveGraphics before = LiveGraphics::Now();
    const BITMAPINFO* info = nullptr;
    EXPECT_EQ(CreateRasterDib(nullptr, c.width, c.height, 1, c.bits, Gray::No, &info), nullptr);
    // The header is filled in even when no bitmap is made, with the width as given.
    EXPECT_NE(info, nullptr) << "the header is handed out also on failure";
    EXPECT_EQ(info->bmiHeader.biWidth, c.width);
    EXPECT_EQ(LiveGraphics::Now(), before);
    EXPECT_EQ(applet::CreateRasterDib(nullptr, c.width, c.height, 1, c.bits, Gray::No), nullptr);
    EXPECT_EQ(LiveGraphics::Now(), before);
  }
}

TEST_F(CreateRasterDibTest, StaleDeviceContextMakesNoBitmap) {
  HDC dc = CreateCompatibleDC(nullptr);
  DeleteDC(dc);
  const LiveGraphics before = LiveGraphics::Now();
  // A null pointer for the header is accepted.
  EXPECT_EQ(CreateRasterDib(dc, 8, 8, 1, 8, Gray::No, nullptr), nullptr);
  EXPECT_EQ(LiveGraphics::Now(), before);
}

// The applet keeps 1 bit and turns every other depth into 8-bit gray or 24 bits.
TEST_F(CreateRasterDibTest, AppletBuildKnowsOnlyOneEightAndTwentyFourBits) {
  // made_bits is the depth the applet actually creates; table holds the expected 1-bit colours and
  // is left empty where no table is checked.
  struct Case {
    BYTE bits;
    Gray gray;
    WORD made_bits;
    std::vector<RGBQUAD> table;
  } cases[] = {
      {1, Gray::No, 1, {Rgb(255, 255, 255), Rgb(0, 0, 0)}},
      {1, Gray::Yes, 1, {Rgb(0, 0, 0), Rgb(255, 255, 255)}},
      {4, Gray::No, 24, {}},
      {8, Gray::No, 24, {}},
      {16, Gray::No, 24, {}},
      {32, Gray::No, 24, {}},
      {4, Gray::Yes, 8, {}},
      {24, Gray::Yes, 8, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(int{c.bits}) + (c.gray == Gray::Yes ? " gray" : ""));
    HBITMAP bitmap = applet::CreateRasterDib(nullptr, 21, 3, 1, c.bits, c.gray);
    ASSERT_NE(bitmap, nullptr);
    BITMAP record = Record(bitmap);
    EXPECT_EQ(record.bmBitsPixel, c.made_bits);
    EXPECT_EQ(record.bmWidth, 21);
    std::vector<RGBQUAD> table = ColourTable(bitmap);
    // An 8-bit result carries a gray ramp, entry i being (i, i, i); 24-bit results have no table
    // to check.
    if (c.made_bits == 8) {
      ASSERT_EQ(table.size(), 256u);
      for (int i = 0; i < 256; ++i) EXPECT_TRUE(SameColour(table[i], Rgb(BYTE(i), BYTE(i), BYTE(i)))) << i;
    } else if (!c.table.empty()) {
      ASSERT_EQ(table.size(), c.table.size());
      for (size_t i = 0; i < table.size(); ++i) EXPECT_TRUE(SameColour(table[i], c.table[i])) << i;
    }
    EXPECT_TRUE(AllZero(MemoryRows(bitmap)));
    DeleteObject(bitmap);
  }
}

// Unlike CreateRasterDib, which makes a top-down bitmap, the applet build refuses a negative
// height and leaves nothing behind.
TEST_F(CreateRasterDibTest, AppletBuildRefusesANegativeHeight) {
  const LiveGraphics before = LiveGraphics::Now();
  EXPECT_EQ(applet::CreateRasterDib(nullptr, 10, -6, 1, 8, Gray::Yes), nullptr);
  EXPECT_EQ(LiveGraphics::Now(), before);
}

}  // namespace
}  // namespace kit
