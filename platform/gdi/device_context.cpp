/*
 * Implements the device context: what a DC draws into, which region it may touch, and the DC calls
 * that read and change its drawing state. Every exported call first resolves its handle through
 * DcOrFail, then works on the DeviceContext's current DcState. SaveDC pushes copies of that state
 * onto a stack, and RestoreDC pops back to one of them. Bitmap selection goes only through
 * SelectBitmap, which keeps each BitmapObject's selections count. That count keeps a non-stock
 * bitmap in one DC at a time and lets DeleteObject refuse a bitmap still in use.
 */
#include "gdi/device_context.h"

#include <algorithm>

#include "ce/gdi.h"
#include "gdi/printer_session.h"
#include "gdi/screen.h"
#include "kernel/result.h"

namespace ce::gdi {

// Releases this DC's hold on its current bitmap so DeleteObject can delete it afterwards; bitmaps
// in saved states were never counted.
DeviceContext::~DeviceContext() {
  if (state_.bitmap) --state_.bitmap->selections;
}

// Printer DCs, and memory DCs without a bitmap, have no pixels, and callers take null as nothing
// to draw.
Surface* DeviceContext::Target() const {
  if (kind_ == DcKind::Display) return display_.get();
  if (kind_ == DcKind::Memory && state_.bitmap) return &state_.bitmap->Pixels();
  return nullptr;
}

void DeviceContext::SetDisplay(std::shared_ptr<Surface> surface, POINT origin, Region visible) {
  display_ = std::move(surface);
  origin_ = origin;
  visible_ = std::move(visible);
}

// Built in surface coordinates, then moved to logical ones. With origin (10, 20) on a 240 x 320
// surface, the rectangle becomes (-10, -20, 230, 300). The visible region is applied before the
// shift because it is in surface coordinates; the program's clip is applied after it because it is
// logical.
Region DeviceContext::DrawableRegion() const {
  Surface* target = Target();
  if (!target) return Region();
  Region r(RECT{0, 0, target->Width(), target->Height()});
  if (visible_) r.Intersect(*visible_);
  r.Offset(-origin_.x, -origin_.y);
  if (state_.clip) r.Intersect(*state_.clip);
  return r;
}

// Reselecting the bitmap already held only updates the handle, leaving counts alone. Otherwise a
// bitmap held by any DC is refused unless it is stock, which lets the one default bitmap sit in
// every memory DC. The new bitmap is counted before the old one is released.
bool DeviceContext::SelectBitmap(std::shared_ptr<BitmapObject> bitmap, HGDIOBJ handle) {
  if (bitmap == state_.bitmap) {
    state_.bitmap_handle = handle;
    return true;
  }
  if (bitmap->selections.load() > 0 && !bitmap->IsStock()) return false;
  ++bitmap->selections;
  if (state_.bitmap) --state_.bitmap->selections;
  state_.bitmap = std::move(bitmap);
  state_.bitmap_handle = handle;
  return true;
}

std::shared_ptr<DeviceContext> LookupDC(HDC hdc) {
  return HandleTable::Instance().Lookup<DeviceContext>(hdc, HandleKind::DeviceContext);
}

HDC AddDC(std::shared_ptr<DeviceContext> dc) {
  return reinterpret_cast<HDC>(HandleTable::Instance().Insert(HandleKind::DeviceContext, std::move(dc)));
}

// The state keeps both the handle, which SelectObject and GetCurrentObject return, and the object
// that drawing uses.
std::shared_ptr<DeviceContext> NewDC(DcKind kind) {
  auto dc = std::make_shared<DeviceContext>(kind);
  DcState& s = dc->State();
  s.pen_handle = StockObject(BLACK_PEN);
  s.pen = LookupObject<PenObject>(s.pen_handle);
  s.brush_handle = StockObject(WHITE_BRUSH);
  s.brush = LookupObject<BrushObject>(s.brush_handle);
  s.font_handle = StockObject(SYSTEM_FONT);
  s.font = LookupObject<FontObject>(s.font_handle);
  if (kind == DcKind::Memory) {
    HBITMAP def = DefaultBitmap();
    dc->SelectBitmap(LookupObject<BitmapObject>(def), def);
  }
  return dc;
}

}  // namespace ce::gdi

