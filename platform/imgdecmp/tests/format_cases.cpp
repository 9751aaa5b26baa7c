/*
 * Builds the table of format cases and the channel helpers used to compare results. FormatCases
 * makes each test picture once and captures it by value in each case's writer, so write() produces
 * fresh bytes on every call. Quantized predicts what a channel reads back as after being stored in
 * fewer bits.
 */
#include "format_cases.h"

#include "ce/gdi.h"

namespace ce::imgdecmp::testing {

// i is 0 for red, 1 for green and 2 for blue.
int Channel(COLORREF c, int i) { return static_cast<int>((c >> (8 * i)) & 0xFF); }

int Quantized(int value, int bits) {
  if (bits == 8) return value;
  int max = (1 << bits) - 1;
  // Keeps the top `bits` bits and rescales them to 0..255 with rounding. For 200 in 5 bits: 200 >>
  // 3 = 25, and (25 * 255 + 15) / 31 = 206.
  return ((value >> (8 - bits)) * 255 + max / 2) / max;
}

namespace {
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

}  // namespace

std::vector<FormatCase> FormatCases() {
  TestPicture colourful = ColourfulPicture();
  TestPicture black_white = BlackAndWhitePicture();
  TestPicture greys = FourGreysPicture();
  TestPicture blocks = TwoBlocksPicture();
  TestPicture grey_blocks = blocks;
  // Copies red into all three channels, giving 200 and 20 greys that a one-component JPEG can hold
  // exactly before compression.
  for (COLORREF& c : grey_blocks.pixels) c = RGB(GetRValue(c), GetRValue(c), GetRValue(c));
  // Fields in FormatCase order: name, writer, expected picture, then tolerance, channel bits and
  // unneeded tail. JPEG gets a tolerance, 16-bit BMPs get 5- or 6-bit channels, and GIF and XBM
  // get a tail.
  std::vector<FormatCase> cases = {
      {"png rgb", [=] { return WritePng(colourful, PngKind::Rgb); }, colourful},
      {"png palette", [=] { return WritePng(colourful, PngKind::Palette); }, colourful},
      {"png 1-bit grey", [=] { return WritePng(black_white, PngKind::Grey1Bit); }, black_white},
      {"png interlaced", [=] { return WritePng(colourful, PngKind::Interlaced); }, colourful},
      {"png 16 bits", [=] { return WritePng(colourful, PngKind::Rgb16Bit); }, colourful},
      {"jpeg", [=] { return WriteJpeg(blocks); }, blocks, 2},
      {"jpeg progressive", [=] { return WriteJpeg(blocks, false, true); }, blocks, 2},
      {"jpeg grey", [=] { return WriteJpeg(grey_blocks, true); }, grey_blocks, 1},
      {"gif", [=] { return WriteGif(colourful, GifKind::Plain); }, colourful, 0, {8, 8, 8}, 1},
      {"gif interlaced", [=] { return WriteGif(colourful, GifKind::Interlaced); }, colourful, 0, {8, 8, 8}, 1},
      {"bmp 1 bit", [=] { return WriteBmp(black_white, BmpKind::Bits1); }, black_white},
      {"2bp (bmp of 2 bits)", [=] { return WriteBmp(greys, BmpKind::Bits2); }, greys},
      {"bmp 4 bits", [=] { return WriteBmp(colourful, BmpKind::Bits4); }, colourful},
      {"bmp 8 bits", [=] { return WriteBmp(colourful, BmpKind::Bits8); }, colourful},
      {"bmp 16 bits", [=] { return WriteBmp(colourful, BmpKind::Bits16); }, colourful, 0, {5, 5, 5}},
      {"bmp 16 bits 5-6-5", [=] { return WriteBmp(colourful, BmpKind::Bits16Fields565); }, colourful, 0, {5, 6, 5}},
      {"bmp 24 bits", [=] { return WriteBmp(colourful, BmpKind::Bits24); }, colourful},
      {"bmp 24 bits top-down", [=] { return WriteBmp(colourful, BmpKind::Bits24TopDown); }, colourful},
      {"bmp 32 bits", [=] { return WriteBmp(colourful, BmpKind::Bits32); }, colourful},
      {"bmp rle8", [=] { return WriteBmp(colourful, BmpKind::Rle8); }, colourful},
      {"bmp rle4", [=] { return WriteBmp(colourful, BmpKind::Rle4); }, colourful},
      {"xbm", [=] { return Text(WriteXbm(black_white, XbmKind::Bytes)); }, black_white, 0, {8, 8, 8}, 2},
      {"xbm of 16-bit words", [=] { return Text(WriteXbm(black_white, XbmKind::Words)); }, black_white, 0, {8, 8, 8}, 2},
  };
  return cases;
}

}  // namespace ce::imgdecmp::testing
