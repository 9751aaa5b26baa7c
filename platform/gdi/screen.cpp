/*
 * Keeps one shared 240 x 320 screen surface in the 5-6-5 format, filled white on first use, and
 * wraps it both as a bitmap handle and as display DCs. A screen DC is a display DC whose visible
 * area is the union of the given rectangles over that same surface. GetDC and GetWindowDC with no
 * window get a DC covering the whole screen; with a window they call the provider set by
 * SetWindowDCProvider, which is guarded by a mutex. ReleaseDC removes only display DCs from the
 * handle table.
 */
#include "gdi/screen.h"

#include <mutex>

#include "ce/gdi_platform.h"
#include "ce/gdi_region.h"
#include "gdi/device_context.h"

namespace ce::gdi {

SurfaceFormat ScreenFormat() {
  SurfaceFormat format;
  format.bits_per_pixel = kScreenBitsPerPixel;
  // Red takes the top five bits, green the middle six and blue the low five.
  format.masks[0] = 0xF800;
  format.masks[1] = 0x07E0;
  format.masks[2] = 0x001F;
  return format;
}

const std::shared_ptr<Surface>& ScreenSurface() {
  // The lambda runs once, even if several threads make the first call together, and every caller
  // shares the same surface.
  static std::shared_ptr<Surface> screen = [] {
    auto made = Surface::Create(kScreenWidth, kScreenHeight, RowOrder::TopDown, ScreenFormat());
    std::shared_ptr<Surface> s = std::move(made).value();
    // The screen starts white, as the handheld's does before anything is drawn.
    for (int y = 0; y < s->Height(); ++y) s->FillRaw(y, 0, s->Width(), 0xFFFF);
    return s;
  }();
  return screen;
}

namespace {
std::mutex provider_mutex;
std::function<HDC(HWND, WindowDCArea)>& Provider() {
  // Allocated with new and never deleted, so the stored function is never destroyed at exit.
  static auto* provider = new std::function<HDC(HWND, WindowDCArea)>;
  return *provider;
}

HDC DcFor(HWND hwnd, WindowDCArea area) {
  if (!hwnd) {
    return CreateScreenDC(POINT{0, 0}, RECT{0, 0, kScreenWidth, kScreenHeight});
  }
  // The provider is copied under the lock and called outside it, so a provider that itself calls
  // GetDC or SetWindowDCProvider does not block on the same non-recursive mutex.
  std::function<HDC(HWND, WindowDCArea)> provider;
  {
    std::lock_guard lock(provider_mutex);
    provider = Provider();
  }
  // With no provider installed, a window handle cannot be turned into a DC.
  if (!provider) return Fail<HDC>(ERROR_INVALID_WINDOW_HANDLE, nullptr);
  return provider(hwnd, area);
}
}  // namespace

}  // namespace ce::gdi

namespace ce {

HBITMAP ScreenBitmap() {
  static HBITMAP bitmap = [] {
    // The bitmap object wraps the screen surface itself, so drawing through this handle changes
    // the screen pixels; one handle is made and then reused.
    auto object = std::make_shared<gdi::BitmapObject>(gdi::ScreenSurface(), gdi::BitmapKind::DibSection);
    object->MarkStock();
    return reinterpret_cast<HBITMAP>(gdi::AddObject(object));
  }();
  return bitmap;
}

HDC CreateScreenDC(POINT origin, RECT bounds) { return CreateScreenDC(origin, std::vector<RECT>{bounds}); }

HDC CreateScreenDC(POINT origin, const std::vector<RECT>& visible) {
  gdi::Region region;
  // Overlapping rectangles merge, so a pixel covered twice is still one visible pixel.
  for (const RECT& r : visible) region.Unite(gdi::Region(r));
  auto dc = gdi::NewDC(gdi::DcKind::Display);
  dc->SetDisplay(gdi::ScreenSurface(), origin, std::move(region));
  HDC h = gdi::AddDC(dc);
  if (!h) return Fail<HDC>(ERROR_NOT_ENOUGH_MEMORY, nullptr);
  return h;
}

void SetWindowDCProvider(std::function<HDC(HWND, WindowDCArea)> provider) {
  std::lock_guard lock(gdi::provider_mutex);
  gdi::Provider() = std::move(provider);
}

}  // namespace ce

extern "C" {

HDC GetDC(HWND hWnd) { return ce::gdi::DcFor(hWnd, ce::WindowDCArea::Client); }

HDC GetWindowDC(HWND hWnd) { return ce::gdi::DcFor(hWnd, ce::WindowDCArea::Window); }

int ReleaseDC(HWND hWnd, HDC hDC) {
  auto dc = ce::gdi::LookupDC(hDC);
  // Only display DCs are released here; memory DCs and unknown handles give 0 and stay in the
  // table.
  if (!dc || dc->Kind() != ce::gdi::DcKind::Display) return 0;
  ce::HandleTable::Instance().Remove(hDC, ce::HandleKind::DeviceContext);
  return 1;
}

}  // extern "C"
