// DIB sections: how headers are read, strides, row order, memory checks, handles.
#include <gtest/gtest.h>

#include "ce/gdi.h"
#include "testing/canvas.h"

namespace ce::testing {
namespace {

// One expected layout: the stride is the number of bytes per row for this width and depth.
struct LayoutCase {
  int width;
  int height;  // negative: top-down
  int bpp;
  int stride;
};

TEST(BitmapTest, HeaderGivesSizeStrideAndPixelAddress) {
  // Strides are rows padded to four bytes: 33 one-bit pixels need 5 bytes, padded to 8; 5 pixels
  // at 24 bits need 15, padded to 16; 4000 pixels at 24 bits give exactly 12000.
  const LayoutCase cases[] = {
      {1, 1, 1, 4},    {33, 2, 1, 8},   {7, -3, 2, 4},  {17, 3, 2, 8},  {9, 2, 4, 8},
      {1, -1, 8, 4},   {5, 4, 8, 8},    {3, 2, 16, 8},  {2, -2, 16, 4}, {1, 1, 24, 4},
      {5, -2, 24, 16}, {384, 10, 1, 48}, {3, 3, 32, 12}, {4000, 2, 24, 12000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << "x" << c.height << "x" << c.bpp);
    // Indexed depths get a gray palette with all 2^bpp entries; other depths get none.
    std::vector<COLORREF> palette = c.bpp <= 8 ? GrayRamp(1 << c.bpp) : std::vector<COLORREF>{};
    Dib dib(c.width, c.height, c.bpp, palette);
    ASSERT_NE(dib.bitmap, nullptr);
    ASSERT_NE(dib.bits, nullptr);
    BITMAP bm{};
    ASSERT_EQ(GetObjectW(dib.bitmap, sizeof bm, &bm), static_cast<int>(sizeof bm));
    EXPECT_EQ(bm.bmWidth, c.width);
    EXPECT_EQ(bm.bmHeight, std::abs(c.height));
    EXPECT_EQ(bm.bmWidthBytes, c.stride);
    EXPECT_EQ(bm.bmPlanes, 1);
    EXPECT_EQ(bm.bmBitsPixel, c.bpp);
    EXPECT_EQ(bm.bmBits, dib.bits);
    // The pixel memory spans stride times rows, whatever the row order.
    UINT_PTR size = static_cast<UINT_PTR>(c.stride) * std::abs(c.height);
    EXPECT_FALSE(IsBadReadPtr(dib.bits, size));
    EXPECT_FALSE(IsBadWritePtr(dib.bits, size));
    EXPECT_TRUE(IsBadReadPtr(dib.bits, size + 1)) << "the pixel memory is exactly its size";
  }
}

TEST(BitmapTest, RowOrderFollowsTheSignOfTheHeight) {
  // A positive height gives bottom-up rows, a negative one top-down rows.
  for (int height : {3, -3}) {
    Dib dib(4, height, 8, GrayRamp(256));
    MemoryDC dc(dib.bitmap);
    SetPixel(dc, 1, 0, RGB(200, 200, 200));  // top row
    // Bottom-up with 3 rows, the picture's top row is last in memory, at 2 rows x 4 bytes;
    // top-down it starts at offset 0.
    int top_row_offset = height > 0 ? 2 * 4 : 0;
    EXPECT_EQ(dib.Bytes()[top_row_offset + 1], 200) << "height " << height;
    // The byte at column 3 of the memory row that is the picture's bottom must read back at (3,
    // 2); the test expects gray entry 77 to be RGB(77,77,77).
    dib.Bytes()[(height > 0 ? 0 : 2 * 4) + 3] = 77;  // bottom row in memory order
    EXPECT_EQ(GetPixel(dc, 3, 2), RGB(77, 77, 77));
  }
}

TEST(BitmapTest, PixelValuesFollowTheFormat) {
  struct Case {
    int bpp;
    std::vector<DWORD> masks;
    std::vector<uint8_t> bytes;  // of pixel 0 after setting (255, 0, 0)
  };
  // Pure red per format: 5-5-5 puts it in 0x7C00, which is bytes 00 7C; 5-6-5 puts it in 0xF800,
  // bytes 00 F8; with the red mask 0x0000FF red lands in the lowest byte.
  const Case cases[] = {
      {16, {}, {0x00, 0x7C}},                           // 5-5-5 by default
      {16, {0xF800, 0x07E0, 0x001F}, {0x00, 0xF8}},     // 5-6-5 from the masks
      {24, {}, {0x00, 0x00, 0xFF}},                     // blue, green, red
      {32, {}, {0x00, 0x00, 0xFF, 0x00}},
      {32, {0x0000FF, 0x00FF00, 0xFF0000}, {0xFF, 0x00, 0x00, 0x00}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bpp);
    // Two pixels in one top-down row, so pixel 0 occupies the first bytes.
    Dib dib(2, -1, c.bpp, {}, c.masks);
    ASSERT_NE(dib.bitmap, nullptr);
    MemoryDC dc(dib.bitmap);
    SetPixel(dc, 0, 0, RGB(255, 0, 0));
    EXPECT_EQ(std::vector<uint8_t>(dib.Bytes(), dib.Bytes() + c.bytes.size()), c.bytes);
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 0, 0));
  }
}

