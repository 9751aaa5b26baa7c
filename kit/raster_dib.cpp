// CreateRasterDib: the header and colour table are ours, so every raster bitmap has the same
// predictable table whatever the platform would pick.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "kit/raster_build.h"
#include "kit/system_colour_table.h"

namespace kit::raster_detail {
namespace {

// Takes red, green, blue in reading order and stores them in RGBQUAD's blue, green, red, reserved
// order, so the tables below read as RGB triples.
constexpr RGBQUAD Entry(BYTE red, BYTE green, BYTE blue) { return RGBQUAD{blue, green, red, 0}; }

constexpr RGBQUAD kWhite = Entry(255, 255, 255);
constexpr RGBQUAD kBlack = Entry(0, 0, 0);

// Entry 0 is white and entry 15 black, so a freshly zero-filled 4-bit bitmap from MakeRasterDib
// shows white.
constexpr RGBQUAD kFourBitTable[16] = {
    kWhite,                Entry(0, 255, 255), Entry(255, 0, 255), Entry(0, 0, 255),
    Entry(192, 192, 192),  Entry(128, 128, 128), Entry(0, 128, 128), Entry(128, 0, 128),
    Entry(0, 0, 128),      Entry(255, 255, 0), Entry(0, 255, 0),   Entry(128, 128, 0),
    Entry(0, 128, 0),      Entry(255, 0, 0),   Entry(128, 0, 0),   kBlack};

// Runs from black at index 0 to white at index 3, so a zero-filled 2-bit bitmap shows black,
// unlike the 1- and 4-bit tables.
constexpr RGBQUAD kTwoBitTable[4] = {kBlack, Entry(128, 128, 128), Entry(192, 192, 192), kWhite};

// With BI_BITFIELDS the three DWORD masks sit right after the header, so they overwrite the first
// three colour entries (12 bytes).
void WriteMasks(RasterDibInfo& block, DWORD red, DWORD green, DWORD blue) {
  const DWORD masks[3] = {red, green, blue};
  std::memcpy(block.colours, masks, sizeof masks);
}

// FillRasterHeader maps every gray request to 1 or 8 bits, so the first branch takes every gray
// request. Everything else gets a fixed table or masks.
void FillColourTable(WORD bits, Gray gray, RasterDibInfo& block) {
  if (gray == Gray::Yes && (bits == 1 || bits == 8)) {
    const int n = 1 << bits;
    for (int i = 0; i < n; ++i) {
      // Spreads the levels evenly from 0 to 255: 1 bit gives 0 and 255; 8 bits gives level i for
      // entry i, e.g. 255 * 128 / 255 = 128.
      const BYTE level = static_cast<BYTE>(255 * i / (n - 1));
      block.colours[i] = Entry(level, level, level);
    }
    return;
  }
  switch (bits) {
    case 1:
      // Without gray, 1 bit puts white at index 0 and black at 1, the reverse of the gray ramp.
      block.colours[0] = kWhite;
      block.colours[1] = kBlack;
      break;
    case 2: std::memcpy(block.colours, kTwoBitTable, sizeof kTwoBitTable); break;
    case 4: std::memcpy(block.colours, kFourBitTable, sizeof kFourBitTable); break;
    // Copies all 1024 bytes of the fixed system table, filling the colour area completely.
    case 8: std::memcpy(block.colours, SystemColourTable(), 256 * sizeof(RGBQUAD)); break;
    // 16 bits uses 5-6-5 red, green and blue masks; 32 bits uses one byte each in the low three
    // bytes.
    case 16: WriteMasks(block, 0xF800, 0x07E0, 0x001F); break;
    case 32: WriteMasks(block, 0xFF0000, 0x00FF00, 0x0000FF); break;
    default: break;  // 24 bits and formats the platform will refuse: no table
  }
}

}  // namespace

// Two function-local statics, zero before first use. Each holds its build's last header until that
// build's next call, which lets CreateRasterDib hand out a pointer to it.
RasterDibInfo& HeaderBlock(RasterBuild build) {
  static RasterDibInfo application_block;
  static RasterDibInfo applet_block;
  return build == RasterBuild::Application ? application_block : applet_block;
}

bool FillRasterHeader(RasterBuild build, HDC dc, int width, int height, BYTE planes, BYTE bits_per_pixel,
                      Gray gray, RasterDibInfo& block) {
  // Clearing first leaves every field and colour entry that is not written below at zero, e.g. the
  // whole table for 24 bits.
  std::memset(&block, 0, sizeof block);
  BITMAPINFOHEADER& h = block.header;
  // Gray forces a single plane, whatever was asked.
  const WORD header_planes = gray == Gray::Yes ? 1 : planes;
  WORD bits;
  if (build == RasterBuild::Application) {
    // Application: gray keeps 1 bit and turns any other depth into 8; without gray the depth is
    // taken as asked.
    bits = gray == Gray::Yes ? (bits_per_pixel == 1 ? 1 : 8) : bits_per_pixel;
  } else {
    // Applet: only 1 bit survives. A request for 16 bits becomes 24 without gray and 8 with it.
    bits = bits_per_pixel == 1 ? 1 : (gray == Gray::Yes ? 8 : 24);
  }
  const int depth = header_planes * bits;

  h.biSize = sizeof(BITMAPINFOHEADER);
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = header_planes;
  h.biBitCount = bits;
  // Chosen on planes times bits, not bits alone.
  h.biCompression = depth == 16 || depth == 32 ? BI_BITFIELDS : BI_RGB;
  // The DC's logical dots per inch, or kDefaultRasterDpi without a DC, are stored unconverted.
  h.biXPelsPerMeter = dc ? GetDeviceCaps(dc, LOGPIXELSX) : kDefaultRasterDpi;
  h.biYPelsPerMeter = dc ? GetDeviceCaps(dc, LOGPIXELSY) : kDefaultRasterDpi;
  if (depth <= 8) {
    // Counts the table entries: 1 plane of 8 bits gives 1 << 8 = 256, and 1 bit gives 2.
    h.biClrUsed = static_cast<DWORD>(header_planes) << bits;
  } else if (depth == 16 || depth == 32) {
    // Only the application build counts the three masks as colours used.
    h.biClrUsed = build == RasterBuild::Application ? 3 : 0;
  }
  FillColourTable(bits, gray, block);

  // Sizes are worked out wide: a header whose 32-bit size wrapped around would describe less
  // memory than the bitmap has, and the zero fill would stop short.
  int64_t size;
  if (build == RasterBuild::Application) {
    // Each row is rounded up to whole 32-bit words. For example, width 384 at 1 bit gives (384 +
    // 31) / 32 * 4 = 48 bytes, and times 1600 rows that is 76800. Absolute values let a top-down
    // (negative) height give a positive size.
    const int64_t stride = (std::llabs(width) * depth + 31) / 32 * 4;
    size = stride * std::llabs(height);
  } else {
    // Signed values are used here. Width 10, height -5 at 24 bits gives a stride of 32 and a size
    // of -160, which the check below refuses.
    const int64_t stride = (int64_t{width} * depth + 31) / 32 * 4;
    size = stride * height;
  }
  // The header's size field is 32 bits, so anything negative or beyond UINT32_MAX fails, with
  // ERROR_NOT_ENOUGH_MEMORY as the last error.
  if (size < 0 || size > int64_t{UINT32_MAX}) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  h.biSizeImage = static_cast<DWORD>(size);
  return true;
}

HBITMAP MakeRasterDib(RasterBuild build, HDC dc, int width, int height, BYTE planes, BYTE bits_per_pixel,
                      Gray gray) {
  // The build's static block is filled, so the header stays readable after the call.
  RasterDibInfo& block = HeaderBlock(build);
  if (!FillRasterHeader(build, dc, width, height, planes, bits_per_pixel, gray, block)) return nullptr;
  void* pixels = nullptr;
  HBITMAP bitmap = CreateDIBSection(dc, reinterpret_cast<const BITMAPINFO*>(&block), DIB_RGB_COLORS, &pixels,
                                    nullptr, 0);
  // The probe and the fill cover exactly the size the header computed.
  const UINT_PTR size = block.header.biSizeImage;
  // The whole pixel range must be readable and writable. Otherwise any bitmap made is deleted, and
  // ERROR_NOT_ENOUGH_MEMORY is set only in that case. When CreateDIBSection made nothing, its own
  // error stays.
  if (!pixels || IsBadReadPtr(pixels, size) || IsBadWritePtr(pixels, size)) {
    if (bitmap) {
      DeleteObject(bitmap);
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    }
    return nullptr;
  }
  // Every pixel becomes index 0: white for the fixed 1- and 4-bit tables; black for gray ramps,
  // the 2-bit table, the system table and 24 bits.
  std::memset(pixels, 0, size);
  return bitmap;
}

}  // namespace kit::raster_detail

namespace kit {

using raster_detail::RasterBuild;

HBITMAP CreateRasterDib(HDC dc, int width, int height, BYTE planes, BYTE bits_per_pixel, Gray gray,
                        const BITMAPINFO** info) {
  HBITMAP bitmap = raster_detail::MakeRasterDib(RasterBuild::Application, dc, width, height, planes,
                                                bits_per_pixel, gray);
  // The pointer is set even when no bitmap was made. In that case the block holds the refused
  // request's header.
  if (info) {
    *info = reinterpret_cast<const BITMAPINFO*>(&raster_detail::HeaderBlock(RasterBuild::Application));
  }
  return bitmap;
}

namespace applet {

// The applet build has no way to reach its header block from outside.
HBITMAP CreateRasterDib(HDC dc, int width, int height, BYTE planes, BYTE bits_per_pixel, Gray gray) {
  return raster_detail::MakeRasterDib(RasterBuild::Applet, dc, width, height, planes, bits_per_pixel, gray);
}

}  // namespace applet

}  // namespace kit
