/*
 * Keeps an area of pixels as a list of rectangles and combines areas through set operations built
 * on one step, the difference of two rectangles. Intersect clips each piece, and Subtract replaces
 * each piece by its parts outside the cut. Unite and Xor add only what the other region has beyond
 * this one, so pieces stay apart. Nothing merges pieces, so one area can be cut in several ways;
 * Kind and SameArea therefore compare areas, not lists.
 */
#include "gdi/region.h"

#include <algorithm>

namespace ce::gdi {
namespace {

// What is left of `from` once `cut` is taken away: up to four rectangles, the bands above
// and below the cut across the whole width, and the pieces beside it.
void AppendDifference(const RECT& from, const RECT& cut, std::vector<RECT>& out) {
  // {0,0,10,10} minus {3,3,6,6} gives {0,0,10,3}, {0,3,3,6}, {6,3,10,6} and {0,6,10,10}. The side
  // pieces span only the overlap's rows, so no two pieces overlap.
  RECT o;
  // No overlap, including shared edges only, keeps the piece whole.
  if (!IntersectRect(&o, &from, &cut)) {
    out.push_back(from);
    return;
  }
  if (from.top < o.top) out.push_back(RECT{from.left, from.top, from.right, o.top});
  if (from.left < o.left) out.push_back(RECT{from.left, o.top, o.left, o.bottom});
  if (o.right < from.right) out.push_back(RECT{o.right, o.top, from.right, o.bottom});
  if (o.bottom < from.bottom) out.push_back(RECT{from.left, o.bottom, from.right, from.bottom});
}

}  // namespace

Region::Region(const RECT& rect) {
  // An empty rectangle gives an empty region, so the list holds only non-empty pieces.
  if (!IsRectEmpty(&rect)) rects_.push_back(rect);
}

RECT Region::Box() const {
  // An empty region's box is all zeros.
  if (rects_.empty()) return RECT{0, 0, 0, 0};
  RECT box = rects_.front();
  for (const RECT& r : rects_) {
    box = RECT{std::min(box.left, r.left), std::min(box.top, r.top), std::max(box.right, r.right),
               std::max(box.bottom, r.bottom)};
  }
  return box;
}

int Region::Kind() const {
  if (rects_.empty()) return NULLREGION;
  if (rects_.size() == 1) return SIMPLEREGION;
  // Pieces may together fill their box again (a cut that removed nothing in the middle).
  RECT box = Box();
  // The pieces fill their box exactly when their areas add up to the box's area, since they do not
  // overlap. {0,0,10,5} and {0,5,10,10} sum to 100, the box's area, so the region is simple. The
  // 64-bit sums keep large boxes from overflowing int.
  long long area = 0;
  for (const RECT& r : rects_) area += static_cast<long long>(r.right - r.left) * (r.bottom - r.top);
  return area == static_cast<long long>(box.right - box.left) * (box.bottom - box.top) ? SIMPLEREGION : COMPLEXREGION;
}

bool Region::Contains(int x, int y) const {
  return std::any_of(rects_.begin(), rects_.end(),
                     [&](const RECT& r) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; });
}

void Region::Intersect(const RECT& rect) {
  std::vector<RECT> kept;
  for (const RECT& r : rects_) {
    RECT o;
    if (IntersectRect(&o, &r, &rect)) kept.push_back(o);
  }
  rects_ = std::move(kept);
}

void Region::Intersect(const Region& other) {
  std::vector<RECT> kept;
  for (const RECT& a : rects_) {
    // Every pair of pieces is tested, so the cost grows with the product of the two piece counts.
    for (const RECT& b : other.rects_) {
      RECT o;
      if (IntersectRect(&o, &a, &b)) kept.push_back(o);
    }
  }
  rects_ = std::move(kept);
}

void Region::Subtract(const RECT& rect) {
  // An empty cut leaves the region untouched.
  if (IsRectEmpty(&rect)) return;
  std::vector<RECT> kept;
  for (const RECT& r : rects_) AppendDifference(r, rect, kept);
  rects_ = std::move(kept);
}

void Region::Subtract(const Region& other) {
  // The cuts go one at a time, and each can split the pieces left by the one before.
  for (const RECT& r : other.rects_) Subtract(r);
}

void Region::Unite(const Region& other) {
  Region added = other;
  // Only the part of other not already covered is added, so the pieces stay disjoint.
  added.Subtract(*this);
  rects_.insert(rects_.end(), added.rects_.begin(), added.rects_.end());
}

void Region::Xor(const Region& other) {
  // Taken before this region changes, because Subtract(other) below modifies it.
  Region only_other = other;
  only_other.Subtract(*this);
  Subtract(other);
  rects_.insert(rects_.end(), only_other.rects_.begin(), only_other.rects_.end());
}

void Region::Offset(int dx, int dy) {
  for (RECT& r : rects_) r.left += dx, r.right += dx, r.top += dy, r.bottom += dy;
}

bool Region::SameArea(const Region& other) const {
  // Two regions hold the same pixels when each one, minus the other, is empty.
  Region a = *this, b = other;
  a.Subtract(other);
  b.Subtract(*this);
  return a.Empty() && b.Empty();
}

}  // namespace ce::gdi
