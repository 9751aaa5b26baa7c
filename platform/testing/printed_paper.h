// The paper of a printed job read back: the virtual ORB-60's job PNG (or any bitmap as
// ce::LoadPngBitmap gives it, 24-bit top-down), where a dot is dark when its green is below
// half. Counts dark dots over rectangles and rows.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>

#include "ce/gdi.h"
#include "gdi/png_files.h"

namespace ce::testing {

// The rows of a paper that hold ink, the first of them and the rightmost inked column.
struct PaperInk {
  int height = 0;
  int inked_rows = 0;
  int first_inked_row = -1;
  int rightmost_ink = -1;
};

class PrintedPaper {
 public:
  // The job's PNG, loaded and deleted with the object; an unreadable file gives no paper.
  explicit PrintedPaper(const std::filesystem::path& png) {
    if (auto loaded = LoadPngBitmap(png); loaded.ok()) Read(owned_ = *loaded);
  }
  // A bitmap the caller keeps.
  explicit PrintedPaper(HBITMAP paper) { Read(paper); }
  ~PrintedPaper() {
    if (owned_) DeleteObject(owned_);
  }
  PrintedPaper(const PrintedPaper&) = delete;
  PrintedPaper& operator=(const PrintedPaper&) = delete;

  bool Loaded() const { return bits_ != nullptr; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Dark(int x, int y) const { return bits_[size_t(y) * stride_ + size_t(x) * 3 + 1] < 128; }
  // The share of dark dots in [left, right) x [top, bottom), of the part on the paper.
  double DarkShare(int left, int top, int right, int bottom) const {
    int dark = 0, all = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, height_); ++y)
      for (int x = std::max(left, 0); x < std::min(right, width_); ++x, ++all) dark += Dark(x, y);
    return all ? double(dark) / all : 0;
  }
  PaperInk Ink() const {
    PaperInk ink{.height = height_};
    for (int y = 0; y < height_; ++y) {
      bool inked = false;
      for (int x = 0; x < width_; ++x) {
        if (!Dark(x, y)) continue;
        inked = true;
        ink.rightmost_ink = std::max(ink.rightmost_ink, x);
      }
      if (!inked) continue;
      ++ink.inked_rows;
      if (ink.first_inked_row < 0) ink.first_inked_row = y;
    }
    return ink;
  }

 private:
  void Read(HBITMAP paper) {
    BITMAP bm{};
    if (!GetObjectW(paper, sizeof bm, &bm) || !bm.bmBits) return;
    width_ = bm.bmWidth;
    height_ = bm.bmHeight;
    stride_ = size_t(bm.bmWidthBytes);
    bits_ = static_cast<const uint8_t*>(bm.bmBits);
  }

  HBITMAP owned_ = nullptr;
  int width_ = 0, height_ = 0;
  size_t stride_ = 0;
  const uint8_t* bits_ = nullptr;
};

}  // namespace ce::testing
