// ConvertBitmap: the platform's StretchBlt does the resizing (and, into a gray ramp, the
// matching of colours to gray levels); black and white then is diffusion on the 8-bit gray
// copy and packing into a 1-bit bitmap whose entry 1 is white.
#include <cstddef>
#include <cstdlib>

#include "kit/raster_build.h"

namespace kit::raster_detail {
namespace {

// Everything a conversion makes, deleted on the way out unless handed to the caller.
class MadeBitmaps {
 public:
  MadeBitmaps() = default;
  MadeBitmaps(const MadeBitmaps&) = delete;
  MadeBitmaps& operator=(const MadeBitmaps&) = delete;
  ~MadeBitmaps() {
    for (HBITMAP& bitmap : bitmaps_) {
      if (bitmap) DeleteObject(bitmap);
    }
  }
  HBITMAP Keep(HBITMAP bitmap) {
    for (HBITMAP& made : bitmaps_) {
      if (!made) return made = bitmap;
    }
    std::abort();  // a conversion makes two bitmaps at most
  }
  HBITMAP Release(HBITMAP bitmap) {
    for (HBITMAP& made : bitmaps_) {
      if (made == bitmap) made = nullptr;
    }
    return bitmap;
  }
  void Delete(HBITMAP bitmap) { DeleteObject(Release(bitmap)); }

