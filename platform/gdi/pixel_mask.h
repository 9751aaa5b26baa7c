// The pixels a shape covers, collected first and then drawn once, so that mixing modes such
// as R2_NOT touch every pixel exactly once.
#pragma once

#include <vector>

#include "gdi/device_context.h"

namespace ce::gdi {

class PixelMask {
 public:
  explicit PixelMask(RECT box);  // logical coordinates; box may be empty
  const RECT& Box() const { return box_; }
  bool Get(int x, int y) const;
  void Set(int x, int y);
  void SetSpan(int y, int x0, int x1);  // [x0, x1)
  // The pixels of the mask with a 4-neighbour outside it, `thickness` deep.
  PixelMask Border(int thickness) const;
  // This mask without the pixels of `other`.
  void Subtract(const PixelMask& other);

 private:
  RECT box_;
  int width_ = 0;
  std::vector<uint8_t> bits_;
};

// Draws the mask's pixels with the DC's mixing mode (SetROP2) in the colour, clipped.
void PaintWithPen(DeviceContext& dc, const PixelMask& mask, COLORREF color);
// Fills the mask's pixels with a colour, plain copy, clipped.
void PaintWithBrush(DeviceContext& dc, const PixelMask& mask, COLORREF color);
// Applies one mixing mode to a raw pixel value.
uint32_t MixPixel(int rop2, uint32_t pen, uint32_t dst, uint32_t all_bits);

}  // namespace ce::gdi