TEST(BitmapTest, IndexedPixelsPackFromTheHighBit) {
  // Entry 1 is black, so black pixels set their bits: pixel 0 is bit 7 of byte 0 and pixel 8 is
  // bit 7 of byte 1.
  Dib one(9, -1, 1, {RGB(255, 255, 255), RGB(0, 0, 0)});
  MemoryDC dc1(one.bitmap);
  SetPixel(dc1, 0, 0, RGB(0, 0, 0));
  SetPixel(dc1, 8, 0, RGB(0, 0, 0));
  EXPECT_EQ(one.Bytes()[0], 0x80);
  EXPECT_EQ(one.Bytes()[1], 0x80);

  Dib two(4, -1, 2, {RGB(0, 0, 0), RGB(128, 128, 128), RGB(192, 192, 192), RGB(255, 255, 255)});
  MemoryDC dc2(two.bitmap);
  SetPixel(dc2, 1, 0, RGB(255, 255, 255));
  SetPixel(dc2, 2, 0, RGB(128, 128, 128));
  // Pixel 1 (white) is index 3 and pixel 2 (gray 128) is index 1, so the byte is 00 11 01 00 in
  // binary, which is 0x34.
  EXPECT_EQ(two.Bytes()[0], 0x34);

  Dib four(2, -1, 4, GrayRamp(16));
  MemoryDC dc4(four.bitmap);
  SetPixel(dc4, 1, 0, RGB(255, 255, 255));
  // The test expects white to be entry 15 of the 16-level ramp; as pixel 1 it sits in the low
  // nibble.
  EXPECT_EQ(four.Bytes()[0], 0x0F);
}

TEST(BitmapTest, BadHeadersMakeNoBitmap) {
  struct Case {
    const char* what;
    void (*spoil)(DibInfo&);
  };
  // Each case spoils one field of an otherwise valid 8 x 8, 8-bit header.
  const Case cases[] = {
      {"header size", [](DibInfo& i) { i.header.biSize = 12; }},
      {"width 0", [](DibInfo& i) { i.header.biWidth = 0; }},
      {"negative width", [](DibInfo& i) { i.header.biWidth = -4; }},
      {"height 0", [](DibInfo& i) { i.header.biHeight = 0; }},
      {"3 bits", [](DibInfo& i) { i.header.biBitCount = 3; }},
      {"2 planes", [](DibInfo& i) { i.header.biPlanes = 2; }},
      {"run-length", [](DibInfo& i) { i.header.biCompression = BI_RLE8; }},
      {"bit fields on 8 bits", [](DibInfo& i) { i.header.biCompression = BI_BITFIELDS; }},
      {"huge", [](DibInfo& i) { i.header.biWidth = 1 << 30; }},
  };
  for (const auto& c : cases) {
    DibInfo info{};
    info.header = BITMAPINFOHEADER{40, 8, 8, 1, 8, BI_RGB, 0, 0, 0, 0, 0};
    c.spoil(info);
    // bits starts non-null, so the check below shows that a failure clears it.
    void* bits = reinterpret_cast<void*>(1);
    SetLastError(0);
    HBITMAP h = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
    EXPECT_EQ(h, nullptr) << c.what;
    EXPECT_EQ(bits, nullptr) << c.what;
    EXPECT_NE(GetLastError(), 0u) << c.what;
  }
  // A null header pointer also gives no bitmap.
  EXPECT_EQ(CreateDIBSection(nullptr, nullptr, DIB_RGB_COLORS, nullptr, nullptr, 0), nullptr);
}

