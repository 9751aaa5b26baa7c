// Icons from PNG resources: loading, drawing with their transparency, destroying.
//
// Resources are found through a resolver that the module tables install
// (ce::SetIconResourceResolver); until one is installed, LoadImageW and LoadIconW find no
// icon. The resolver is the one seam between this file and the resource tables.
#include <mutex>

#include "ce/gdi.h"
#include "ce/gdi_icons.h"
#include "gdi/device_context.h"
#include "gdi/png_codec.h"
#include "kernel/handle_table.h"

namespace ce::gdi {
namespace {

// Holds an icon's decoded pixels in the handle table under HandleKind::Icon, and each icon
// function below looks it up by that kind.
class IconObject : public KernelObject {
 public:
  explicit IconObject(PngPixels pixels) : pixels(std::move(pixels)) {}
  PngPixels pixels;
};

std::mutex resolver_mutex;
// Allocated once and never destroyed, so it stays usable during static destruction; it is read and
// written only under resolver_mutex.
IconResourceResolver& Resolver() {
  static auto* resolver = new IconResourceResolver;
  return *resolver;
}

// Mixes one source pixel over the existing colour by alpha a (0 to 255), rounding to nearest:
// white under, black over and a = 128 give (255 * 127 + 127) / 255 = 127.
COLORREF Blend(COLORREF under, uint8_t b, uint8_t g, uint8_t r, unsigned a) {
  auto mix = [&](unsigned u, unsigned o) { return static_cast<BYTE>((u * (255 - a) + o * a + 127) / 255); };
  return RGB(mix(GetRValue(under), r), mix(GetGValue(under), g), mix(GetBValue(under), b));
}

}  // namespace
}  // namespace ce::gdi

namespace ce {

void SetIconResourceResolver(IconResourceResolver resolver) {
  std::lock_guard lock(gdi::resolver_mutex);
  gdi::Resolver() = std::move(resolver);
}

// Decodes the PNG and registers it as an icon handle; a decode failure sets the decoder's error
// code and a full table sets ERROR_NOT_ENOUGH_MEMORY.
HICON CreateIconFromPng(const void* data, size_t size) {
  auto pixels = gdi::DecodePng(data, size);
  if (!pixels) return Fail<HICON>(pixels.error().code, nullptr);
  uintptr_t h = HandleTable::Instance().Insert(HandleKind::Icon, std::make_shared<gdi::IconObject>(std::move(pixels).value()));
  if (!h) return Fail<HICON>(ERROR_NOT_ENOUGH_MEMORY, nullptr);
  return reinterpret_cast<HICON>(h);
}

}  // namespace ce

using namespace ce::gdi;

extern "C" {

HANDLE LoadImageW(HINSTANCE hInst, LPCWSTR name, UINT type, int cx, int cy, UINT fuLoad) {
  if (type != IMAGE_ICON && type != IMAGE_CURSOR) return ce::Fail<HANDLE>(ERROR_NOT_SUPPORTED, nullptr);
  // The resolver is copied under the lock and called after the lock is released, so a slow
  // resolver does not block SetIconResourceResolver, and one that calls it cannot deadlock.
  ce::IconResourceResolver resolver;
  {
    std::lock_guard lock(resolver_mutex);
    resolver = Resolver();
  }
  std::vector<uint8_t> png;
  if (!resolver || !resolver(hInst, name, &png)) return ce::Fail<HANDLE>(ERROR_RESOURCE_NAME_NOT_FOUND, nullptr);
  return ce::CreateIconFromPng(png.data(), png.size());
}

HICON LoadIconW(HINSTANCE hInstance, LPCWSTR lpIconName) {
  return static_cast<HICON>(LoadImageW(hInstance, lpIconName, IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
}

BOOL DrawIconEx(HDC hdc, int xLeft, int yTop, HICON hIcon, int cxWidth, int cyWidth, UINT istepIfAniCur,
                HBRUSH hbrFlickerFreeDraw, UINT diFlags) {
  auto icon = ce::HandleTable::Instance().Lookup<IconObject>(hIcon, ce::HandleKind::Icon);
  if (!icon) return ce::Fail(ERROR_INVALID_ICON_HANDLE);
  auto dc = LookupDC(hdc);
  if (!dc || !dc->Target()) return ce::Fail(ERROR_INVALID_HANDLE);
  const PngPixels& p = icon->pixels;
  // Zero or negative sizes mean the icon's own size. Other sizes scale by nearest neighbour: a
  // 16-pixel icon drawn 32 wide takes source column (x - xLeft) * 16 / 32, so each column is used
  // twice.
  int w = cxWidth > 0 ? cxWidth : p.width;
  int h = cyWidth > 0 ? cyWidth : p.height;
  Surface* s = dc->Target();
  // Flags of 0 draw like DI_NORMAL. Without DI_MASK every pixel counts as opaque, and without
  // DI_IMAGE every pixel with nonzero alpha is painted black.
  bool image = (diFlags & DI_IMAGE) != 0 || diFlags == 0;
  bool mask = (diFlags & DI_MASK) != 0 || diFlags == 0;
  // Clipping is done against each of the DC's drawable rectangles in logical coordinates, and each
  // pixel is mapped onto the target surface just before it is read and written.
  for (const RECT& part : dc->DrawableRects()) {
    const RECT drawn{xLeft, yTop, xLeft + w, yTop + h};
    RECT area;
    if (!IntersectRect(&area, &drawn, &part)) continue;
    for (int y = area.top; y < area.bottom; ++y) {
      int sy = (y - yTop) * p.height / h;
      for (int x = area.left; x < area.right; ++x) {
        int sx = (x - xLeft) * p.width / w;
        const uint8_t* px = p.bgra.data() + (static_cast<size_t>(sy) * p.width + sx) * 4;
        unsigned alpha = mask ? px[3] : 255;
        if (alpha == 0) continue;
        int tx = dc->ToSurfaceX(x), ty = dc->ToSurfaceY(y);
        COLORREF under = s->GetColor(tx, ty);
        COLORREF color = image ? Blend(under, px[0], px[1], px[2], alpha) : RGB(0, 0, 0);
        s->SetColor(tx, ty, color);
      }
    }
  }
  return TRUE;
}

BOOL DrawIcon(HDC hdc, int x, int y, HICON hIcon) { return DrawIconEx(hdc, x, y, hIcon, 0, 0, 0, nullptr, DI_NORMAL); }

BOOL DestroyIcon(HICON hIcon) {
  if (!ce::HandleTable::Instance().Remove(hIcon, ce::HandleKind::Icon)) return ce::Fail(ERROR_INVALID_ICON_HANDLE);
  return TRUE;
}

// Reports an icon whose hotspot is the centre of its decoded image, with no mask or colour
// bitmaps.
BOOL GetIconInfo(HICON hIcon, PICONINFO piconinfo) {
  auto icon = ce::HandleTable::Instance().Lookup<IconObject>(hIcon, ce::HandleKind::Icon);
  if (!icon) return ce::Fail(ERROR_INVALID_ICON_HANDLE);
  if (!piconinfo) return ce::Fail(ERROR_INVALID_PARAMETER);
  *piconinfo = ICONINFO{TRUE, static_cast<DWORD>(icon->pixels.width / 2), static_cast<DWORD>(icon->pixels.height / 2),
                        nullptr, nullptr};
  return TRUE;
}

}  // extern "C"
