/*
 * Creates, describes and deletes the GDI objects, all held in the shared handle table as GdiObject
 * entries. Stock objects are built once and marked stock before insertion, and DeleteObject leaves
 * them in place. The system colour brushes sit among them at index 1000 plus the colour index.
 * Bitmaps are also recorded in a map keyed by the low 32 bits of their handle, so a 32-bit value
 * can be turned back into a bitmap. AddObject records them, DeleteObject forgets them, and one
 * mutex guards the map.
 */
#include "gdi/gdi_objects.h"

#include <cstring>
#include <map>
#include <mutex>

#include "ce/gdi.h"
#include "ce/gdi_region.h"
#include "kernel/result.h"

namespace ce::gdi {
namespace {

std::mutex registry_mutex;
// Heap-allocated and never freed, so it outlives other static objects. Keys are the low 32 bits of
// a handle; values are the full handle.
std::map<uint32_t, uintptr_t>& LiveBitmaps() {
  static auto* live = new std::map<uint32_t, uintptr_t>;
  return *live;
}

HGDIOBJ AsHandle(uintptr_t value) { return reinterpret_cast<HGDIOBJ>(value); }

uintptr_t MakeStock(std::shared_ptr<GdiObject> object) {
  // Marked before insertion, so the object is stock from the moment its handle exists.
  object->MarkStock();
  return AddObject(std::move(object));
}

std::shared_ptr<BrushObject> SolidBrush(COLORREF color) {
  return std::make_shared<BrushObject>(LOGBRUSH{BS_SOLID, color & 0xFFFFFF, 0});
}

LOGFONTW SystemFontRecord() {
  LOGFONTW lf{};
  // A negative height asks for a character height rather than a cell height.
  lf.lfHeight = -11;  // Tahoma 8 at 96 dpi
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = DEFAULT_CHARSET;
  const char16_t face[] = u"Tahoma";
  // sizeof face counts the terminating zero, so the name is copied with its end.
  std::memcpy(lf.lfFaceName, face, sizeof face);
  return lf;
}

}  // namespace

uintptr_t AddObject(std::shared_ptr<GdiObject> object) {
  bool is_bitmap = object->Type() == ObjectType::Bitmap;
  uintptr_t handle = HandleTable::Instance().Insert(HandleKind::GdiObject, std::move(object));
  // A zero handle means insertion failed; only bitmaps that got a handle are recorded.
  if (handle && is_bitmap) RememberBitmap(handle);
  return handle;
}

HGDIOBJ StockObject(int index) {
  static std::once_flag once;
  static std::map<int, uintptr_t>* stock = nullptr;
  // Built once, even under concurrent first calls. The map is published through stock only after
  // every entry is in place.
  std::call_once(once, [] {
    auto* s = new std::map<int, uintptr_t>;
    (*s)[WHITE_BRUSH] = MakeStock(SolidBrush(RGB(255, 255, 255)));
    (*s)[LTGRAY_BRUSH] = MakeStock(SolidBrush(RGB(192, 192, 192)));
    (*s)[GRAY_BRUSH] = MakeStock(SolidBrush(RGB(128, 128, 128)));
    (*s)[DKGRAY_BRUSH] = MakeStock(SolidBrush(RGB(64, 64, 64)));
    (*s)[BLACK_BRUSH] = MakeStock(SolidBrush(RGB(0, 0, 0)));
    (*s)[NULL_BRUSH] = MakeStock(std::make_shared<BrushObject>(LOGBRUSH{BS_NULL, 0, 0}));
    (*s)[WHITE_PEN] = MakeStock(std::make_shared<PenObject>(LOGPEN{PS_SOLID, {1, 0}, RGB(255, 255, 255)}));
    (*s)[BLACK_PEN] = MakeStock(std::make_shared<PenObject>(LOGPEN{PS_SOLID, {1, 0}, RGB(0, 0, 0)}));
    (*s)[NULL_PEN] = MakeStock(std::make_shared<PenObject>(LOGPEN{PS_NULL, {1, 0}, RGB(0, 0, 0)}));
    (*s)[SYSTEM_FONT] = MakeStock(std::make_shared<FontObject>(SystemFontRecord()));
    // System colour brushes take indexes from 1000 upwards; GetSysColorBrush adds the same offset
    // to reach them.
    for (int i = 0; i < kSystemColorCount; ++i) {
      (*s)[1000 + i] = MakeStock(SolidBrush(SystemColor(i)));
    }
    stock = s;
  });
  auto it = stock->find(index);
  // An unknown index gives null without setting an error; GetStockObject adds the error.
  return it == stock->end() ? nullptr : AsHandle(it->second);
}

HBITMAP DefaultBitmap() {
  // Made on first use: a one-pixel, one-bit surface whose palette maps 0 to black and 1 to white.
  // It is stored as a stock device-dependent bitmap, so any number of memory DCs may select it.
  static HBITMAP bitmap = [] {
    SurfaceFormat format;
    format.bits_per_pixel = 1;
    format.palette = {RGB(0, 0, 0), RGB(255, 255, 255)};
    auto surface = Surface::Create(1, 1, RowOrder::TopDown, std::move(format));
    auto object = std::make_shared<BitmapObject>(std::move(surface).value(), BitmapKind::DeviceDependent);
    return reinterpret_cast<HBITMAP>(MakeStock(object));
  }();
  return bitmap;
}

void RememberBitmap(uintptr_t handle) {
  std::lock_guard lock(registry_mutex);
  // A later bitmap whose handle shares the low 32 bits replaces the earlier entry.
  LiveBitmaps()[static_cast<uint32_t>(handle)] = handle;
}

void ForgetBitmap(uintptr_t handle) {
  std::lock_guard lock(registry_mutex);
  auto& live = LiveBitmaps();
  auto it = live.find(static_cast<uint32_t>(handle));
  // The full handle must match, so forgetting an older bitmap leaves in place a newer one that
  // took its key.
  if (it != live.end() && it->second == handle) live.erase(it);
}

std::shared_ptr<BitmapObject> BitmapByLowBits(uint32_t low) {
  uintptr_t handle;
  {
    std::lock_guard lock(registry_mutex);
    auto it = LiveBitmaps().find(low);
    if (it == LiveBitmaps().end()) return nullptr;
    handle = it->second;
  }
  return LookupObject<BitmapObject>(AsHandle(handle));
}

COLORREF SystemColor(int index) {
  static const COLORREF colors[kSystemColorCount] = {
      RGB(192, 192, 192),  // scroll bar
      RGB(0, 128, 128),    // background
      RGB(0, 0, 128),      // active caption
      RGB(128, 128, 128),  // inactive caption
      RGB(255, 255, 255),  // menu
      RGB(255, 255, 255),  // window
      RGB(0, 0, 0),        // window frame
      RGB(0, 0, 0),        // menu text
      RGB(0, 0, 0),        // window text
      RGB(255, 255, 255),  // caption text
      RGB(192, 192, 192),  // active border
      RGB(192, 192, 192),  // inactive border
      RGB(128, 128, 128),  // application workspace
      RGB(0, 0, 128),      // highlight
      RGB(255, 255, 255),  // highlight text
      RGB(192, 192, 192),  // button face
      RGB(128, 128, 128),  // button shadow
      RGB(128, 128, 128),  // gray text
      RGB(0, 0, 0),        // button text
      RGB(192, 192, 192),  // inactive caption text
      RGB(255, 255, 255),  // button highlight
      RGB(0, 0, 0),        // 3D dark shadow
      RGB(192, 192, 192),  // 3D light
      RGB(0, 0, 0),        // tooltip text
      RGB(255, 255, 225),  // tooltip background
      RGB(255, 255, 255),  // static
      RGB(0, 0, 0),        // static text
  };
  // The system colour flag is stripped first, so flagged and plain indexes give the same colour;
  // anything out of range gives black.
  index &= ~SYS_COLOR_INDEX_FLAG;
  if (index < 0 || index >= kSystemColorCount) return RGB(0, 0, 0);
  return colors[index];
}

}  // namespace ce::gdi

