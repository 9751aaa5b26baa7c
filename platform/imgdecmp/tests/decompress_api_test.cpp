// The decompressor's record and callbacks as programs use them, its output depths, scaling
// and limits, its render object, and how programs find it.
#include <gtest/gtest.h>

#include <cstring>

#include "ce/modules.h"
#include "decompress_fixture.h"

namespace ce::imgdecmp::testing {
namespace {

// A 5 x 3 picture as a 24-bit BMP. The header is 14 + 40 bytes, and each row is rounded up to 16
// bytes, so the file is 54 + 3 * 16 = 102 bytes. That fits the 256-byte buffer below and takes
// many 7-byte chunks through the fixture.
Bytes SmallBmp() { return WriteBmp(ColourfulPicture(), BmpKind::Bits24); }

TEST(DecompressApiTest, ProgramsFindItByOrdinalAndName) {
  HMODULE module = LoadLibraryW(u"IMGDECMP.DLL");
  ASSERT_NE(module, nullptr);
  // MAKEINTRESOURCEW(1) looks the export up by ordinal rather than by name; both lookups must land
  // on the function the test itself links against.
  EXPECT_EQ(reinterpret_cast<void*>(GetProcAddressW(module, MAKEINTRESOURCEW(1))),
            reinterpret_cast<void*>(&DecompressImageIndirect));
  EXPECT_EQ(reinterpret_cast<void*>(GetProcAddressW(module, u"DecompressImageIndirect")),
            reinterpret_cast<void*>(&DecompressImageIndirect));
  FreeLibrary(module);
}

TEST(DecompressApiTest, BadRecordsAreRefused) {
  Bytes bytes = SmallBmp();
  BYTE buffer[256] = {};
  HBITMAP bitmap = nullptr;
  // Builds a record that passes every check, so each case below spoils exactly one field and a
  // pass would show which check let bad input through.
  auto good = [&] {
    DECOMPRESSIMAGEINFO info{};
    info.dwSize = DECOMPRESSIMAGEINFO_HANDHELD_SIZE;
    info.pbBuffer = buffer;
    info.dwBufferMax = sizeof buffer;
    info.phBM = &bitmap;
    info.iBitDepth = 16;
    info.iScale = 100;
    // The largest int, so the size limits never shrink the picture.
    info.iMaxWidth = info.iMaxHeight = 0x7FFFFFFF;
    info.crTransparentOverride = 0xFFFFFFFF;
    return info;
  };
  struct Case {
    const char* name;
    // A captureless lambda converts to this plain function pointer.
    void (*spoil)(DECOMPRESSIMAGEINFO&);
  } cases[] = {
      {"size 0", [](DECOMPRESSIMAGEINFO& i) { i.dwSize = 0; }},
      {"size 59", [](DECOMPRESSIMAGEINFO& i) { i.dwSize = 59; }},
      {"3 bits per pixel", [](DECOMPRESSIMAGEINFO& i) { i.iBitDepth = 3; }},
      {"0 bits per pixel", [](DECOMPRESSIMAGEINFO& i) { i.iBitDepth = 0; }},
      {"scale 0", [](DECOMPRESSIMAGEINFO& i) { i.iScale = 0; }},
      {"largest width 0", [](DECOMPRESSIMAGEINFO& i) { i.iMaxWidth = 0; }},
      {"largest height negative", [](DECOMPRESSIMAGEINFO& i) { i.iMaxHeight = -5; }},
      {"more bytes in the buffer than it holds", [](DECOMPRESSIMAGEINFO& i) { i.dwBufferCurrent = i.dwBufferMax + 1; }},
      {"bytes but no buffer", [](DECOMPRESSIMAGEINFO& i) { i.pbBuffer = nullptr; i.dwBufferCurrent = 4; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DECOMPRESSIMAGEINFO info = good();
    c.spoil(info);
    EXPECT_EQ(DecompressImageIndirect(&info), E_INVALIDARG);
    // bitmap is shared by every case and never reset, so a refusal that still wrote through phBM
    // would also fail every later case.
    EXPECT_EQ(bitmap, nullptr);
  }
  EXPECT_EQ(DecompressImageIndirect(nullptr), E_INVALIDARG);
  // The native size is as good as the handheld's.
  DECOMPRESSIMAGEINFO native = good();
  native.dwSize = sizeof(DECOMPRESSIMAGEINFO);
  // Only now are picture bytes copied in; every spoiled record above had dwBufferCurrent 0, so
  // each was refused on its fields alone.
  ASSERT_LE(bytes.size(), sizeof buffer);
  std::memcpy(buffer, bytes.data(), bytes.size());
  native.dwBufferCurrent = static_cast<DWORD>(bytes.size());
  // pfnGetData is left null here, so the whole picture has to be in the buffer when the call
  // starts.
  EXPECT_EQ(DecompressImageIndirect(&native), S_OK);
  ASSERT_NE(bitmap, nullptr);
  // The caller owns the bitmap written through phBM and has to delete it.
  DeleteObject(bitmap);
}

TEST(DecompressApiTest, DataIsAskedForUntilItEndsAndNeverAfter) {
  // With the default 7-byte buffer, the 102-byte BMP gives 7 bytes up front and the other 95 in at
  // most 14 calls. More than 5 calls shows the reader really streams.
  Decompressed d = Decompress(SmallBmp());
  ASSERT_EQ(d.status, S_OK);
  EXPECT_GT(d.data_calls, 5);
  // Counted only after a call has already answered 0 bytes.
  EXPECT_EQ(d.data_calls_after_end, 0);
  // One progress report per chunk plus the final one, so there are at least as many progress calls
  // as data calls.
  EXPECT_GE(d.progress_calls, d.data_calls);  // once per chunk, and at the end
  EXPECT_EQ(d.complete_calls, 1);
  // phBM must already hold the bitmap when completion is reported, since a program may use it from
  // the progress callback.
  EXPECT_TRUE(d.bitmap_stored_before_complete);
}

// A picture is read only as far as it goes: what follows it in the stream is never fetched.
TEST(DecompressApiTest, OnlyWhatThePictureNeedsIsRead) {
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"bmp", SmallBmp()},
      {"png", WritePng(ColourfulPicture(), PngKind::Rgb)},
      {"jpeg", WriteJpeg(TwoBlocksPicture())},
      {"gif", WriteGif(ColourfulPicture(), GifKind::Plain)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes padded = c.bytes;
    // A megabyte of filler after the picture. A reader that fetched until the data ran out would
    // far exceed the bound below.
    padded.resize(padded.size() + 1024 * 1024, 0xAB);
    DecompressOptions options;
    options.buffer_size = 512;
    Decompressed d = Decompress(padded, options);
    ASSERT_EQ(d.status, S_OK);
    // bytes_given includes the first 512 bytes the fixture preloads. For the 102-byte BMP the
    // bound is 102 + 8192 + 512 = 8806 bytes.
    EXPECT_LE(d.bytes_given, c.bytes.size() + 2 * 4096 + options.buffer_size);
  }
}

TEST(DecompressApiTest, OutputComesAtTheAskedDepth) {
  // Colours every depth keeps exactly: black and white everywhere, primaries from 4 bits on.
  TestPicture picture = ColourfulPicture();
  struct Probe {
    int x, y;
    int from_depth;
  } probes[] = {{3, 0, 1}, {4, 0, 1}, {0, 0, 4}, {1, 0, 4}, {2, 0, 4}, {0, 1, 4}, {1, 1, 4}, {2, 1, 4}};
  for (int depth : {1, 2, 4, 8, 16, 24, 32}) {
    SCOPED_TRACE(depth);
    DecompressOptions options;
    options.bit_depth = depth;
    Decompressed d = Decompress(WritePng(picture, PngKind::Rgb), options);
    ASSERT_EQ(d.status, S_OK);
    EXPECT_EQ(BitmapDepth(d.bitmap), depth);
    for (const Probe& p : probes) {
      // Lower depths cannot hold these colours, so the probe is skipped.
      if (depth < p.from_depth) continue;
      COLORREF want = picture.At(p.x, p.y);
      COLORREF got = PixelOf(d.bitmap, p.x, p.y);
      for (int i = 0; i < 3; ++i) {
        // Byte i of a COLORREF: 0 is red, 1 green, 2 blue.
        int w = static_cast<int>((want >> (8 * i)) & 0xFF), g = static_cast<int>((got >> (8 * i)) & 0xFF);
        // At 16 bits a channel keeps only 5 bits, so 255 can come back as 248, off by 7. Every
        // other depth must match exactly.
        EXPECT_LE(std::abs(w - g), depth == 16 ? 7 : 0) << p.x << "," << p.y;
      }
    }
  }
  // Greys at 2 bits: the four levels of the handheld's grey screens.
  DecompressOptions two_bits;
  two_bits.bit_depth = 2;
  TestPicture greys = FourGreysPicture();
  // The four greys 0, 85, 170 and 255 must survive a 2-bit round trip unchanged.
  Decompressed d = Decompress(WriteBmp(greys, BmpKind::Bits2), two_bits);
  ASSERT_EQ(d.status, S_OK);
  for (int y = 0; y < greys.height; ++y)
    for (int x = 0; x < greys.width; ++x) EXPECT_EQ(PixelOf(d.bitmap, x, y), greys.At(x, y));
}

TEST(DecompressApiTest, ScaleAndLargestSize) {
  TestPicture picture = ColourfulPicture();  // 5 x 3
  struct Case {
    int scale, max_width, max_height;
    // Expected output size. At 40%, 5 x 3 gives 2 x 1.2, which comes out 2 x 1. At 1% every side
    // still keeps at least one pixel. At 200% within a height of 3, 10 x 6 is brought back to 5 x
    // 3.
    LONG width, height;
  } cases[] = {
      {100, 0x7FFFFFFF, 0x7FFFFFFF, 5, 3},
      {200, 0x7FFFFFFF, 0x7FFFFFFF, 10, 6},
      {40, 0x7FFFFFFF, 0x7FFFFFFF, 2, 1},
      {1, 0x7FFFFFFF, 0x7FFFFFFF, 1, 1},
      {100, 4, 0x7FFFFFFF, 4, 2},   // the shape stays: 3 * 4 / 5
      {200, 0x7FFFFFFF, 3, 5, 3},
      {100, 5, 3, 5, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.scale << "% within " << c.max_width << " x " << c.max_height);
    DecompressOptions options;
    options.scale = c.scale;
    options.max_width = c.max_width;
    options.max_height = c.max_height;
    Decompressed d = Decompress(WriteBmp(picture, BmpKind::Bits24), options);
    ASSERT_EQ(d.status, S_OK);
    SIZE size = BitmapSize(d.bitmap);
    EXPECT_EQ(size.cx, c.width);
    EXPECT_EQ(size.cy, c.height);
  }
  DecompressOptions doubled;
  doubled.scale = 200;
  Decompressed d = Decompress(WriteBmp(picture, BmpKind::Bits24), doubled);
  // At 200% each source pixel becomes a 2 x 2 block, so output (x, y) shows source (x/2, y/2).
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 10; ++x) EXPECT_EQ(PixelOf(d.bitmap, x, y), picture.At(x / 2, y / 2)) << x << "," << y;
}

TEST(DecompressApiTest, RenderObjectHandsOverTheBitmap) {
  DecompressOptions options;
  options.want_render = true;
  Decompressed d = Decompress(SmallBmp(), options);
  ASSERT_EQ(d.status, S_OK);
  ASSERT_NE(d.render, nullptr);
  HBITMAP handed = nullptr;
  // The render object must hand back the same bitmap that was written through phBM. d still owns
  // both and frees them in its destructor.
  EXPECT_EQ(d.render->GetBitmap(&handed, TRUE), S_OK);
  EXPECT_EQ(handed, d.bitmap);
  SIZE original{};
  EXPECT_EQ(d.render->GetOrigSize(&original), S_OK);
  EXPECT_EQ(original.cx, 5);
  EXPECT_EQ(original.cy, 3);

  HDC dc = CreateCompatibleDC(nullptr);
  BITMAPINFO info{};
  // A negative height makes a top-down 10 x 6 DIB to draw into.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 10, -6, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP target = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, target);
  RECT all{0, 0, 10, 6};
  EXPECT_EQ(d.render->Draw(dc, &all), S_OK);
  // Drawing the 5 x 3 picture into the 10 x 6 rectangle doubles it, so target (5,0) shows source
  // (2,0).
  EXPECT_EQ(GetPixel(dc, 5, 0), ColourfulPicture().At(2, 0));
  SelectObject(dc, old);
  DeleteObject(target);
  DeleteDC(dc);
}

// Without a bitmap field the render object owns the bitmap and deletes it with itself.
TEST(DecompressApiTest, RenderObjectAloneOwnsItsBitmap) {
  // phBM is left null here; only ppImageRender receives a result.
  Bytes bytes = SmallBmp();
  IImageRender* render = nullptr;
  DECOMPRESSIMAGEINFO info{};
  info.dwSize = DECOMPRESSIMAGEINFO_HANDHELD_SIZE;
  info.pbBuffer = bytes.data();
  // The whole picture sits in the buffer and no data callback is set.
  info.dwBufferMax = info.dwBufferCurrent = static_cast<DWORD>(bytes.size());
  info.ppImageRender = &render;
  info.iBitDepth = 16;
  info.iScale = 100;
  info.iMaxWidth = info.iMaxHeight = 0x7FFFFFFF;
  info.crTransparentOverride = 0xFFFFFFFF;
  ASSERT_EQ(DecompressImageIndirect(&info), S_OK);
  ASSERT_NE(render, nullptr);
  HBITMAP bitmap = nullptr;
  // GetBitmap is passed FALSE here, and the bitmap must still be a live GDI object afterwards.
  EXPECT_EQ(render->GetBitmap(&bitmap, FALSE), S_OK);
  EXPECT_EQ(GetObjectType(bitmap), static_cast<DWORD>(OBJ_BITMAP));
  render->Release();
  // After Release the handle no longer names any GDI object, so the render object deleted it along
  // with itself.
  EXPECT_EQ(GetObjectType(bitmap), 0u);
}

}  // namespace
}  // namespace ce::imgdecmp::testing
