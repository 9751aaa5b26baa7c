/*
 * Makes the test pictures and writes them as PNG, JPEG, GIF, BMP and XBM bytes in memory. It uses
 * libpng, libjpeg and giflib for the first three and builds BMP and XBM by hand. Pictures are
 * row-major COLORREF arrays with red in the low byte. Palettes come from DistinctColours in order
 * of first appearance, and IndexOf maps each pixel back into that list. Library write callbacks
 * append to the Bytes reached through their user pointer. Expected gives the colour a pixel should
 * show once its alpha is blended over a background.
 */
#include "picture_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

namespace ce::imgdecmp::testing {
namespace {

// COLORREF keeps red in the low byte, then green, then blue.
uint8_t R(COLORREF c) { return static_cast<uint8_t>(c); }
uint8_t G(COLORREF c) { return static_cast<uint8_t>(c >> 8); }
uint8_t B(COLORREF c) { return static_cast<uint8_t>(c >> 16); }
constexpr COLORREF Rgb(int r, int g, int b) {
  return static_cast<COLORREF>(r | (g << 8) | (b << 16));
}

// Order of first appearance. ColourfulPicture yields 11 colours, with red first.
std::vector<COLORREF> DistinctColours(const TestPicture& p) {
  std::vector<COLORREF> colours;
  for (COLORREF c : p.pixels)
    if (std::find(colours.begin(), colours.end(), c) == colours.end()) colours.push_back(c);
  return colours;
}

int IndexOf(const std::vector<COLORREF>& colours, COLORREF c) {
  // Gives colours.size() for a colour not in the list; callers only look up colours taken from the
  // same picture.
  return static_cast<int>(std::find(colours.begin(), colours.end(), c) - colours.begin());
}

// A picture without an alpha list is fully opaque.
uint8_t AlphaAt(const TestPicture& p, size_t i) { return p.alpha.empty() ? 255 : p.alpha[i]; }

void PutLe(Bytes& b, size_t at, uint32_t v, int size) {
  for (int i = 0; i < size; ++i) b.at(at + static_cast<size_t>(i)) = static_cast<BYTE>(v >> (8 * i));
}
void AppendLe(Bytes& b, uint32_t v, int size) {
  for (int i = 0; i < size; ++i) b.push_back(static_cast<BYTE>(v >> (8 * i)));
}

void PngWrite(png_structp png, png_bytep data, size_t length) {
  auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}
// Nothing to flush, since every byte is already in the vector.
void PngFlush(png_structp) {}

int GifWrite(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  // Returning the full length tells giflib that everything was written.
  return length;
}

}  // namespace

TestPicture ColourfulPicture() {
  TestPicture p;
  p.width = 5;
  p.height = 3;
  // Row 0 holds red, green, blue, white and black; row 1 holds yellow, cyan, magenta and two mixed
  // colours.
  p.pixels = {
      Rgb(255, 0, 0),   Rgb(0, 255, 0),   Rgb(0, 0, 255),     Rgb(255, 255, 255), Rgb(0, 0, 0),
      Rgb(255, 255, 0), Rgb(0, 255, 255), Rgb(255, 0, 255),   Rgb(128, 128, 128), Rgb(64, 32, 16),
      Rgb(0, 0, 0),     Rgb(255, 255, 255), Rgb(10, 200, 90), Rgb(255, 255, 255), Rgb(255, 0, 0),
  };
  return p;
}

TestPicture BlackAndWhitePicture() {
  TestPicture p;
  p.width = 10;
  p.height = 3;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      p.pixels.push_back(((x * 7 + y * 3) % 5) < 2 ? Rgb(0, 0, 0) : Rgb(255, 255, 255));
  return p;
}

TestPicture FourGreysPicture() {
  TestPicture p;
  p.width = 6;
  p.height = 2;
  const int levels[4] = {0, 85, 170, 255};
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      // The levels cycle every 4 pixels, and row 1 starts 3 steps on: 255, 0, 85, 170, 255, 0.
      int v = levels[(x + y * 3) % 4];
      p.pixels.push_back(Rgb(v, v, v));
    }
  return p;
}