 private:
  HBITMAP bitmaps_[2] = {};
};

bool ReadBitmap(HBITMAP bitmap, BITMAP* record) {
  // A handle of another kind of object answers with a record of another size.
  return GetObjectW(bitmap, sizeof *record, record) == static_cast<int>(sizeof *record);
}

// Copies the whole source onto the whole target through two memory DCs; no stretch mode is
// set, so scaling keeps the platform's default (nearest pixel).
bool StretchWhole(HBITMAP source, const BITMAP& source_record, HBITMAP target, int width, int height) {
  HDC source_dc = CreateCompatibleDC(nullptr);
  HDC target_dc = source_dc ? CreateCompatibleDC(nullptr) : nullptr;
  HGDIOBJ previous_source = nullptr;
  HGDIOBJ previous_target = nullptr;
  bool copied = false;
  if (source_dc && target_dc) {
    previous_source = SelectObject(source_dc, source);
    previous_target = previous_source ? SelectObject(target_dc, target) : nullptr;
    copied = previous_target && StretchBlt(target_dc, 0, 0, width, height, source_dc, 0, 0, source_record.bmWidth,
                                           source_record.bmHeight, SRCCOPY);
  }
  if (previous_target) SelectObject(target_dc, previous_target);
  if (previous_source) SelectObject(source_dc, previous_source);
  if (target_dc) DeleteDC(target_dc);
  if (source_dc) DeleteDC(source_dc);
  return copied;
}

// The application sets each white pixel's bit in the zero-filled output where it stands.
void PackSettingBits(const BITMAP& gray, const BITMAP& packed, int width, int height) {
  for (int y = 0; y < height; ++y) {
    const BYTE* in = static_cast<const BYTE*>(gray.bmBits) + static_cast<ptrdiff_t>(y) * gray.bmWidthBytes;
    BYTE* out = static_cast<BYTE*>(packed.bmBits) + static_cast<ptrdiff_t>(y) * packed.bmWidthBytes;
    int bit = 7;
    for (int x = 0; x < width; ++x) {
      if (in[x]) *out |= static_cast<BYTE>(1u << bit);
      if (--bit < 0) {
        bit = 7;
        ++out;
      }
    }
  }
}

// The applet assembles each output byte and stores it whole, the row's last part byte too.
void PackStoringBytes(const BITMAP& gray, const BITMAP& packed, int width, int height) {
  for (int y = 0; y < height; ++y) {
    const BYTE* in = static_cast<const BYTE*>(gray.bmBits) + static_cast<ptrdiff_t>(y) * gray.bmWidthBytes;
    BYTE* out = static_cast<BYTE*>(packed.bmBits) + static_cast<ptrdiff_t>(y) * packed.bmWidthBytes;
    BYTE byte = 0;
    int bit = 7;
    for (int x = 0; x < width; ++x) {
      if (in[x]) byte |= static_cast<BYTE>(1u << bit);
      if (--bit < 0) {
        *out++ = byte;
        byte = 0;
        bit = 7;
      }
    }
    if (bit != 7) *out = byte;
  }
}

HBITMAP Failed(RasterBuild build) {
  MessageBeep(build == RasterBuild::Application ? MB_ICONHAND : MB_ICONEXCLAMATION);
  return nullptr;
}

}  // namespace

HBITMAP ConvertBitmapFor(RasterBuild build, HBITMAP bitmap, int width, int height, BlackAndWhite black_and_white) {
  if (!bitmap) return nullptr;
  BITMAP source;
  if (!ReadBitmap(bitmap, &source)) return nullptr;
  const bool to_black_and_white = black_and_white == BlackAndWhite::Yes;
  if (width == source.bmWidth && height == source.bmHeight &&
      (!to_black_and_white || source.bmPlanes * source.bmBitsPixel == 1)) {
    return bitmap;
  }
  if (build == RasterBuild::Application) {
    if (width == 0) width = source.bmWidth;
    if (height == 0) height = source.bmHeight;
  }

  MadeBitmaps made;
  const BYTE source_planes = static_cast<BYTE>(source.bmPlanes);
  const BYTE source_bits = static_cast<BYTE>(source.bmBitsPixel);
  HBITMAP target;
  if (build == RasterBuild::Application) {
    target = to_black_and_white ? MakeRasterDib(build, nullptr, width, height, 1, 8, Gray::Yes)
                                : MakeRasterDib(build, nullptr, width, height, source_planes, source_bits, Gray::No);
  } else {
    target = MakeRasterDib(build, nullptr, width, height, source_planes, source_bits,
                           to_black_and_white ? Gray::Yes : Gray::No);
  }
  if (!made.Keep(target)) return Failed(build);
  if (!StretchWhole(bitmap, source, target, width, height)) return Failed(build);

  BITMAP gray;
  if (!ReadBitmap(target, &gray) || gray.bmWidth != width || gray.bmHeight != height || !gray.bmBits) {
    return Failed(build);
  }
  if (!to_black_and_white || gray.bmBitsPixel != 8) return made.Release(target);

  const int columns = std::abs(width);
  const int rows = std::abs(height);
  DitherToBlackWhite(static_cast<BYTE*>(gray.bmBits), columns, rows, gray.bmWidthBytes);

  HBITMAP black_white = made.Keep(MakeRasterDib(build, nullptr, width, height, 1, 1, Gray::Yes));
  BITMAP packed;
  if (!black_white || !ReadBitmap(black_white, &packed) || packed.bmWidth != width || packed.bmHeight != height ||
      !packed.bmBits || packed.bmBits == gray.bmBits) {
    return Failed(build);
  }
  if (build == RasterBuild::Application) {
    PackSettingBits(gray, packed, columns, rows);
  } else {
    PackStoringBytes(gray, packed, columns, rows);
  }
  made.Delete(target);
  return made.Release(black_white);
}

}  // namespace kit::raster_detail

namespace kit {

HBITMAP ConvertBitmap(HBITMAP bitmap, int width, int height, BlackAndWhite black_and_white) {
  return raster_detail::ConvertBitmapFor(raster_detail::RasterBuild::Application, bitmap, width, height,
                                         black_and_white);
}

namespace applet {

HBITMAP ConvertBitmap(HWND /*dialog*/, HBITMAP bitmap, int width, int height, BlackAndWhite black_and_white) {
  return raster_detail::ConvertBitmapFor(raster_detail::RasterBuild::Applet, bitmap, width, height,
                                         black_and_white);
}

}  // namespace applet

}  // namespace kit
