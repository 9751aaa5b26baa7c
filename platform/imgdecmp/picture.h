// A decoded picture before it becomes a bitmap: 8-bit red, green, blue and alpha per pixel,
// rows top-down. Every picture is made through MakePicture, which refuses sizes beyond the
// limits before any pixel memory is taken.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kernel/result.h"

namespace ce::imgdecmp {

// Pictures are outside input: sides and pixel counts past these are refused
// (ERROR_NOT_ENOUGH_MEMORY) from the size a header declares.
inline constexpr int kMaxSide = 16384;
inline constexpr int64_t kMaxPixels = int64_t{4096} * 4096;

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4

  uint8_t* Row(int y) { return rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 4; }
  const uint8_t* Row(int y) const {
    return rgba.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 4;
  }
};

// Whether a picture of that size may be made.
Status CheckPictureSize(int64_t width, int64_t height);
// A picture of that size, every pixel opaque `fill` (0x00BBGGRR, as COLORREF).
Result<Picture> MakePicture(int64_t width, int64_t height, uint32_t fill_colorref = 0x00FFFFFF);

// Bytes of pixel memory MakePicture has taken on this thread so far (for tests: a refused
// size must not take any).
size_t PictureBytesTakenOnThisThread();

}  // namespace ce::imgdecmp