TestPicture TwoBlocksPicture() {
  TestPicture p;
  p.width = 16;
  p.height = 8;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) p.pixels.push_back(x < 8 ? Rgb(200, 40, 40) : Rgb(20, 60, 220));
  return p;
}

Bytes WritePng(const TestPicture& p, PngKind kind) {
  Bytes out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, &PngWrite, &PngFlush);
  std::vector<COLORREF> colours = DistinctColours(p);
  int colour_type = PNG_COLOR_TYPE_RGB;
  int depth = 8;
  int channels = 3;
  switch (kind) {
    case PngKind::RgbaWithAlpha: colour_type = PNG_COLOR_TYPE_RGB_ALPHA; channels = 4; break;
    case PngKind::Palette: colour_type = PNG_COLOR_TYPE_PALETTE; channels = 1; break;
    case PngKind::Grey1Bit: colour_type = PNG_COLOR_TYPE_GRAY; depth = 1; channels = 1; break;
    case PngKind::Rgb16Bit: depth = 16; break;
    // Rgb and Interlaced keep 8-bit RGB with 3 channels; interlacing is chosen only in
    // png_set_IHDR.
    default: break;
  }
  png_set_IHDR(png, info, static_cast<png_uint_32>(p.width), static_cast<png_uint_32>(p.height), depth,
               colour_type, kind == PngKind::Interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (kind == PngKind::Palette) {
    std::vector<png_color> palette;
    std::vector<png_byte> transparency;
    for (COLORREF c : colours) palette.push_back({R(c), G(c), B(c)});
    png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    if (!p.alpha.empty()) {
      // Palette entries start opaque; each pixel then sets its colour's entry, so the last pixel
      // of a colour decides that entry's alpha.
      transparency.assign(colours.size(), 255);
      for (size_t i = 0; i < p.pixels.size(); ++i)
        transparency[static_cast<size_t>(IndexOf(colours, p.pixels[i]))] = p.alpha[i];
      png_set_tRNS(png, info, transparency.data(), static_cast<int>(transparency.size()), nullptr);
    }
  }
  png_write_info(png, info);
  size_t row_bytes = png_get_rowbytes(png, info);
  // Rows start zeroed because 1-bit rows are built by OR-ing bits in.
  std::vector<std::vector<png_byte>> rows(static_cast<size_t>(p.height), std::vector<png_byte>(row_bytes, 0));
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      size_t i = static_cast<size_t>(y * p.width + x);
      COLORREF c = p.pixels[i];
      png_byte* row = rows[static_cast<size_t>(y)].data();
      const uint8_t rgba[4] = {R(c), G(c), B(c), AlphaAt(p, i)};
      if (kind == PngKind::Palette) {
        row[x] = static_cast<png_byte>(IndexOf(colours, c));
      } else if (kind == PngKind::Grey1Bit) {
        // Most significant bit first, so x = 0 sets 0x80; red of 128 or more becomes white.
        if (R(c) >= 128) row[x / 8] = static_cast<png_byte>(row[x / 8] | (0x80 >> (x % 8)));
      } else if (depth == 16) {
        // Both bytes of each 16-bit sample get the 8-bit value, so 255 becomes 0xFFFF. Each pixel
        // takes 6 bytes.
        for (int ch = 0; ch < 3; ++ch) row[x * 6 + ch * 2] = row[x * 6 + ch * 2 + 1] = rgba[ch];
      } else {
        for (int ch = 0; ch < channels; ++ch) row[x * channels + ch] = rgba[ch];
      }
    }
  std::vector<png_bytep> pointers;
  for (auto& row : rows) pointers.push_back(row.data());
  // png_write_image itself runs the Adam7 passes when the header asks for interlacing.
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

