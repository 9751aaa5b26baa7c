// Turning a decoded picture into the bitmap the caller asked for: laid over the background
// (transparent pixels become it), scaled, shrunk to fit the largest size, and stored at the
// asked bit depth (a fixed palette at 8 bits and below: black and white, four greys, the
// sixteen standard colours, a colour cube with greys).
#pragma once

#include "ce/gdi.h"
#include "imgdecmp/picture.h"

namespace ce::imgdecmp {

struct OutputRequest {
  int bit_depth = 24;
  int scale_percent = 100;
  int max_width = 0x7FFFFFFF;
  int max_height = 0x7FFFFFFF;
  COLORREF background = 0x00FFFFFF;
};

bool IsSupportedBitDepth(int bits);
// The size of the bitmap for a picture of that size; ERROR_NOT_ENOUGH_MEMORY past the limits.
Result<SIZE> OutputSize(int width, int height, const OutputRequest& request);
Result<HBITMAP> MakeOutputBitmap(const Picture& picture, const OutputRequest& request);

}  // namespace ce::imgdecmp