TEST(BitmapTest, StaleAndWrongHandlesFailCleanly) {
  HBITMAP bitmap = CreateBitmap(4, 4, 1, 1, nullptr);
  ASSERT_NE(bitmap, nullptr);
  ASSERT_TRUE(DeleteObject(bitmap));
  BITMAP bm;
  SetLastError(0);
  EXPECT_EQ(GetObjectW(bitmap, sizeof bm, &bm), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(DeleteObject(bitmap));

  HDC dc = CreateCompatibleDC(nullptr);
  // A deleted bitmap cannot be selected, so SelectObject gives null.
  EXPECT_EQ(SelectObject(dc, bitmap), nullptr);
  EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(dc))) << "a DC is no GDI object";
  ASSERT_TRUE(DeleteDC(dc));
  EXPECT_FALSE(DeleteDC(dc));
  // After deletion the DC handle is unknown, so caps read 0 and drawing fails.
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 0);
  EXPECT_FALSE(Rectangle(dc, 0, 0, 1, 1));
  EXPECT_FALSE(DeleteObject(nullptr));
}

TEST(BitmapTest, ABitmapLivesInOneDCAtATime) {
  Dib dib(4, 4, 24);
  HDC first = CreateCompatibleDC(nullptr);
  HDC second = CreateCompatibleDC(nullptr);
  // The first select returns the DC's previous bitmap, which is needed later to take dib.bitmap
  // back out.
  HGDIOBJ old = SelectObject(first, dib.bitmap);
  ASSERT_NE(old, nullptr);
  EXPECT_EQ(SelectObject(second, dib.bitmap), nullptr);
  EXPECT_FALSE(DeleteObject(dib.bitmap)) << "still selected";
  EXPECT_EQ(SelectObject(first, old), dib.bitmap);
  // Once dib.bitmap is out of the first DC, the second DC can take it.
  EXPECT_NE(SelectObject(second, dib.bitmap), nullptr);
  DeleteDC(second);
  DeleteDC(first);
}

TEST(BitmapTest, CompatibleBitmapsTakeTheDCsFormat) {
  HDC memory = CreateCompatibleDC(nullptr);
  HBITMAP mono = CreateCompatibleBitmap(memory, 20, 10);
  BITMAP bm{};
  GetObjectW(mono, sizeof bm, &bm);
  // 20 one-bit pixels pad to 4 bytes per row, and this bitmap exposes no pixel pointer.
  EXPECT_EQ(bm.bmBitsPixel, 1) << "a fresh memory DC holds a one-bit bitmap";
  EXPECT_EQ(bm.bmBits, nullptr);
  EXPECT_EQ(bm.bmWidthBytes, 4);

  HDC screen = GetDC(nullptr);
  HBITMAP colour = CreateCompatibleBitmap(screen, 20, 10);
  GetObjectW(colour, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 16);

  Dib gray(8, 8, 8, GrayRamp(256));
  HGDIOBJ old = SelectObject(memory, gray.bitmap);
  // With an 8-bit bitmap selected, a compatible bitmap takes its depth rather than one bit.
  HBITMAP like_gray = CreateCompatibleBitmap(memory, 2, 2);
  GetObjectW(like_gray, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 8);
  SelectObject(memory, old);
  for (HBITMAP b : {mono, colour, like_gray}) EXPECT_TRUE(DeleteObject(b));
  ReleaseDC(nullptr, screen);
  DeleteDC(memory);
}

