// Lines and shapes: the pen draws outlines with the DC's mixing mode, the brush fills.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "ce/gdi.h"
#include "gdi/pixel_mask.h"
#include "kernel/result.h"

using namespace ce::gdi;

namespace {

// Drawing needs both a known DC and a target surface; either missing sets ERROR_INVALID_HANDLE and
// gives null, which the drawing calls turn into FALSE.
std::shared_ptr<DeviceContext> DrawingDC(HDC hdc) {
  auto dc = LookupDC(hdc);
  if (!dc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (!dc->Target()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return dc;
}

// A selected null pen or brush counts as none, so the outline or the fill is skipped.
bool HasPen(const DeviceContext& dc) { return dc.State().pen && !dc.State().pen->IsNull(); }
bool HasBrush(const DeviceContext& dc) { return dc.State().brush && !dc.State().brush->IsNull(); }

// Fills [x0, x1) x [y0, y1) with one colour, clipped, without mixing.
void FillArea(DeviceContext& dc, const RECT& area, COLORREF color) {
  Surface* s = dc.Target();
  uint32_t raw = s->Encode(color);
  // The area is intersected with each drawable rectangle on its own, and coordinates are converted
  // to surface ones only after clipping.
  for (const RECT& part : dc.DrawableRects()) {
    RECT r;
    if (!IntersectRect(&r, &area, &part)) continue;
    for (int y = r.top; y < r.bottom; ++y) s->FillRaw(dc.ToSurfaceY(y), dc.ToSurfaceX(r.left), dc.ToSurfaceX(r.right), raw);
  }
}

// The pixels of a line from (x0, y0) to (x1, y1), the end point left out, with a square pen
// of the given width.
void AddLine(PixelMask& mask, int x0, int y0, int x1, int y1, int width) {
  // Integer line stepping: err carries the error of both axes, e2 >= dy steps x and e2 <= dx steps
  // y, so a diagonal step moves both. For (0,0) to (3,1): dx 3, dy -1, err 2; the stamped points
  // are (0,0), (1,0), (2,1), and the loop then stops at (3,1).
  int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  // The square stamp spans lo..hi around each point: width 3 gives -1..1, width 4 gives -1..2, so
  // even widths reach one pixel further right and down; width 0 gives 0..0, like width 1.
  int lo = -(width - 1) / 2, hi = width / 2;
  // The end point is reached before it is stamped, so it stays undrawn; a zero-length line draws
  // nothing.
  while (!(x0 == x1 && y0 == y1)) {
    for (int oy = lo; oy <= hi; ++oy) mask.SetSpan(y0 + oy, x0 + lo, x0 + hi + 1);
    int e2 = 2 * err;
    if (e2 >= dy) err += dy, x0 += sx;
    if (e2 <= dx) err += dx, y0 += sy;
  }
}

// Pads each side by the full width, which is more than the stamp reaches, plus one for the
// exclusive right and bottom edges.
RECT LineBox(int x0, int y0, int x1, int y1, int width) {
  return RECT{std::min(x0, x1) - width, std::min(y0, y1) - width, std::max(x0, x1) + width + 1,
              std::max(y0, y1) + width + 1};
}

// A rectangle with rounded corners (ellipse of cw x ch); cw, ch = full width, height: an
// ellipse.
PixelMask RoundedShape(RECT r, int cw, int ch) {
  PixelMask mask(r);
  int w = r.right - r.left, h = r.bottom - r.top;
  cw = std::clamp(cw, 0, w);
  ch = std::clamp(ch, 0, h);
  // a and b are the semi-axes of the corner ellipse.
  double a = cw / 2.0, b = ch / 2.0;
  for (int y = r.top; y < r.bottom; ++y) {
    int inset = 0;
    double py = y - r.top + 0.5;  // pixel centre from the top edge
    double from_edge = std::min(py, h - py);
    // In the top or bottom band of height b, t runs from 1 at the edge to 0 at depth b, and the
    // inset is a minus the ellipse's half-width there. For an 11 x 11 ellipse, row 0 has py 0.5, t
    // = 5/5.5 ≈ 0.909 and sqrt(1 - 0.826) ≈ 0.417, so inset = lround(5.5 - 2.29) = 3 and the row
    // covers columns 3..7.
    if (b > 0 && from_edge < b) {
      double t = (b - from_edge) / b;
      inset = static_cast<int>(std::lround(a - a * std::sqrt(std::max(0.0, 1 - t * t))));
    }
    mask.SetSpan(y, r.left + inset, r.right - inset);
  }
  return mask;
}

BOOL DrawShape(HDC hdc, RECT r, int cw, int ch) {
  auto dc = DrawingDC(hdc);
  if (!dc) return FALSE;
  // Reversed corners are swapped into order; an empty rectangle draws nothing but still succeeds.
  if (r.right < r.left) std::swap(r.left, r.right);
  if (r.bottom < r.top) std::swap(r.top, r.bottom);
  if (IsRectEmpty(&r)) return TRUE;
  PixelMask shape = RoundedShape(r, cw, ch);
  // With no pen the border stays empty, so the brush fills the whole shape.
  PixelMask border(RECT{0, 0, 0, 0});
  if (HasPen(*dc)) border = shape.Border(dc->State().pen->Width());
  if (HasBrush(*dc)) {
    PixelMask inside = shape;
    // The brush paints only inside the pen's border, so no pixel is painted by both.
    if (HasPen(*dc)) inside.Subtract(border);
    PaintWithBrush(*dc, inside, dc->State().brush->brush.lbColor);
  }
  if (HasPen(*dc)) PaintWithPen(*dc, border, dc->State().pen->pen.lopnColor);
  return TRUE;
}

}  // namespace

extern "C" {

// The rectangle covers [left, right) x [top, bottom): the pen's border lies inside it and the
// brush fills the rest; with the null pen the brush fills all of it.
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom) {
  auto dc = DrawingDC(hdc);
  if (!dc) return FALSE;
  RECT r{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
  if (IsRectEmpty(&r)) return TRUE;
  int pen = HasPen(*dc) ? dc->State().pen->Width() : 0;
  if (HasBrush(*dc)) {
    // The brush area shrinks by the pen width on each side: a 2-pixel pen on {0,0,10,10} leaves
    // the brush {2,2,8,8}, ringed by the border. A pen as wide as half the rectangle leaves no
    // brush area.
    RECT inside{r.left + pen, r.top + pen, r.right - pen, r.bottom - pen};
    if (!IsRectEmpty(&inside)) FillArea(*dc, inside, dc->State().brush->brush.lbColor);
  }
  if (pen > 0) {
    PixelMask border(r);
    for (int y = r.top; y < r.bottom; ++y) {
      // The top and bottom bands, each as tall as the pen, are whole rows; the rows between them
      // get only the left and right strips.
      if (y < r.top + pen || y >= r.bottom - pen) {
        border.SetSpan(y, r.left, r.right);
      } else {
        border.SetSpan(y, r.left, r.left + pen);
        border.SetSpan(y, r.right - pen, r.right);
      }
    }
    PaintWithPen(*dc, border, dc->State().pen->pen.lopnColor);
  }
  return TRUE;
}

BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height) {
  return DrawShape(hdc, RECT{left, top, right, bottom}, width, height);
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom) {
  return DrawShape(hdc, RECT{left, top, right, bottom}, std::abs(right - left), std::abs(bottom - top));
}

// The brush may be a system colour index plus one, as the handheld allows.
int FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr) {
  auto dc = DrawingDC(hDC);
  if (!dc || !lprc) return FALSE;
  COLORREF color;
  uintptr_t value = reinterpret_cast<uintptr_t>(hbr);
  // Values 1..kSystemColorCount are read as a system colour index plus one, so 1 gives
  // SystemColor(0); any other value is looked up as a brush handle.
  if (value > 0 && value <= static_cast<uintptr_t>(kSystemColorCount)) {
    color = SystemColor(static_cast<int>(value) - 1);
  } else {
    auto brush = LookupObject<BrushObject>(hbr);
    if (!brush) return ce::Fail<int>(ERROR_INVALID_HANDLE, FALSE);
    // A null brush paints nothing but succeeds.
    if (brush->IsNull()) return TRUE;
    color = brush->brush.lbColor;
  }
  FillArea(*dc, *lprc, color);
  return TRUE;
}

BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT lppt) {
  auto dc = LookupDC(hdc);
  if (!dc) return ce::Fail(ERROR_INVALID_HANDLE);
  // The old position is reported before the new one is stored; no target surface is needed, since
  // nothing is drawn.
  if (lppt) *lppt = dc->State().position;
  dc->State().position = POINT{x, y};
  return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
  auto dc = DrawingDC(hdc);
  if (!dc) return FALSE;
  POINT from = dc->State().position;
  // The position moves even when there is no pen, so the next LineTo starts from here.
  dc->State().position = POINT{x, y};
  if (!HasPen(*dc)) return TRUE;
  int width = dc->State().pen->Width();
  PixelMask mask(LineBox(from.x, from.y, x, y, width));
  AddLine(mask, from.x, from.y, x, y, width);
  PaintWithPen(*dc, mask, dc->State().pen->pen.lopnColor);
  return TRUE;
}

