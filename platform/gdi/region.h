// An area of pixels as a list of rectangles that do not overlap: clip regions of DCs, the
// visible part of a window, and the region objects behind HRGN handles.
#pragma once

#include <vector>

#include "ce/gdi_types.h"

namespace ce::gdi {

class Region {
 public:
  Region() = default;
  explicit Region(const RECT& rect);

  const std::vector<RECT>& Rects() const { return rects_; }
  bool Empty() const { return rects_.empty(); }
  // The smallest rectangle holding the region; all zeros when it is empty.
  RECT Box() const;
  // NULLREGION, SIMPLEREGION or COMPLEXREGION, as the clipping calls answer.
  int Kind() const;
  bool Contains(int x, int y) const;

  void Intersect(const RECT& rect);
  void Intersect(const Region& other);
  void Subtract(const RECT& rect);
  void Subtract(const Region& other);
  void Unite(const Region& other);
  void Xor(const Region& other);
  void Offset(int dx, int dy);

  // The same pixels, however the rectangles are cut.
  bool SameArea(const Region& other) const;

 private:
  std::vector<RECT> rects_;
};

}  // namespace ce::gdi