TEST(BitmapTest, ScreenDeviceCaps) {
  HDC screen = GetDC(nullptr);
  ASSERT_NE(screen, nullptr);
  // The screen reports its fixed size, depth and 96 dpi, and a physical page size of 0.
  const std::pair<int, int> caps[] = {{HORZRES, 240}, {VERTRES, 320}, {BITSPIXEL, 16}, {PLANES, 1},
                                      {LOGPIXELSX, 96}, {LOGPIXELSY, 96}, {PHYSICALWIDTH, 0}, {PHYSICALHEIGHT, 0}};
  for (auto [index, value] : caps) EXPECT_EQ(GetDeviceCaps(screen, index), value) << index;
  RECT box;
  EXPECT_EQ(GetClipBox(screen, &box), SIMPLEREGION);
  EXPECT_EQ(box.right, 240);
  EXPECT_EQ(box.bottom, 320);
  EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
}

TEST(BitmapTest, SaveAndRestoreTheDrawingState) {
  Dib dib(4, 4, 24);
  MemoryDC dc(dib.bitmap);
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  SetTextColor(dc, RGB(1, 2, 3));
  // SaveDC returns the new depth of the saved-state stack, starting at 1.
  int level = SaveDC(dc);
  EXPECT_EQ(level, 1);
  HGDIOBJ black = SelectObject(dc, red);
  SetTextColor(dc, RGB(9, 9, 9));
  SetROP2(dc, R2_NOT);
  IntersectClipRect(dc, 0, 0, 1, 1);
  EXPECT_EQ(SaveDC(dc), 2);
  // -1 restores the latest save, which was taken after the red pen, text colour (9,9,9), R2_NOT
  // and the clip were set.
  EXPECT_TRUE(RestoreDC(dc, -1));
  EXPECT_EQ(GetTextColor(dc), RGB(9, 9, 9));
  // Restoring to level 1 brings back the state from before those changes and drops every later
  // save.
  EXPECT_TRUE(RestoreDC(dc, level));
  EXPECT_EQ(GetTextColor(dc), RGB(1, 2, 3));
  EXPECT_EQ(GetROP2(dc), R2_COPYPEN);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), black);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BITMAP), dib.bitmap);
  RECT box;
  GetClipBox(dc, &box);
  EXPECT_EQ(box.right, 4);
  EXPECT_FALSE(RestoreDC(dc, 1)) << "nothing saved any more";
  DeleteObject(red);
}

TEST(BitmapTest, ClippingLimitsDrawingAndTheClipBox) {
  Dib dib(10, -10, 24);
  MemoryDC dc(dib.bitmap);
  Fill(dc, RECT{0, 0, 10, 10}, RGB(255, 255, 255));
  EXPECT_EQ(IntersectClipRect(dc, 2, 3, 6, 8), SIMPLEREGION);
  RECT box;
  EXPECT_EQ(GetClipBox(dc, &box), SIMPLEREGION);
  EXPECT_EQ(box.left, 2);
  EXPECT_EQ(box.bottom, 8);
  Fill(dc, RECT{0, 0, 10, 10}, RGB(0, 0, 0));
  int black = 0;
  for (int y = 0; y < 10; ++y) {
    // Rows of 10 pixels x 3 bytes pad to 32 bytes; a black pixel has a zero blue byte, and only
    // the 4 x 5 clip area should be black.
    for (int x = 0; x < 10; ++x) black += dib.Bytes()[y * 32 + 3 * x] == 0;
  }
  EXPECT_EQ(black, 4 * 5);
  // A null region removes the clip; pixel (0,0), outside the old clip, kept the earlier white.
  SelectClipRgn(dc, nullptr);
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));
}

}  // namespace
}  // namespace ce::testing