BOOL Polyline(HDC hdc, const POINT* apt, int cpt) {
  auto dc = DrawingDC(hdc);
  if (!dc) return FALSE;
  if (!apt || cpt < 2) return ce::Fail(ERROR_INVALID_PARAMETER);
  if (!HasPen(*dc)) return TRUE;
  int width = dc->State().pen->Width();
  // The mask box is the union of each point's box, padded by the pen width, so one mask holds
  // every segment.
  RECT box = LineBox(apt[0].x, apt[0].y, apt[0].x, apt[0].y, width);
  for (int i = 1; i < cpt; ++i) {
    RECT b = LineBox(apt[i].x, apt[i].y, apt[i].x, apt[i].y, width);
    box = RECT{std::min(box.left, b.left), std::min(box.top, b.top), std::max(box.right, b.right),
               std::max(box.bottom, b.bottom)};
  }
  PixelMask mask(box);
  for (int i = 1; i < cpt; ++i) AddLine(mask, apt[i - 1].x, apt[i - 1].y, apt[i].x, apt[i].y, width);
  PaintWithPen(*dc, mask, dc->State().pen->pen.lopnColor);
  return TRUE;
}

// Filled with the even-odd rule at pixel centres, then outlined.
BOOL Polygon(HDC hdc, const POINT* apt, int cpt) {
  auto dc = DrawingDC(hdc);
  if (!dc) return FALSE;
  if (!apt || cpt < 2) return ce::Fail(ERROR_INVALID_PARAMETER);
  // The box covers each vertex's pixel, hence the +1 on the exclusive edges.
  RECT box{apt[0].x, apt[0].y, apt[0].x + 1, apt[0].y + 1};
  for (int i = 1; i < cpt; ++i) {
    box = RECT{std::min(box.left, apt[i].x), std::min(box.top, apt[i].y), std::max(box.right, apt[i].x + 1),
               std::max(box.bottom, apt[i].y + 1)};
  }
  RECT drawable = dc->DrawableRect();
  RECT clipped;
  // Only the part inside the drawable rectangle is scanned; a polygon wholly outside returns TRUE
  // with neither fill nor outline.
  if (!IntersectRect(&clipped, &box, &drawable)) return TRUE;
  if (HasBrush(*dc)) {
    PixelMask fill(clipped);
    for (int y = clipped.top; y < clipped.bottom; ++y) {
      // Each row is sampled at its pixel centre. An edge counts when exactly one of its ends is at
      // or above that height, so horizontal edges never count and a vertex shared by two edges
      // counts once.
      double cy = y + 0.5;
      std::vector<double> xs;
      for (int i = 0; i < cpt; ++i) {
        const POINT& a = apt[i];
        const POINT& b = apt[(i + 1) % cpt];
        if ((a.y <= cy) != (b.y <= cy)) xs.push_back(a.x + (cy - a.y) * (b.x - a.x) / double(b.y - a.y));
      }
      std::sort(xs.begin(), xs.end());
      // Sorted crossings pair up as inside spans, which gives the even-odd rule. ceil(x - 0.5) is
      // the first column whose centre lies at or past x, so crossings 2.3 and 5.7 give ceil(1.8) =
      // 2 and ceil(5.2) = 6, filling columns 2..5.
      for (size_t k = 0; k + 1 < xs.size(); k += 2) {
        fill.SetSpan(y, static_cast<int>(std::ceil(xs[k] - 0.5)), static_cast<int>(std::ceil(xs[k + 1] - 0.5)));
      }
    }
    PaintWithBrush(*dc, fill, dc->State().brush->brush.lbColor);
  }
  if (HasPen(*dc)) {
    // The outline is closed by repeating the first point; the closing segment's undrawn end lands
    // on the start, which the first segment drew.
    std::vector<POINT> closed(apt, apt + cpt);
    closed.push_back(apt[0]);
    Polyline(hdc, closed.data(), static_cast<int>(closed.size()));
  }
  return TRUE;
}

}  // extern "C"