Bytes WriteJpeg(const TestPicture& p, bool greyscale, bool progressive) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* memory = nullptr;
  unsigned long size = 0;
  // libjpeg allocates the output memory here; it is copied out and freed with free below.
  jpeg_mem_dest(&info, &memory, &size);
  info.image_width = static_cast<JDIMENSION>(p.width);
  info.image_height = static_cast<JDIMENSION>(p.height);
  info.input_components = greyscale ? 1 : 3;
  info.in_color_space = greyscale ? JCS_GRAYSCALE : JCS_RGB;
  jpeg_set_defaults(&info);
  // TRUE limits quantisation tables to baseline values.
  jpeg_set_quality(&info, 100, TRUE);
  // 1 x 1 sampling for every component avoids chroma subsampling, so colours are not averaged
  // across pixels.
  for (int c = 0; c < info.num_components; ++c) info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
  if (progressive) jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  // Sized for three samples; a greyscale row uses only the first width bytes.
  std::vector<JSAMPLE> row(static_cast<size_t>(p.width) * 3);
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      COLORREF c = p.At(x, y);
      if (greyscale) {
        row[static_cast<size_t>(x)] = R(c);
      } else {
        row[static_cast<size_t>(x) * 3] = R(c);
        row[static_cast<size_t>(x) * 3 + 1] = G(c);
        row[static_cast<size_t>(x) * 3 + 2] = B(c);
      }
    }
    JSAMPROW pointer = row.data();
    jpeg_write_scanlines(&info, &pointer, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  Bytes out(memory, memory + size);
  free(memory);
  return out;
}

Bytes WriteGif(const TestPicture& p, GifKind kind) {
  Bytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, &GifWrite, &error);
  std::vector<COLORREF> colours = DistinctColours(p);
  int map_size = 2;
  while (map_size < static_cast<int>(colours.size())) map_size *= 2;
  std::vector<GifColorType> entries(static_cast<size_t>(map_size), GifColorType{0, 0, 0});
  for (size_t i = 0; i < colours.size(); ++i) entries[i] = {R(colours[i]), G(colours[i]), B(colours[i])};
  ColorMapObject* map = GifMakeMapObject(map_size, entries.data());
  // true asks giflib to mark the file as GIF89.
  EGifSetGifVersion(gif, true);
  bool offset = kind == GifKind::OffsetInLargerScreen;
  // Colour resolution 8, background index 0. The offset kind makes the screen 3 wider and 2 taller
  // than the image.
  EGifPutScreenDesc(gif, p.width + (offset ? 3 : 0), p.height + (offset ? 2 : 0), 8, 0, map);
  if (kind == GifKind::Transparent) {
    GraphicsControlBlock control{};
    // The colour of the first pixel becomes the transparent index.
    control.TransparentColor = IndexOf(colours, p.pixels[0]);
    GifByteType extension[4];
    size_t length = EGifGCBToExtension(&control, extension);
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension);
  }
  bool interlaced = kind == GifKind::Interlaced;
  // The offset kind places the image at (2,1) on the larger screen.
  EGifPutImageDesc(gif, offset ? 2 : 0, offset ? 1 : 0, p.width, p.height, interlaced, nullptr);
  std::vector<int> order;
  if (interlaced) {
    // GIF's four interlace passes. For height 3 the rows are written in the order 0, 2, 1; pass 1
    // starts at row 4 and gives none.
    const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
      for (int y = start[pass]; y < p.height; y += step[pass]) order.push_back(y);
  } else {
    for (int y = 0; y < p.height; ++y) order.push_back(y);
  }
  std::vector<GifPixelType> line(static_cast<size_t>(p.width));
  for (int y : order) {
    for (int x = 0; x < p.width; ++x) line[static_cast<size_t>(x)] = static_cast<GifPixelType>(IndexOf(colours, p.At(x, y)));
    EGifPutLine(gif, line.data(), p.width);
  }
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return out;
}

