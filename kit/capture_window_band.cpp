// CaptureWindowBand: the view is slid under its container so that the band to print sits at
// the container's top-left corner, and the band is copied off the screen at the screen's own
// depth, so the copy converts nothing.
#include <climits>
#include <cstdint>

#include "kit/raster_build.h"

namespace kit {
namespace {

constexpr UINT kMoveOnly = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;  // 0x215

bool FitsInt(int64_t value) { return value >= INT_MIN && value <= INT_MAX; }

}  // namespace

bool CaptureWindowBand(HWND view, HWND container, int x, int band_top, int page_top, int width, int height,
                       BandList& bands) {
  const int64_t top = int64_t{band_top} + page_top;
  if (!FitsInt(-int64_t{x}) || !FitsInt(-top)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  if (!SetWindowPos(view, nullptr, -x, static_cast<int>(-top), 0, 0, kMoveOnly)) return false;
  UpdateWindow(view);
  UpdateWindow(container);

  HDC screen = GetDC(container);
  if (!screen) return false;
  HBITMAP band = CreateRasterDib(screen, width, height, static_cast<BYTE>(GetDeviceCaps(screen, PLANES)),
                                 static_cast<BYTE>(GetDeviceCaps(screen, BITSPIXEL)), Gray::No, nullptr);
  HDC memory = band ? CreateCompatibleDC(screen) : nullptr;
  HGDIOBJ previous = memory ? SelectObject(memory, band) : nullptr;
  const bool copied = previous && BitBlt(memory, 0, 0, width, height, screen, 0, 0, SRCCOPY);
  if (previous) SelectObject(memory, previous);
  if (memory) DeleteDC(memory);
  ReleaseDC(container, screen);
  if (!copied) {
    if (band) DeleteObject(band);
    return false;
  }
  try {
    bands.push_back(band);
  } catch (...) {  // no room to grow the list: the band goes, the list stays as it was
    DeleteObject(band);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return false;
  }
  return true;
}

}  // namespace kit
