/*
 * Converts an RGBA picture into a top-down DIB section of a requested size and depth. OutputSize
 * fixes the target size from the scale and the limits. MakeOutputBitmap builds the header and, for
 * 1 to 8 bits, a fixed palette from PaletteFor. It then samples the picture by nearest neighbour
 * and blends each pixel over the background with Blend. Each pixel is packed either as direct
 * colour or as an index chosen by IndexFor from that same palette.
 */
#include "imgdecmp/output_bitmap.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace ce::imgdecmp {
namespace {

struct Rgb {
  int r, g, b;
};

constexpr std::array<Rgb, 16> kStandardColours = {{
    {0, 0, 0}, {128, 0, 0}, {0, 128, 0}, {128, 128, 0}, {0, 0, 128}, {128, 0, 128}, {0, 128, 128},
    {192, 192, 192}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0}, {255, 255, 0}, {0, 0, 255},
    {255, 0, 255}, {0, 255, 255}, {255, 255, 255},
}};
constexpr int kCubeLevels = 6;
constexpr int kGreys = 256 - kCubeLevels * kCubeLevels * kCubeLevels;  // 40

int Distance(Rgb a, Rgb b) {
  return (a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b);
}

// Integer luma weights out of 1000, rounded, giving 0 to 255.
int Luminance(Rgb c) { return (c.r * 299 + c.g * 587 + c.b * 114 + 500) / 1000; }

std::vector<Rgb> PaletteFor(int bits) {
  std::vector<Rgb> palette;
  switch (bits) {
    case 1: palette = {{0, 0, 0}, {255, 255, 255}}; break;
    case 2: palette = {{0, 0, 0}, {85, 85, 85}, {170, 170, 170}, {255, 255, 255}}; break;
    case 4: palette.assign(kStandardColours.begin(), kStandardColours.end()); break;
    case 8:
      for (int r = 0; r < kCubeLevels; ++r)
        for (int g = 0; g < kCubeLevels; ++g)
          for (int b = 0; b < kCubeLevels; ++b) palette.push_back({r * 51, g * 51, b * 51});
      for (int i = 0; i < kGreys; ++i) {
        // Greys fill indices 216 to 255, spaced strictly between black and white: i=0 gives 6,
        // i=39 gives 248.
        int level = (i + 1) * 255 / (kGreys + 1);
        palette.push_back({level, level, level});
      }
      break;
    default: break;
  }
  return palette;
}

unsigned IndexFor(int bits, Rgb c, const std::vector<Rgb>& palette) {
  switch (bits) {
    case 1: return Luminance(c) >= 128 ? 1 : 0;
    // Rounds to the nearest of four greys: luminance 42 gives 0, 43 gives 1, 213 gives 3.
    case 2: return static_cast<unsigned>((Luminance(c) + 42) / 85);
    case 4: {
      unsigned best = 0;
      // Nearest standard colour by squared distance; ties keep the lower index.
      for (unsigned i = 1; i < palette.size(); ++i)
        if (Distance(c, palette[i]) < Distance(c, palette[best])) best = i;
      return best;
    }
    default: {
      // Rounds each channel to the nearest of six levels: 25 gives 0, 26 gives 1.
      auto level = [](int v) { return (v + 25) / 51; };
      unsigned cube = static_cast<unsigned>((level(c.r) * kCubeLevels + level(c.g)) * kCubeLevels + level(c.b));
      int grey_level = Luminance(c);
      // Inverts the grey ramp formula and clamps to 0..39; the closer of the cube colour and that
      // grey wins, and ties go to the cube.
      int grey = std::clamp((grey_level * (kGreys + 1) + 127) / 255 - 1, 0, kGreys - 1);
      unsigned grey_index = static_cast<unsigned>(kCubeLevels * kCubeLevels * kCubeLevels + grey);
      return Distance(c, palette[grey_index]) < Distance(c, palette[cube]) ? grey_index : cube;
    }
  }
}

Rgb Blend(const uint8_t* rgba, COLORREF background) {
  int a = rgba[3];
  Rgb bg{GetRValue(background), GetGValue(background), GetBValue(background)};
  // Opaque pixels skip the arithmetic. Otherwise each channel is a rounded mix, e.g. 0 at alpha
  // 128 over 255: (0+255*127+127)/255 = 127.
  if (a == 255) return {rgba[0], rgba[1], rgba[2]};
  auto mix = [a](int c, int under) { return (c * a + under * (255 - a) + 127) / 255; };
  return {mix(rgba[0], bg.r), mix(rgba[1], bg.g), mix(rgba[2], bg.b)};
}

}  // namespace

bool IsSupportedBitDepth(int bits) {
  switch (bits) {
    case 1: case 2: case 4: case 8: case 16: case 24: case 32: return true;
    default: return false;
  }
}

