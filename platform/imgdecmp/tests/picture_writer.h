// Writes small test pictures in every format the decompressor reads, from a grid of colours,
// so that the tests know each pixel they expect. PNG, JPEG and GIF go through the libraries'
// writers; BMP and XBM are put together byte by byte.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ce/types.h"

namespace ce::imgdecmp::testing {

// Colours as COLORREF (0x00BBGGRR); alpha 0..255 beside them (255: opaque).
struct TestPicture {
  int width = 0;
  int height = 0;
  std::vector<COLORREF> pixels;  // top-down
  std::vector<uint8_t> alpha;    // empty: all opaque

  COLORREF At(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

using Bytes = std::vector<BYTE>;

// 5 x 3 pixels of eleven different colours.
TestPicture ColourfulPicture();
// 10 x 3, black and white only.
TestPicture BlackAndWhitePicture();
// 6 x 2, the four greys of 2-bit pictures (0, 85, 170, 255).
TestPicture FourGreysPicture();
// 16 x 8: two uniform 8 x 8 blocks (JPEG keeps them exact up to rounding).
TestPicture TwoBlocksPicture();

enum class PngKind { Rgb, RgbaWithAlpha, Palette, Grey1Bit, Interlaced, Rgb16Bit };
Bytes WritePng(const TestPicture& picture, PngKind kind);

Bytes WriteJpeg(const TestPicture& picture, bool greyscale = false, bool progressive = false);

enum class GifKind { Plain, Interlaced, Transparent /* colour of pixel (0,0) */, OffsetInLargerScreen };
Bytes WriteGif(const TestPicture& picture, GifKind kind);

enum class BmpKind {
  Bits1, Bits2, Bits4, Bits8, Bits16, Bits16Fields565, Bits24, Bits24TopDown, Bits32, Rle8, Rle4,
  Packed8  // a bitmap resource: no file header
};
Bytes WriteBmp(const TestPicture& picture, BmpKind kind);

enum class XbmKind { Bytes, Words };
std::string WriteXbm(const TestPicture& picture, XbmKind kind);

// What a decoder that lays the picture over `background` should show at (x, y).
COLORREF Expected(const TestPicture& picture, int x, int y, COLORREF background = 0xFFFFFF);

}  // namespace ce::imgdecmp::testing
