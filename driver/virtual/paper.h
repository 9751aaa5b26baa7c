// The paper a job prints on: 384 dots a row, one bit a dot (1 = black), growing as the job
// feeds it. The print position is where the next line or image begins.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orb60 {

constexpr int kPaperWidth = 384;
constexpr int kPaperRowBytes = kPaperWidth / 8;
// A job never feeds more than this (about 250 m of paper): what comes after is lost.
constexpr int kMaxPaperRows = 2'000'000;

class Paper {
 public:
  int Height() const { return height_; }
  int Position() const { return position_; }

  // Dots outside the paper are ignored.
  void SetDot(int x, int y);
  bool Dot(int x, int y) const;
  // Moves the print position down by rows (making the paper that long).
  void Feed(int rows);
  // Makes sure rows [0, y) exist, within the limit.
  void Reach(int y);

  const uint8_t* Row(int y) const { return bits_.data() + size_t(y) * kPaperRowBytes; }
  uint8_t* MutableRow(int y) { return bits_.data() + size_t(y) * kPaperRowBytes; }

 private:
  std::vector<uint8_t> bits_;
  int height_ = 0;
  int position_ = 0;
};

}  // namespace orb60