using namespace ce::gdi;

namespace {

// Records ERROR_INVALID_HANDLE for an unknown handle, so each exported call only has to return its
// own failure value.
std::shared_ptr<DeviceContext> DcOrFail(HDC hdc) {
  auto dc = LookupDC(hdc);
  if (!dc) SetLastError(ERROR_INVALID_HANDLE);
  return dc;
}

}  // namespace

extern "C" {

// A null hdc makes a plain memory DC; otherwise the new DC shares the base DC's printer session,
// if it has one.
HDC CreateCompatibleDC(HDC hdc) {
  std::shared_ptr<PrinterSession> printer;
  if (hdc) {
    auto base = DcOrFail(hdc);
    if (!base) return nullptr;
    printer = base->Printer();
  }
  auto dc = NewDC(DcKind::Memory);
  dc->SetPrinter(printer);  // a memory DC of a printer answers with the printer's capabilities
  HDC h = AddDC(dc);
  if (!h) return ce::Fail<HDC>(ERROR_NOT_ENOUGH_MEMORY, nullptr);
  return h;
}

BOOL DeleteDC(HDC hdc) {
  auto dc = DcOrFail(hdc);
  if (!dc) return FALSE;
  // Only a printer DC closes its session; memory DCs made from it share the session without
  // closing it. The DeviceContext, with its bitmap selection, goes when its last reference, this
  // local one included, is dropped.
  if (dc->Kind() == DcKind::Printer && dc->Printer()) dc->Printer()->Close();
  ce::HandleTable::Instance().Remove(hdc, ce::HandleKind::DeviceContext);
  return TRUE;
}

int SaveDC(HDC hdc) {
  auto dc = DcOrFail(hdc);
  if (!dc) return 0;
  // The whole state is copied, bitmap pointer included, without touching selection counts. The
  // return is the depth after the push, so the first save returns 1.
  dc->Saved().push_back(dc->State());
  return static_cast<int>(dc->Saved().size());
}

BOOL RestoreDC(HDC hdc, int nSavedDC) {
  auto dc = DcOrFail(hdc);
  if (!dc) return FALSE;
  auto& saved = dc->Saved();
  int level = static_cast<int>(saved.size());
  // Negative values count back from the top: with three saves, -1 gives 3 and -3 gives 1. A value
  // of 0, or one beyond the depth, fails.
  int target = nSavedDC < 0 ? level + 1 + nSavedDC : nSavedDC;
  if (target < 1 || target > level) return ce::Fail(ERROR_INVALID_PARAMETER);
  DcState state = saved[static_cast<size_t>(target - 1)];
  // The chosen state and every one saved after it are dropped: restoring level 2 of three leaves
  // one saved state.
  saved.resize(static_cast<size_t>(target - 1));
  auto bitmap = state.bitmap;
  HGDIOBJ bitmap_handle = state.bitmap_handle;
  // The current bitmap stays while the rest of the state is replaced. The saved bitmap is then
  // selected through SelectBitmap, so the counts follow it. If that selection is refused, the
  // current bitmap remains.
  state.bitmap = dc->State().bitmap;
  state.bitmap_handle = dc->State().bitmap_handle;
  dc->State() = std::move(state);
  if (bitmap) dc->SelectBitmap(bitmap, bitmap_handle);
  return TRUE;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h) {
  auto dc = DcOrFail(hdc);
  if (!dc) return nullptr;
  auto object = LookupObject<GdiObject>(h);
  if (!object) return ce::Fail<HGDIOBJ>(ERROR_INVALID_HANDLE, nullptr);
  DcState& s = dc->State();
  HGDIOBJ previous = nullptr;
  switch (object->Type()) {
    case ObjectType::Bitmap:
      if (dc->Kind() != DcKind::Memory) return ce::Fail<HGDIOBJ>(ERROR_INVALID_PARAMETER, nullptr);
      previous = s.bitmap_handle;
      if (!dc->SelectBitmap(std::static_pointer_cast<BitmapObject>(object), h)) {
        return ce::Fail<HGDIOBJ>(ERROR_INVALID_PARAMETER, nullptr);
      }
      return previous;
    case ObjectType::Pen:
      previous = s.pen_handle;
      s.pen = std::static_pointer_cast<PenObject>(object);
      s.pen_handle = h;
      return previous;
    case ObjectType::Brush:
      previous = s.brush_handle;
      s.brush = std::static_pointer_cast<BrushObject>(object);
      s.brush_handle = h;
      return previous;
    case ObjectType::Font:
      previous = s.font_handle;
      s.font = std::static_pointer_cast<FontObject>(object);
      s.font_handle = h;
      return previous;
    case ObjectType::Region: {
      // A region sets the clip instead. The return is SelectClipRgn's region kind cast to a
      // handle, not a previous object.
      int result = SelectClipRgn(hdc, reinterpret_cast<HRGN>(h));
      return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(result));
    }
  }
  return nullptr;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
  auto dc = DcOrFail(hdc);
  if (!dc) return nullptr;
  switch (type) {
    case OBJ_PEN: return dc->State().pen_handle;
    case OBJ_BRUSH: return dc->State().brush_handle;
    case OBJ_FONT: return dc->State().font_handle;
    case OBJ_BITMAP: return dc->State().bitmap_handle;
    default: return ce::Fail<HGDIOBJ>(ERROR_INVALID_PARAMETER, nullptr);
  }
}

