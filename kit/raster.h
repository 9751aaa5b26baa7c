// Bitmaps for the raster paths: empty DIB sections of any format with a header and colour
// table of our own, resizing (and turning into 1-bit black and white by error diffusion), and
// bands copied from a view window's on-screen image.
//
// The print application and the control-panel applet each have their own build of these
// operations; the applet's differs in small points and lives in kit::applet:
//
//   HBITMAP page = kit::CreateRasterDib(nullptr, 384, 1600, 1, 1, kit::Gray::Yes, nullptr);
//   HBITMAP dots = kit::ConvertBitmap(picture, 384, 0, kit::BlackAndWhite::Yes);
//   kit::BandList bands;  // the caller deletes every bitmap in it
//   kit::CaptureWindowBand(view, container, 0, band_top, page_top, 240, 80, bands);
//
// User-interface thread only: the header block is one static block per build.
#pragma once

#include <vector>

#include "ce/gdi.h"
#include "ce/user.h"

namespace kit {

// Whether CreateRasterDib makes a gray ramp (1 or 8 bits) instead of the format's usual table.
enum class Gray : bool { No, Yes };
// Whether ConvertBitmap turns the picture into 1-bit black and white.
enum class BlackAndWhite : bool { No, Yes };

// The block CreateRasterDib fills: the 40-byte header and room for 256 colour entries (or
// the three masks of 16 and 32 bits, which colours-used counts).
struct RasterDibInfo {
  BITMAPINFOHEADER header;
  RGBQUAD colours[256];
};
static_assert(sizeof(RasterDibInfo) == 1064, "header and colour table in one 1064-byte block");

// Resolution written into the header when no DC is given (dots per inch, as devices report).
inline constexpr LONG kDefaultRasterDpi = 95;

// An empty (zero-filled) DIB section: width x height (a positive height runs bottom-up),
// planes and bits per pixel as asked, or a gray ramp of 1 or 8 bits. The DC, when given,
// makes the section and gives the resolution. `info`, when given, receives the header block
// (also on failure); the block describes the last bitmap made and is overwritten by the next
// call. Returns none when the platform makes no pixel memory that can be read and written in
// full, or when the image is larger than a header can describe. The caller owns the bitmap.
HBITMAP CreateRasterDib(HDC dc, int width, int height, BYTE planes, BYTE bits_per_pixel, Gray gray,
                        const BITMAPINFO** info);

// Resizes `bitmap` to width x height (0: the source's) with a plain StretchBlt; black and white
// goes through an 8-bit gray copy, DitherToBlackWhite and packing into 1 bit (1 = white). The
// source itself comes back when nothing is to be done (same size, and 1 bit or no black and
// white); otherwise a new bitmap the caller owns. The source is never changed or deleted.
// None for no source or a stale one; none after the error beep (MB_ICONHAND) when any step
// from making the target on fails, with everything made on the way deleted.
HBITMAP ConvertBitmap(HBITMAP bitmap, int width, int height, BlackAndWhite black_and_white);

// Floyd-Steinberg error diffusion on an 8-bit gray buffer, in place: every pixel becomes 0 or
// 255. The buffer's first row first, left to right; the error travels only through the
// neighbours' bytes, which saturate. `stride` is the distance between the starts of two rows.
void DitherToBlackWhite(BYTE* pixels, int width, int height, int stride);

// Bands of a page: bitmap handles in page order, owned by whoever holds the list.
using BandList = std::vector<HBITMAP>;

// Moves `view` inside `container` so that the view's point (x, band_top + page_top) lies at
// the container's top-left corner, lets both repaint, and copies width x height from the
// container's DC into a new bitmap at the screen's depth, appended to `bands`. On failure the
// list is left as it was (the view stays moved) and nothing made on the way survives.
bool CaptureWindowBand(HWND view, HWND container, int x, int band_top, int page_top, int width,
                       int height, BandList& bands);

// The applet's build.
namespace applet {

// As kit::CreateRasterDib, except: 1 bit stays 1 bit, any other depth becomes 8 bits (gray)
// or 24 bits whatever was asked; the image size is taken from width and height as passed (a
// negative height is refused); colours-used stays 0 for 16 and 32 bits; no info out.
HBITMAP CreateRasterDib(HDC dc, int width, int height, BYTE planes, BYTE bits_per_pixel, Gray gray);

// As kit::ConvertBitmap, except: `dialog` is not used; width and height are taken as passed
// (0 is refused); the target is made from the source's planes and depth with black and white
// as its gray ramp, so a 1-bit source converts straight into 1 bit; failures sound the
// warning beep (MB_ICONEXCLAMATION).
HBITMAP ConvertBitmap(HWND dialog, HBITMAP bitmap, int width, int height, BlackAndWhite black_and_white);

}  // namespace applet

}  // namespace kit