Bytes WriteBmp(const TestPicture& p, BmpKind kind) {
  int bits = 24;
  DWORD compression = 0;
  switch (kind) {
    case BmpKind::Bits1: bits = 1; break;
    case BmpKind::Bits2: bits = 2; break;
    case BmpKind::Bits4: bits = 4; break;
    // Packed8 is an 8-bit BMP without the 14-byte file header.
    case BmpKind::Bits8: case BmpKind::Packed8: bits = 8; break;
    case BmpKind::Bits16: bits = 16; break;
    case BmpKind::Bits16Fields565: bits = 16; compression = 3; break;
    case BmpKind::Bits32: bits = 32; break;
    // Compression 1 is RLE8, 2 is RLE4, and 3 is bit fields, whose masks follow the 40-byte
    // header.
    case BmpKind::Rle8: bits = 8; compression = 1; break;
    case BmpKind::Rle4: bits = 4; compression = 2; break;
    default: break;
  }
  std::vector<COLORREF> colours = DistinctColours(p);
  bool file = kind != BmpKind::Packed8;
  Bytes b(file ? 14 : 0, 0);
  size_t info_at = b.size();
  b.resize(b.size() + 40, 0);
  PutLe(b, info_at, 40, 4);
  PutLe(b, info_at + 4, static_cast<uint32_t>(p.width), 4);
  // A negative height marks rows as stored top-down.
  PutLe(b, info_at + 8, static_cast<uint32_t>(kind == BmpKind::Bits24TopDown ? -p.height : p.height), 4);
  PutLe(b, info_at + 12, 1, 2);
  PutLe(b, info_at + 14, static_cast<uint32_t>(bits), 2);
  PutLe(b, info_at + 16, compression, 4);
  if (compression == 3) {
    AppendLe(b, 0xF800, 4);
    AppendLe(b, 0x07E0, 4);
    AppendLe(b, 0x001F, 4);
  }
  if (bits <= 8) {
    // Entry count in the header; the palette follows as blue, green, red, 0 per colour.
    PutLe(b, info_at + 32, static_cast<uint32_t>(colours.size()), 4);
    for (COLORREF c : colours) {
      b.push_back(B(c));
      b.push_back(G(c));
      b.push_back(R(c));
      b.push_back(0);
    }
  }
  if (file) {
    b[0] = 'B';
    b[1] = 'M';
    // The pixel data offset is the size written so far, after headers, masks and palette.
    PutLe(b, 10, static_cast<uint32_t>(b.size()), 4);
  }
  // Bottom-up files store the picture's last row first.
  auto row_of = [&](int r) { return kind == BmpKind::Bits24TopDown ? r : p.height - 1 - r; };
  if (compression == 1 || compression == 2) {
    for (int r = 0; r < p.height; ++r) {
      int y = row_of(r);
      // Row 0 of RLE8 uses absolute mode: 0, a count, then the indices, padded to an even length.
      if (compression == 1 && r == 0) {  // one literal run, padded to a 16-bit word
        b.push_back(0);
        b.push_back(static_cast<BYTE>(p.width));
        for (int x = 0; x < p.width; ++x) b.push_back(static_cast<BYTE>(IndexOf(colours, p.At(x, y))));
        if (p.width % 2) b.push_back(0);
      } else {
        for (int x = 0; x < p.width;) {
          int index = IndexOf(colours, p.At(x, y));
          int run = 1;
          while (x + run < p.width && IndexOf(colours, p.At(x + run, y)) == index) ++run;
          b.push_back(static_cast<BYTE>(run));
          // An encoded run is a count and a value. RLE4 puts the index in both nibbles, so the run
          // repeats a single colour.
          b.push_back(static_cast<BYTE>(compression == 1 ? index : (index << 4) | index));
          x += run;
        }
      }
      // 0, 0 ends each line; after all rows, 0, 1 ends the bitmap.
      b.push_back(0);
      b.push_back(0);
    }
    b.push_back(0);
    b.push_back(1);
  } else {
    // Rows are rounded up to 4 bytes: 5 pixels at 24 bits is 120 bits, giving 16 bytes.
    size_t stride = ((static_cast<size_t>(p.width) * static_cast<size_t>(bits) + 31) / 32) * 4;
    for (int r = 0; r < p.height; ++r) {
      int y = row_of(r);
      Bytes row(stride, 0);
      for (int x = 0; x < p.width; ++x) {
        COLORREF c = p.At(x, y);
        size_t bit = static_cast<size_t>(x) * static_cast<size_t>(bits);
        BYTE* at = row.data() + bit / 8;
        if (bits <= 8) {
          // Indices are packed from the high bits. At 4 bits, x = 1 starts at bit 4, so the shift
          // is 8 - 4 - 4 = 0, which is the low nibble.
          at[0] = static_cast<BYTE>(at[0] | (IndexOf(colours, c) << (8 - bits - static_cast<int>(bit % 8))));
        } else if (bits == 16) {
          // Bit fields use 5-6-5 to match the masks above; the plain 16-bit form is 5-5-5.
          uint32_t v = compression == 3 ? ((R(c) >> 3) << 11) | ((G(c) >> 2) << 5) | (B(c) >> 3)
                                        : ((R(c) >> 3) << 10) | ((G(c) >> 3) << 5) | (B(c) >> 3);
          at[0] = static_cast<BYTE>(v);
          at[1] = static_cast<BYTE>(v >> 8);
        } else {
          // 24- and 32-bit pixels are stored blue, green, red; the fourth byte of 32-bit pixels
          // stays 0.
          at[0] = B(c);
          at[1] = G(c);
          at[2] = R(c);
        }
      }
      b.insert(b.end(), row.begin(), row.end());
    }
  }
  // The file size is written last, once every byte is in place.
  if (file) PutLe(b, 2, static_cast<uint32_t>(b.size()), 4);
  return b;
}

