// The page grid of window capture: full bands of the view's size, then the narrower column
// and the lower row of what is left, each starting where the full ones end.
#include <gtest/gtest.h>

#include <vector>

#include "app/raster/capture_grid.h"

namespace vostrel {
namespace {

TEST(CaptureGridTest, PagesAreCutIntoRowsAndColumnsOfTheView) {
  using Bands = std::vector<CaptureBand>;
  struct Case {
    const char* name;
    int page_width, page_height, band_width, band_height;
    Bands bands;
  } const cases[] = {
      {"the handheld's view on a metre of paper: 3 full rows and one of 196, two columns each",
       384, 1000, 240, 268,
       {{0, 0, 240, 268}, {240, 0, 144, 268}, {0, 268, 240, 268}, {240, 268, 144, 268},
        {0, 536, 240, 268}, {240, 536, 144, 268}, {0, 804, 240, 196}, {240, 804, 144, 196}}},
      {"page narrower than the view: only a partial column from 0", 200, 600, 240, 268,
       {{0, 0, 200, 268}, {0, 268, 200, 268}, {0, 536, 200, 64}}},
      {"page lower than the view: only a partial row from 0", 384, 200, 240, 268,
       {{0, 0, 240, 200}, {240, 0, 144, 200}}},
      {"both smaller: one band of the page", 100, 50, 240, 268, {{0, 0, 100, 50}}},
      {"exact multiples: no partial bands", 480, 536, 240, 268,
       {{0, 0, 240, 268}, {240, 0, 240, 268}, {0, 268, 240, 268}, {240, 268, 240, 268}}},
      {"a view of no width", 384, 1000, 0, 268, {}},
      {"a page of no height", 384, 0, 240, 268, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PageBands(c.page_width, c.page_height, c.band_width, c.band_height), c.bands);
  }
}

}  // namespace
}  // namespace vostrel
