// Every format the decompressor reads, decoded from small written pictures, pixel by pixel.
#include <gtest/gtest.h>

#include <cstdlib>

#include "decompress_fixture.h"
#include "format_cases.h"

namespace ce::imgdecmp::testing {
namespace {

// Each channel is compared with the expected value quantized to the case's channel bits, within
// the case's tolerance.
void ExpectPixels(HBITMAP bitmap, const FormatCase& c) {
  for (int y = 0; y < c.picture.height; ++y)
    for (int x = 0; x < c.picture.width; ++x) {
      COLORREF want = Expected(c.picture, x, y);
      COLORREF got = PixelOf(bitmap, x, y);
      for (int i = 0; i < 3; ++i) {
        int expected = Quantized(Channel(want, i), c.channel_bits[i]);
        EXPECT_LE(std::abs(Channel(got, i) - expected), c.tolerance)
            << "pixel " << x << "," << y << " channel " << i << ": got " << std::hex << got << " want " << want;
      }
    }
}

// With default options, each format must give a 24-bit bitmap of the picture's own size.
TEST(DecodeTest, EachFormatGivesItsPixels) {
  for (const FormatCase& c : FormatCases()) {
    SCOPED_TRACE(c.name);
    Bytes bytes = c.write();
    Decompressed d = Decompress(bytes);
    ASSERT_EQ(d.status, S_OK);
    ASSERT_NE(d.bitmap, nullptr);
    SIZE size = BitmapSize(d.bitmap);
    EXPECT_EQ(size.cx, c.picture.width);
    EXPECT_EQ(size.cy, c.picture.height);
    EXPECT_EQ(BitmapDepth(d.bitmap), 24);
    ExpectPixels(d.bitmap, c);
  }
}

// Whatever the buffer's size, from one byte to all of the picture at once.
TEST(DecodeTest, BufferSizeDoesNotMatter) {
  for (const FormatCase& c : FormatCases()) {
    SCOPED_TRACE(c.name);
    Bytes bytes = c.write();
    // A one-byte buffer makes every read cross a refill, 5120 splits the data into chunks, and the
    // full size delivers everything at once.
    for (DWORD size : {DWORD{1}, DWORD{5120}, static_cast<DWORD>(bytes.size())}) {
      SCOPED_TRACE(size);
      DecompressOptions options;
      options.buffer_size = size;
      Decompressed d = Decompress(bytes, options);
      ASSERT_EQ(d.status, S_OK);
      ExpectPixels(d.bitmap, c);
    }
  }
}

TEST(DecodeTest, TransparentPixelsBecomeWhiteOrTheOverride) {
  TestPicture picture = ColourfulPicture();
  TestPicture with_alpha = picture;
  with_alpha.alpha.assign(picture.pixels.size(), 255);
  with_alpha.alpha[0] = 0;    // fully transparent
  with_alpha.alpha[1] = 128;  // half
  TestPicture palette_alpha = picture;
  palette_alpha.alpha.assign(picture.pixels.size(), 255);
  // Every pixel sharing the first pixel's colour is made transparent, which is what a single
  // marked palette index can express.
  for (size_t i = 0; i < picture.pixels.size(); ++i)
    if (picture.pixels[i] == picture.pixels[0]) palette_alpha.alpha[i] = 0;
  struct Case {
    const char* name;
    Bytes bytes;
    TestPicture picture;
  } cases[] = {
      {"png alpha", WritePng(with_alpha, PngKind::RgbaWithAlpha), with_alpha},
      {"png palette transparency", WritePng(palette_alpha, PngKind::Palette), palette_alpha},
      {"gif transparent index", WriteGif(picture, GifKind::Transparent), palette_alpha},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (COLORREF override_colour : {COLORREF{0xFFFFFFFF}, RGB(0, 0, 200)}) {
      DecompressOptions options;
      options.transparent_override = override_colour;
      // 0xFFFFFFFF means no override, so transparent pixels are expected to come out white.
      COLORREF background = override_colour == 0xFFFFFFFF ? RGB(255, 255, 255) : override_colour;
      Decompressed d = Decompress(c.bytes, options);
      ASSERT_EQ(d.status, S_OK);
      for (int y = 0; y < c.picture.height; ++y)
        for (int x = 0; x < c.picture.width; ++x)
          EXPECT_EQ(PixelOf(d.bitmap, x, y), Expected(c.picture, x, y, background)) << x << "," << y;
    }
  }
}

// A GIF's logical screen may be larger than its image: the rest is background.
TEST(DecodeTest, GifImageSitsAtItsPlaceOnTheScreen) {
  TestPicture picture = ColourfulPicture();
  Decompressed d = Decompress(WriteGif(picture, GifKind::OffsetInLargerScreen));
  ASSERT_EQ(d.status, S_OK);
  SIZE size = BitmapSize(d.bitmap);
  EXPECT_EQ(size.cx, picture.width + 3);
  EXPECT_EQ(size.cy, picture.height + 2);
  // The corner outside the placed image must be white background; the image itself is expected 2
  // columns right and 1 row down.
  EXPECT_EQ(PixelOf(d.bitmap, 0, 0), RGB(255, 255, 255));
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) EXPECT_EQ(PixelOf(d.bitmap, x + 2, y + 1), picture.At(x, y));
}

}  // namespace
}  // namespace ce::imgdecmp::testing
