/*
 * Holds the size limits and builds pictures. CheckPictureSize rejects non-positive sides as bad
 * data and oversized ones as out of memory. MakePicture runs it before sizing the pixel vector,
 * adding the bytes to a per-thread total.
 */
#include "imgdecmp/picture.h"

namespace ce::imgdecmp {
namespace {
thread_local size_t taken_on_thread = 0;
}

Status CheckPictureSize(int64_t width, int64_t height) {
  if (width <= 0 || height <= 0) return Error{ERROR_INVALID_DATA};
  if (width > kMaxSide || height > kMaxSide || width * height > kMaxPixels)
    return Error{ERROR_NOT_ENOUGH_MEMORY};
  return Ok();
}

Result<Picture> MakePicture(int64_t width, int64_t height, uint32_t fill_colorref) {
  if (Status size = CheckPictureSize(width, height); !size) return size.error();
  Picture picture;
  picture.width = static_cast<int>(width);
  picture.height = static_cast<int>(height);
  // Cannot overflow: the check above bounds width*height by kMaxPixels.
  size_t bytes = static_cast<size_t>(width * height * 4);
  picture.rgba.resize(bytes);
  taken_on_thread += bytes;
  // A COLORREF keeps red in its low byte; alpha is always opaque.
  const uint8_t fill[4] = {static_cast<uint8_t>(fill_colorref), static_cast<uint8_t>(fill_colorref >> 8),
                           static_cast<uint8_t>(fill_colorref >> 16), 255};
  for (size_t i = 0; i < bytes; i += 4)
    for (size_t c = 0; c < 4; ++c) picture.rgba[i + c] = fill[c];
  return picture;
}

size_t PictureBytesTakenOnThisThread() { return taken_on_thread; }

}  // namespace ce::imgdecmp
