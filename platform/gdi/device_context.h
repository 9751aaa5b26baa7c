// The object behind a DC handle: where it draws (a bitmap, the screen or a printer) and the
// drawing state that SaveDC and RestoreDC keep.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "gdi/gdi_objects.h"

namespace ce::gdi {

class PrinterSession;

enum class DcKind { Memory, Display, Printer };

struct DcState {
  std::shared_ptr<BitmapObject> bitmap;
  HGDIOBJ bitmap_handle = nullptr;
  std::shared_ptr<PenObject> pen;
  HGDIOBJ pen_handle = nullptr;
  std::shared_ptr<BrushObject> brush;
  HGDIOBJ brush_handle = nullptr;
  std::shared_ptr<FontObject> font;
  HGDIOBJ font_handle = nullptr;
  COLORREF text_color = RGB(0, 0, 0);
  COLORREF bk_color = RGB(255, 255, 255);
  int bk_mode = OPAQUE;
  int rop2 = R2_COPYPEN;
  int stretch_mode = 0;  // 0: never set, the handheld's default of dropping rows and columns
  UINT text_align = TA_LEFT | TA_TOP;
  POINT position{0, 0};
  std::optional<Region> clip;  // the program's clip region, logical coordinates; none: no limit
};

class DeviceContext : public KernelObject {
 public:
  explicit DeviceContext(DcKind kind) : kind_(kind) {}
  ~DeviceContext() override;

  DcKind Kind() const { return kind_; }
  DcState& State() { return state_; }
  const DcState& State() const { return state_; }
  std::vector<DcState>& Saved() { return saved_; }

  // The pixels drawn into: the selected bitmap, the screen, or none for a printer.
  Surface* Target() const;
  // For window DCs of the window system: the surface, the logical origin within it and the
  // part of it the DC may touch (surface coordinates: the window's visible region).
  void SetDisplay(std::shared_ptr<Surface> surface, POINT origin, Region visible);
  POINT Origin() const { return origin_; }
  // What drawing may touch, in logical coordinates: the surface, limited to the window's
  // visible region and the program's clip region. Every drawing call writes only there.
  Region DrawableRegion() const;
  // Its rectangles; empty when nothing can be drawn.
  std::vector<RECT> DrawableRects() const { return DrawableRegion().Rects(); }
  // The bounds of the drawable region (the clip box).
  RECT DrawableRect() const { return DrawableRegion().Box(); }
  bool IsDrawable(int x, int y) const { return DrawableRegion().Contains(x, y); }
  // Logical to surface coordinates.
  int ToSurfaceX(int x) const { return x + origin_.x; }
  int ToSurfaceY(int y) const { return y + origin_.y; }

  void SetPrinter(std::shared_ptr<PrinterSession> printer) { printer_ = std::move(printer); }
  const std::shared_ptr<PrinterSession>& Printer() const { return printer_; }

  // Selects a bitmap; fails when it is selected into another DC.
  bool SelectBitmap(std::shared_ptr<BitmapObject> bitmap, HGDIOBJ handle);

 private:
  DcKind kind_;
  DcState state_;
  std::vector<DcState> saved_;
  std::shared_ptr<Surface> display_;
  POINT origin_{0, 0};
  std::optional<Region> visible_;  // surface coordinates
  std::shared_ptr<PrinterSession> printer_;
};

std::shared_ptr<DeviceContext> LookupDC(HDC hdc);
HDC AddDC(std::shared_ptr<DeviceContext> dc);
// A fresh DC with the stock pen, brush and font selected (and, for memory DCs, the default
// one-pixel monochrome bitmap).
std::shared_ptr<DeviceContext> NewDC(DcKind kind);

}  // namespace ce::gdi