Result<SIZE> OutputSize(int width, int height, const OutputRequest& request) {
  if (request.scale_percent <= 0 || request.max_width <= 0 || request.max_height <= 0)
    return Error{ERROR_INVALID_PARAMETER};
  // 64-bit math keeps width times scale from overflowing, and neither side drops below 1.
  int64_t w = std::max<int64_t>(1, int64_t{width} * request.scale_percent / 100);
  int64_t h = std::max<int64_t>(1, int64_t{height} * request.scale_percent / 100);
  if (w > request.max_width || h > request.max_height) {
    // Shrink by the tighter of the two limits, so that the shape stays.
    if (w * request.max_height > h * request.max_width) {
      h = std::max<int64_t>(1, h * request.max_width / w);
      w = request.max_width;
    } else {
      w = std::max<int64_t>(1, w * request.max_height / h);
      h = request.max_height;
    }
  }
  // Limits are checked after scaling, so enlarging past them fails even when the source picture
  // fits.
  CE_TRY_STATUS(CheckPictureSize(w, h));
  return SIZE{static_cast<LONG>(w), static_cast<LONG>(h)};
}

Result<HBITMAP> MakeOutputBitmap(const Picture& picture, const OutputRequest& request) {
  if (!IsSupportedBitDepth(request.bit_depth)) return Error{ERROR_INVALID_PARAMETER};
  SIZE size = CE_TRY(OutputSize(picture.width, picture.height, request));
  const int bits = request.bit_depth;
  std::vector<Rgb> palette = PaletteFor(bits);

  // Sized for the largest palette; at 16 bits, the space after the header holds the three masks
  // instead.
  std::vector<BYTE> info_bytes(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
  auto* info = reinterpret_cast<BITMAPINFO*>(info_bytes.data());
  info->bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info->bmiHeader.biWidth = size.cx;
  // A negative height makes the DIB top-down, matching the picture's row order.
  info->bmiHeader.biHeight = -size.cy;
  info->bmiHeader.biPlanes = 1;
  info->bmiHeader.biBitCount = static_cast<WORD>(bits);
  info->bmiHeader.biCompression = BI_RGB;
  if (bits == 16) {
    // The screen's own 5-6-5 layout.
    info->bmiHeader.biCompression = BI_BITFIELDS;
    const DWORD masks[3] = {0xF800, 0x07E0, 0x001F};
    std::memcpy(info_bytes.data() + sizeof(BITMAPINFOHEADER), masks, sizeof masks);
  } else if (!palette.empty()) {
    info->bmiHeader.biClrUsed = static_cast<DWORD>(palette.size());
    for (size_t i = 0; i < palette.size(); ++i) {
      RGBQUAD q{static_cast<BYTE>(palette[i].b), static_cast<BYTE>(palette[i].g), static_cast<BYTE>(palette[i].r), 0};
      std::memcpy(info_bytes.data() + sizeof(BITMAPINFOHEADER) + i * sizeof(RGBQUAD), &q, sizeof q);
    }
  }
  void* bits_memory = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, info, DIB_RGB_COLORS, &bits_memory, nullptr, 0);
  if (!bitmap || !bits_memory) {
    DWORD code = GetLastError();
    if (bitmap) DeleteObject(bitmap);
    // A zero last error is replaced, so the caller still receives a failure code.
    return Error{code ? code : DWORD{ERROR_NOT_ENOUGH_MEMORY}};
  }
  auto* memory = static_cast<BYTE*>(bits_memory);
  // Rows are padded to 4 bytes. Example: 10 pixels at 4 bits gives (40+31)/32*4 = 8 bytes.
  size_t stride = ((static_cast<size_t>(size.cx) * static_cast<size_t>(bits) + 31) / 32) * 4;
  // Cleared because indexed pixels are ORed into their byte rather than stored.
  std::memset(memory, 0, stride * static_cast<size_t>(size.cy));
  for (LONG y = 0; y < size.cy; ++y) {
    // Nearest-neighbour sampling: y*height/cy always stays below height.
    int source_y = static_cast<int>(int64_t{y} * picture.height / size.cy);
    const uint8_t* source_row = picture.Row(source_y);
    BYTE* row = memory + static_cast<size_t>(y) * stride;
    for (LONG x = 0; x < size.cx; ++x) {
      int source_x = static_cast<int>(int64_t{x} * picture.width / size.cx);
      Rgb c = Blend(source_row + static_cast<size_t>(source_x) * 4, request.background);
      size_t bit = static_cast<size_t>(x) * static_cast<size_t>(bits);
      BYTE* p = row + bit / 8;
      switch (bits) {
        // At 32 bits the fourth byte is zeroed, then the code falls through to the 24-bit BGR
        // store.
        case 32: p[3] = 0; [[fallthrough]];
        case 24: p[0] = static_cast<BYTE>(c.b); p[1] = static_cast<BYTE>(c.g); p[2] = static_cast<BYTE>(c.r); break;
        case 16: {
          // Keeps the top 5, 6 and 5 bits of red, green and blue, stored low byte first.
          auto pixel = static_cast<WORD>(((c.r >> 3) << 11) | ((c.g >> 2) << 5) | (c.b >> 3));
          p[0] = static_cast<BYTE>(pixel);
          p[1] = static_cast<BYTE>(pixel >> 8);
          break;
        }
        default: {
          unsigned index = IndexFor(bits, c, palette);
          // Pixels fill each byte from its top bit; at 4 bits, even x shifts by 4 and odd x by 0.
          unsigned shift = 8 - static_cast<unsigned>(bits) - (bit % 8);
          *p = static_cast<BYTE>(*p | (index << shift));
          break;
        }
      }
    }
  }
  return bitmap;
}

}  // namespace ce::imgdecmp