int GetDeviceCaps(HDC hdc, int index) {
  auto dc = DcOrFail(hdc);
  if (!dc) return 0;
  // A DC with a printer session, including a memory DC made from one, answers from the printer.
  if (dc->Printer()) return dc->Printer()->DeviceCaps(index);
  switch (index) {
    case DRIVERVERSION: return 0x0300;
    case TECHNOLOGY: return DT_RASDISPLAY;
    case HORZRES: return kScreenWidth;
    case VERTRES: return kScreenHeight;
    // Millimetres from pixels and dots per inch: a 240-pixel width at 96 dpi gives 240 * 254 / 960
    // = 63 in integer division.
    case HORZSIZE: return kScreenWidth * 254 / (kScreenDpi * 10);
    case VERTSIZE: return kScreenHeight * 254 / (kScreenDpi * 10);
    case BITSPIXEL: return kScreenBitsPerPixel;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case RASTERCAPS: return RC_BITBLT | RC_STRETCHBLT;
    case LOGPIXELSX:
    case LOGPIXELSY: return kScreenDpi;
    case SIZEPALETTE: return 0;
    case PHYSICALWIDTH:
    case PHYSICALHEIGHT:
    case PHYSICALOFFSETX:
    case PHYSICALOFFSETY: return 0;
    default: return 0;
  }
}

int GetClipBox(HDC hdc, LPRECT lprect) {
  auto dc = DcOrFail(hdc);
  if (!dc || !lprect) return ERROR;
  // Printer DCs have no surface, so the box is the page size reported by the session.
  if (dc->Kind() == DcKind::Printer) {
    *lprect = RECT{0, 0, dc->Printer()->DeviceCaps(HORZRES), dc->Printer()->DeviceCaps(VERTRES)};
    return SIMPLEREGION;
  }
  Region drawable = dc->DrawableRegion();
  *lprect = drawable.Box();
  return drawable.Kind();
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  auto dc = DcOrFail(hdc);
  if (!dc) return ERROR;
  RECT r{left, top, right, bottom};
  auto& clip = dc->State().clip;
  // With no clip yet, the intersection is the rectangle itself.
  if (!clip) clip = Region(r);
  clip->Intersect(r);
  return dc->DrawableRegion().Kind();
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
  auto dc = DcOrFail(hdc);
  if (!dc) return ERROR;
  auto& clip = dc->State().clip;
  // With no clip there is no finite region to subtract from. The exclusion therefore starts from
  // what is drawable now, already in logical coordinates.
  if (!clip) clip = dc->DrawableRegion();
  clip->Subtract(RECT{left, top, right, bottom});
  return dc->DrawableRegion().Kind();
}