std::string WriteXbm(const TestPicture& p, XbmKind kind) {
  int per_value = kind == XbmKind::Words ? 16 : 8;
  int per_row = (p.width + per_value - 1) / per_value;
  std::string text = "/* made by the tests */\n#define test_width " + std::to_string(p.width) +
                     "\n#define test_height " + std::to_string(p.height) + "\nstatic " +
                     (kind == XbmKind::Words ? "unsigned short" : "unsigned char") + " test_bits[] = {\n";
  for (int y = 0; y < p.height; ++y)
    for (int v = 0; v < per_row; ++v) {
      unsigned value = 0;
      for (int bit = 0; bit < per_value && v * per_value + bit < p.width; ++bit)
        if (R(p.At(v * per_value + bit, y)) < 128) value |= 1u << bit;
      char number[16];
      std::snprintf(number, sizeof number, kind == XbmKind::Words ? "0x%04x" : "0x%02x", value);
      // A comma follows every value except the last.
      text += std::string(" ") + number + ((y == p.height - 1 && v == per_row - 1) ? "" : ",");
    }
  text += "};\n";
  return text;
}

COLORREF Expected(const TestPicture& p, int x, int y, COLORREF background) {
  size_t i = static_cast<size_t>(y * p.width + x);
  COLORREF c = p.pixels[i];
  int a = AlphaAt(p, i);
  // Alpha blend with rounding: 255 at alpha 128 over 0 gives (32640 + 127) / 255 = 128.
  auto mix = [a](int v, int under) { return (v * a + under * (255 - a) + 127) / 255; };
  return Rgb(mix(R(c), R(background)), mix(G(c), G(background)), mix(B(c), B(background)));
}

}  // namespace ce::imgdecmp::testing
