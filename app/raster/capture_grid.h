// Where the bands of a window capture lie on a page: the page is cut into rows of the view's
// on-screen height and columns of its width, with a narrower last column and a lower last row
// for what is left over.
#pragma once

#include <vector>

namespace vostrel {

struct CaptureBand {
  int x = 0;
  int y = 0;  // from the top of the page
  int width = 0;
  int height = 0;
  bool operator==(const CaptureBand&) const = default;
};

// The bands of one page of page_width x page_height for a view of band_width x band_height,
// row by row from the top, within a row column by column from the left. Empty when any size
// is not positive.
std::vector<CaptureBand> PageBands(int page_width, int page_height, int band_width, int band_height);

}  // namespace vostrel
