/*
 * Collects the logical-coordinate pixels a shape covers, one byte per pixel in a bounding box, and
 * then paints them. Set and SetSpan fill the mask, and Border and Subtract derive outlines from
 * it. PaintWithPen and PaintWithBrush walk the DC's drawable rectangles so each covered pixel is
 * written once. MixPixel applies a SetROP2 operation to raw encoded values.
 */
#include "gdi/pixel_mask.h"

#include <algorithm>

namespace ce::gdi {

PixelMask::PixelMask(RECT box) : box_(box) {
  // An empty or inverted box becomes all zeros, so width and area are never negative and such a
  // mask holds no pixels.
  if (IsRectEmpty(&box_)) box_ = RECT{0, 0, 0, 0};
  width_ = box_.right - box_.left;
  bits_.assign(static_cast<size_t>(width_) * (box_.bottom - box_.top), 0);
}

bool PixelMask::Get(int x, int y) const {
  // Points outside the box read as unset, so in Border pixels on the box edge count as having an
  // outside neighbour.
  if (x < box_.left || y < box_.top || x >= box_.right || y >= box_.bottom) return false;
  return bits_[static_cast<size_t>(y - box_.top) * width_ + (x - box_.left)] != 0;
}

void PixelMask::Set(int x, int y) {
  if (x < box_.left || y < box_.top || x >= box_.right || y >= box_.bottom) return;
  bits_[static_cast<size_t>(y - box_.top) * width_ + (x - box_.left)] = 1;
}

void PixelMask::SetSpan(int y, int x0, int x1) {
  if (y < box_.top || y >= box_.bottom) return;
  x0 = std::max(x0, static_cast<int>(box_.left));
  // The span is clipped to the box, and when x1 <= x0 after clipping nothing is set.
  x1 = std::min(x1, static_cast<int>(box_.right));
  for (int x = x0; x < x1; ++x) bits_[static_cast<size_t>(y - box_.top) * width_ + (x - box_.left)] = 1;
}

PixelMask PixelMask::Border(int thickness) const {
  PixelMask inner = *this;
  // Each pass keeps only pixels whose four neighbours are all set, eroding one pixel deep. A
  // filled 5 x 5 square becomes 3 x 3 after one pass, leaving a 16-pixel border. Thickness 0 or
  // less gives an empty border.
  for (int t = 0; t < thickness; ++t) {
    PixelMask next(box_);
    for (int y = box_.top; y < box_.bottom; ++y) {
      for (int x = box_.left; x < box_.right; ++x) {
        if (inner.Get(x, y) && inner.Get(x - 1, y) && inner.Get(x + 1, y) && inner.Get(x, y - 1) &&
            inner.Get(x, y + 1)) {
          next.Set(x, y);
        }
      }
    }
    inner = std::move(next);
  }
  PixelMask border = *this;
  border.Subtract(inner);
  return border;
}

void PixelMask::Subtract(const PixelMask& other) {
  for (int y = box_.top; y < box_.bottom; ++y) {
    for (int x = box_.left; x < box_.right; ++x) {
      if (other.Get(x, y)) bits_[static_cast<size_t>(y - box_.top) * width_ + (x - box_.left)] = 0;
    }
  }
}

uint32_t MixPixel(int rop2, uint32_t p, uint32_t d, uint32_t all) {
  uint32_t r;
  switch (rop2) {
    case R2_BLACK: r = 0; break;
    case R2_NOTMERGEPEN: r = ~(p | d); break;
    case R2_MASKNOTPEN: r = ~p & d; break;
    case R2_NOTCOPYPEN: r = ~p; break;
    case R2_MASKPENNOT: r = p & ~d; break;
    case R2_NOT: r = ~d; break;
    case R2_XORPEN: r = p ^ d; break;
    case R2_NOTMASKPEN: r = ~(p & d); break;
    case R2_MASKPEN: r = p & d; break;
    case R2_NOTXORPEN: r = ~(p ^ d); break;
    case R2_NOP: r = d; break;
    case R2_MERGENOTPEN: r = ~p | d; break;
    case R2_MERGEPENNOT: r = p | ~d; break;
    case R2_MERGEPEN: r = p | d; break;
    case R2_WHITE: r = all; break;
    default: r = p; break;  // R2_COPYPEN
  }
  // Masking with all keeps the results of ~ within the format's bits: with all = 1, R2_NOT on d =
  // 1 gives ~1 & 1 = 0. The default case also covers any unknown mode.
  return r & all;
}

namespace {
template <class Fn>
void ForEachDrawable(DeviceContext& dc, const PixelMask& mask, Fn fn) {
  for (const RECT& part : dc.DrawableRects()) {
    RECT area;
    if (!IntersectRect(&area, &mask.Box(), &part)) continue;
    for (int y = area.top; y < area.bottom; ++y) {
      for (int x = area.left; x < area.right; ++x) {
        if (mask.Get(x, y)) fn(dc.ToSurfaceX(x), dc.ToSurfaceY(y));
      }
    }
  }
}
}  // namespace

void PaintWithPen(DeviceContext& dc, const PixelMask& mask, COLORREF color) {
  Surface* s = dc.Target();
  if (!s) return;
  int rop2 = dc.State().rop2;
  uint32_t all = s->RawMask();
  // White and black mean the format's all-ones and zero for the fixed modes; the colour is
  // matched into the target's format for the others.
  uint32_t pen = s->Encode(color);
  if (rop2 == R2_BLACK) pen = s->Encode(RGB(0, 0, 0)), rop2 = R2_COPYPEN;
  if (rop2 == R2_WHITE) pen = s->Encode(RGB(255, 255, 255)), rop2 = R2_COPYPEN;
  ForEachDrawable(dc, mask, [&](int x, int y) {
    // The destination is read only when the mode uses it, since plain copy ignores it.
    uint32_t d = rop2 == R2_COPYPEN ? 0 : s->ReadRaw(x, y);
    s->WriteRaw(x, y, MixPixel(rop2, pen, d, all));
  });
}

void PaintWithBrush(DeviceContext& dc, const PixelMask& mask, COLORREF color) {
  Surface* s = dc.Target();
  if (!s) return;
  uint32_t raw = s->Encode(color);
  ForEachDrawable(dc, mask, [&](int x, int y) { s->WriteRaw(x, y, raw); });
}

}  // namespace ce::gdi