// The DC keeps a copy: the region may be changed or deleted afterwards.
int SelectClipRgn(HDC hdc, HRGN hrgn) {
  auto dc = DcOrFail(hdc);
  if (!dc) return ERROR;
  // A null region removes the program's clip, leaving only the surface and the visible region as
  // limits.
  if (!hrgn) {
    dc->State().clip.reset();
    return dc->DrawableRegion().Kind();
  }
  auto region = LookupObject<RegionObject>(hrgn);
  if (!region) return ce::Fail<int>(ERROR_INVALID_HANDLE, ERROR);
  dc->State().clip = region->region;
  return dc->DrawableRegion().Kind();
}

int SetROP2(HDC hdc, int rop2) {
  auto dc = DcOrFail(hdc);
  if (!dc) return 0;
  // The setters return the previous value through std::exchange. A value out of range is refused
  // and leaves the state unchanged.
  if (rop2 < R2_BLACK || rop2 > R2_WHITE) return ce::Fail<int>(ERROR_INVALID_PARAMETER, 0);
  return std::exchange(dc->State().rop2, rop2);
}

int GetROP2(HDC hdc) {
  auto dc = DcOrFail(hdc);
  return dc ? dc->State().rop2 : 0;
}

COLORREF SetTextColor(HDC hdc, COLORREF color) {
  auto dc = DcOrFail(hdc);
  if (!dc) return CLR_INVALID;
  // Only the low 24 bits of a colour are stored, so a flag byte in the top is dropped.
  return std::exchange(dc->State().text_color, color & 0xFFFFFF);
}

COLORREF GetTextColor(HDC hdc) {
  auto dc = DcOrFail(hdc);
  return dc ? dc->State().text_color : CLR_INVALID;
}

COLORREF SetBkColor(HDC hdc, COLORREF color) {
  auto dc = DcOrFail(hdc);
  if (!dc) return CLR_INVALID;
  return std::exchange(dc->State().bk_color, color & 0xFFFFFF);
}

COLORREF GetBkColor(HDC hdc) {
  auto dc = DcOrFail(hdc);
  return dc ? dc->State().bk_color : CLR_INVALID;
}

int SetBkMode(HDC hdc, int mode) {
  auto dc = DcOrFail(hdc);
  if (!dc) return 0;
  if (mode != TRANSPARENT && mode != OPAQUE) return ce::Fail<int>(ERROR_INVALID_PARAMETER, 0);
  return std::exchange(dc->State().bk_mode, mode);
}

int GetBkMode(HDC hdc) {
  auto dc = DcOrFail(hdc);
  return dc ? dc->State().bk_mode : 0;
}

int SetStretchBltMode(HDC hdc, int mode) {
  auto dc = DcOrFail(hdc);
  if (!dc) return 0;
  if (mode < BLACKONWHITE || mode > HALFTONE) return ce::Fail<int>(ERROR_INVALID_PARAMETER, 0);
  int previous = std::exchange(dc->State().stretch_mode, mode);
  // A stored 0 means never set, and it is reported as BLACKONWHITE here and in GetStretchBltMode.
  return previous == 0 ? BLACKONWHITE : previous;
}

int GetStretchBltMode(HDC hdc) {
  auto dc = DcOrFail(hdc);
  if (!dc) return 0;
  return dc->State().stretch_mode == 0 ? BLACKONWHITE : dc->State().stretch_mode;
}

UINT SetTextAlign(HDC hdc, UINT align) {
  auto dc = DcOrFail(hdc);
  if (!dc) return 0xFFFFFFFF;
  return std::exchange(dc->State().text_align, align);
}

UINT GetTextAlign(HDC hdc) {
  auto dc = DcOrFail(hdc);
  return dc ? dc->State().text_align : 0xFFFFFFFF;
}

}  // extern "C"
