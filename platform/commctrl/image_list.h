// Image lists: numbered pictures of one size, kept as PNG data so that each can become an
// icon with its transparency (ImageList_GetIcon) or be drawn through one.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "ce/commctrl.h"
#include "kernel/handle_table.h"
#include "kernel/result.h"

namespace ce::commctrl {

class ImageList : public KernelObject {
 public:
  ImageList(int cx, int cy, UINT flags) : cx(cx), cy(cy), flags(flags) {}

  int cx;
  int cy;
  UINT flags;
  COLORREF background = CLR_NONE;
  std::vector<std::vector<uint8_t>> images;  // PNG data of each picture
};

// The live image list behind a handle, else null.
std::shared_ptr<ImageList> FindImageList(HIMAGELIST himl);

// Appends a picture given as PNG data; its index, or an error for damaged data.
Result<int> AddPngImage(HIMAGELIST himl, std::span<const BYTE> png);

// The standard small colour images (STD_CUT ... STD_PRINT), appended in order; the index of
// the first.
Result<int> AddStandardImages(HIMAGELIST himl);
constexpr int kStandardImageCount = 15;

}  // namespace ce::commctrl