using namespace ce::gdi;

extern "C" {

HGDIOBJ GetStockObject(int i) {
  // DEFAULT_PALETTE has no object here and returns null without setting an error.
  if (i == DEFAULT_PALETTE) return nullptr;
  HGDIOBJ h = StockObject(i);
  if (!h) return ce::Fail<HGDIOBJ>(ERROR_INVALID_PARAMETER, nullptr);
  return h;
}

DWORD GetSysColor(int nIndex) { return SystemColor(nIndex); }

HBRUSH GetSysColorBrush(int nIndex) {
  nIndex &= ~SYS_COLOR_INDEX_FLAG;
  if (nIndex < 0 || nIndex >= kSystemColorCount) return ce::Fail<HBRUSH>(ERROR_INVALID_PARAMETER, nullptr);
  // Returns the shared stock brush, so DeleteObject on it reports success and changes nothing.
  return reinterpret_cast<HBRUSH>(StockObject(1000 + nIndex));
}

HPEN CreatePenIndirect(const LOGPEN* plpen) {
  if (!plpen) return ce::Fail<HPEN>(ERROR_INVALID_PARAMETER, nullptr);
  LOGPEN pen = *plpen;
  // Only solid, dash and null styles are accepted. The colour keeps its low 24 bits, and the
  // unused y of the width is zeroed.
  if (pen.lopnStyle != PS_SOLID && pen.lopnStyle != PS_DASH && pen.lopnStyle != PS_NULL) {
    return ce::Fail<HPEN>(ERROR_INVALID_PARAMETER, nullptr);
  }
  pen.lopnColor &= 0xFFFFFF;
  pen.lopnWidth.y = 0;
  uintptr_t h = AddObject(std::make_shared<PenObject>(pen));
  if (!h) return ce::Fail<HPEN>(ERROR_NOT_ENOUGH_MEMORY, nullptr);
  return reinterpret_cast<HPEN>(h);
}

HPEN CreatePen(int iStyle, int cWidth, COLORREF color) {
  // Negative widths are clamped to 0.
  LOGPEN pen{static_cast<UINT>(iStyle), {cWidth < 0 ? 0 : cWidth, 0}, color};
  return CreatePenIndirect(&pen);
}

HBRUSH CreateSolidBrush(COLORREF color) {
  uintptr_t h = AddObject(SolidBrush(color));
  if (!h) return ce::Fail<HBRUSH>(ERROR_NOT_ENOUGH_MEMORY, nullptr);
  return reinterpret_cast<HBRUSH>(h);
}

HRGN CreateRectRgn(int x1, int y1, int x2, int y2) {
  // Corners are normalised, so (10, 5, 2, 8) becomes {2, 5, 10, 8}.
  RECT r{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
  uintptr_t h = AddObject(std::make_shared<RegionObject>(Region(r)));
  if (!h) return ce::Fail<HRGN>(ERROR_NOT_ENOUGH_MEMORY, nullptr);
  return reinterpret_cast<HRGN>(h);
}

HRGN CreateRectRgnIndirect(const RECT* lprect) {
  if (!lprect) return ce::Fail<HRGN>(ERROR_INVALID_PARAMETER, nullptr);
  return CreateRectRgn(lprect->left, lprect->top, lprect->right, lprect->bottom);
}

int CombineRgn(HRGN hrgnDest, HRGN hrgnSrc1, HRGN hrgnSrc2, int fnCombineMode) {
  auto dest = LookupObject<RegionObject>(hrgnDest);
  auto first = LookupObject<RegionObject>(hrgnSrc1);
  // RGN_COPY ignores the second handle, so it may be null.
  auto second = fnCombineMode == RGN_COPY ? first : LookupObject<RegionObject>(hrgnSrc2);
  if (!dest || !first || !second) return ce::Fail<int>(ERROR_INVALID_HANDLE, ERROR);
  // The result is built in a copy and assigned last, so hrgnDest may also be one of the sources.
  Region result = first->region;
  switch (fnCombineMode) {
    case RGN_AND: result.Intersect(second->region); break;
    case RGN_OR: result.Unite(second->region); break;
    case RGN_XOR: result.Xor(second->region); break;
    case RGN_DIFF: result.Subtract(second->region); break;
    case RGN_COPY: break;
    default: return ce::Fail<int>(ERROR_INVALID_PARAMETER, ERROR);
  }
  dest->region = std::move(result);
  return dest->region.Kind();
}

int GetRgnBox(HRGN hrgn, LPRECT lprc) {
  auto region = LookupObject<RegionObject>(hrgn);
  if (!region || !lprc) return ce::Fail<int>(ERROR_INVALID_PARAMETER, ERROR);
  *lprc = region->region.Box();
  return region->region.Kind();
}

int OffsetRgn(HRGN hrgn, int nXOffset, int nYOffset) {
  auto region = LookupObject<RegionObject>(hrgn);
  if (!region) return ce::Fail<int>(ERROR_INVALID_HANDLE, ERROR);
  region->region.Offset(nXOffset, nYOffset);
  return region->region.Kind();
}

BOOL PtInRegion(HRGN hrgn, int X, int Y) {
  auto region = LookupObject<RegionObject>(hrgn);
  if (!region) return ce::Fail(ERROR_INVALID_HANDLE);
  return region->region.Contains(X, Y) ? TRUE : FALSE;
}

BOOL EqualRgn(HRGN hSrcRgn1, HRGN hSrcRgn2) {
  auto first = LookupObject<RegionObject>(hSrcRgn1);
  auto second = LookupObject<RegionObject>(hSrcRgn2);
  if (!first || !second) return ce::Fail(ERROR_INVALID_HANDLE);
  return first->region.SameArea(second->region) ? TRUE : FALSE;
}

DWORD GetObjectType(HGDIOBJ h) {
  // DC handles are stored under their own kind in the table, so they are checked before GDI
  // objects.
  if (auto dc = ce::HandleTable::Instance().Lookup<ce::KernelObject>(h, ce::HandleKind::DeviceContext)) {
    return OBJ_DC;
  }
  auto object = LookupObject<GdiObject>(h);
  if (!object) return ce::Fail<DWORD>(ERROR_INVALID_HANDLE, 0);
  switch (object->Type()) {
    case ObjectType::Bitmap: return OBJ_BITMAP;
    case ObjectType::Pen: return OBJ_PEN;
    case ObjectType::Brush: return OBJ_BRUSH;
    case ObjectType::Font: return OBJ_FONT;
    case ObjectType::Region: return 8;  // OBJ_REGION
  }
  return 0;
}

int GetObjectW(HGDIOBJ h, int c, LPVOID pv) {
  auto object = LookupObject<GdiObject>(h);
  if (!object) return ce::Fail<int>(ERROR_INVALID_HANDLE, 0);
  auto copy_out = [&](const void* record, int size) -> int {
    // A null buffer asks only for the size.
    if (!pv) return size;
    if (c < size) return ce::Fail<int>(ERROR_INSUFFICIENT_BUFFER, 0);
    std::memcpy(pv, record, static_cast<size_t>(size));
    return size;
  };
  switch (object->Type()) {
    case ObjectType::Bitmap: {
      auto& bitmap = static_cast<BitmapObject&>(*object);
      const Surface& s = bitmap.Pixels();
      DIBSECTION ds{};
      ds.dsBm.bmType = 0;
      ds.dsBm.bmWidth = s.Width();
      ds.dsBm.bmHeight = s.Height();
      ds.dsBm.bmPlanes = 1;
      ds.dsBm.bmBitsPixel = static_cast<WORD>(s.BitsPerPixel());
      // Only DIB sections expose their bits and a BITMAPINFOHEADER, where a negative biHeight
      // marks top-down rows. 16- and 32-bit sections report BI_BITFIELDS with their three masks;
      // others report BI_RGB.
      if (bitmap.Kind() == BitmapKind::DibSection) {
        ds.dsBm.bmWidthBytes = s.Stride();
        ds.dsBm.bmBits = s.Bits();
        auto& bih = ds.dsBmih;
        bih.biSize = sizeof(BITMAPINFOHEADER);
        bih.biWidth = s.Width();
        bih.biHeight = s.Order() == RowOrder::BottomUp ? s.Height() : -s.Height();
        bih.biPlanes = 1;
        bih.biBitCount = static_cast<WORD>(s.BitsPerPixel());
        bool masks = s.BitsPerPixel() == 16 || s.BitsPerPixel() == 32;
        bih.biCompression = masks ? BI_BITFIELDS : BI_RGB;
        bih.biSizeImage = static_cast<DWORD>(s.ByteSize());
        bih.biClrUsed = s.IsIndexed() ? static_cast<DWORD>(s.Palette().size()) : 0;
        for (int i = 0; i < 3 && masks; ++i) ds.dsBitfields[i] = s.Masks()[i].mask;
      } else {
        // Device-dependent bitmaps keep their pixels to themselves, with rows in whole words.
        ds.dsBm.bmWidthBytes = ((s.Width() * s.BitsPerPixel() + 15) / 16) * 2;
        // The row width rounds up to 16 bits: at 1 bit per pixel, a 13-pixel row takes 2 bytes and
        // a 17-pixel row takes 4.
        ds.dsBm.bmBits = nullptr;
      }
      // The full DIBSECTION is written only for a DIB section with a buffer big enough for it.
      // Otherwise only the BITMAP part is written, so a BITMAP-sized buffer works for any bitmap.
      if (pv && c >= static_cast<int>(sizeof(DIBSECTION)) && bitmap.Kind() == BitmapKind::DibSection) {
        return copy_out(&ds, sizeof(DIBSECTION));
      }
      return copy_out(&ds.dsBm, sizeof(BITMAP));
    }
    case ObjectType::Pen: return copy_out(&static_cast<PenObject&>(*object).pen, sizeof(LOGPEN));
    case ObjectType::Brush: return copy_out(&static_cast<BrushObject&>(*object).brush, sizeof(LOGBRUSH));
    case ObjectType::Font: return copy_out(&static_cast<FontObject&>(*object).font, sizeof(LOGFONTW));
    // Regions cannot be read out through this call.
    case ObjectType::Region: return ce::Fail<int>(ERROR_INVALID_HANDLE, 0);
  }
  return 0;
}

BOOL DeleteObject(HGDIOBJ ho) {
  auto object = LookupObject<GdiObject>(ho);
  if (!object) return ce::Fail(ERROR_INVALID_HANDLE);
  // Stock objects report success and stay in the table.
  if (object->IsStock()) return TRUE;
  if (object->Type() == ObjectType::Bitmap) {
    auto& bitmap = static_cast<BitmapObject&>(*object);
    // A bitmap still selected into a DC is in use: deleting it fails, as on the handheld.
    if (bitmap.selections.load() > 0) return ce::Fail(ERROR_INVALID_PARAMETER);
    // Forgotten before the handle is removed from the table, so a lookup by low bits no longer
    // finds it.
    ForgetBitmap(reinterpret_cast<uintptr_t>(ho));
  }
  ce::HandleTable::Instance().Remove(ho, ce::HandleKind::GdiObject);
  return TRUE;
}

}  // extern "C"
