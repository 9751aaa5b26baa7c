/*
 * Holds the paper as one bit per dot, row after row, 48 bytes a row with the leftmost dot in bit
 * 7. Feed and SetDot both grow it through Reach with white rows, so the print position never
 * passes Height.
 */
#include "driver/virtual/paper.h"

#include <algorithm>

namespace orb60 {

void Paper::Reach(int y) {
  y = std::min(y, kMaxPaperRows);
  if (y <= height_) return;
  size_t needed = size_t(y) * kPaperRowBytes;
  // Doubling the capacity spares a long job of many small feeds a reallocation on each one.
  if (needed > bits_.capacity()) bits_.reserve(std::max(needed, bits_.capacity() * 2));
  bits_.resize(needed, 0);
  height_ = y;
}

void Paper::Feed(int rows) {
  if (rows <= 0) return;
  // The sum is taken in long long so that a huge feed cannot overflow int before the clamp.
  position_ = int(std::min<long long>(kMaxPaperRows, (long long)position_ + rows));
  Reach(position_);
}

void Paper::SetDot(int x, int y) {
  if (x < 0 || x >= kPaperWidth || y < 0 || y >= kMaxPaperRows) return;
  if (y >= height_) Reach(y + 1);
  bits_[size_t(y) * kPaperRowBytes + x / 8] |= uint8_t(0x80 >> (x % 8));
}

bool Paper::Dot(int x, int y) const {
  if (x < 0 || x >= kPaperWidth || y < 0 || y >= height_) return false;
  return bits_[size_t(y) * kPaperRowBytes + x / 8] & (0x80 >> (x % 8));
}

}  // namespace orb60
