// The print size and the page placement of a picture, over the cases that decide where ink
// lands: exact widths, rounding, fitting, pictures wider or taller than the page.
#include <gtest/gtest.h>

#include "app/raster/picture_layout.h"

namespace vostrel {
namespace {

// A page as wide as the 384-dot print line and 1000 rows tall.
constexpr PictureSize kPage{384, 1000};

// Worked through the rows: width only scales 100 x 50 by 384 / 100 to 384 x 192, 768 x 3001 gives
// 1500.5 and rounds to 1501, and fitting first widens 100 x 300 to 384 x 1152, then, as that is
// taller than 1000 rows, scales it to 1000 rows and 384 x 1000 / 1152 = 333 dots.
TEST(PicturePrintSizeTest, StretchModesOnA384DotPage) {
  struct Case {
    const char* name;
    PictureSize picture;
    PictureStretch stretch;
    PictureSize expected;
  } const cases[] = {
      {"none keeps the size", {100, 50}, PictureStretch::None, {100, 50}},
      {"none keeps a wide one", {800, 50}, PictureStretch::None, {800, 50}},
      {"width only, rounded to nearest", {100, 50}, PictureStretch::WidthOnly, {384, 192}},
      {"width only, a tiny picture", {3, 1}, PictureStretch::WidthOnly, {384, 128}},
      {"width only shrinks", {768, 3001}, PictureStretch::WidthOnly, {384, 1501}},
      {"exact width is not scaled", {384, 5000}, PictureStretch::WidthOnly, {384, 5000}},
      {"fit: exact width and short stays", {384, 900}, PictureStretch::FitToPage, {384, 900}},
      {"fit: exact width but tall is scaled", {384, 2000}, PictureStretch::FitToPage, {192, 1000}},
      {"fit: widened then brought to the page height", {100, 300}, PictureStretch::FitToPage, {333, 1000}},
      {"fit: widened and short enough", {100, 50}, PictureStretch::FitToPage, {384, 192}},
      {"large sizes do not wrap", {30000, 30000}, PictureStretch::WidthOnly, {384, 384}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PicturePrintSize(c.picture, kPage, c.stretch), c.expected);
  }
}

// A band reads as page x, page y, width, height, then the picture's column and row it starts at;
// centring 100 x 50 gives x = (384 - 100) / 2 = 142 and y = (1000 - 50) / 2 = 475, and centring
// 800 wide starts at column (800 - 384) / 2 = 208.
TEST(PlacePictureTest, AlignmentsAndPages) {
  struct Case {
    const char* name;
    PictureSize picture;
    PictureHAlign h;
    PictureVAlign v;
    int pages;
    PicturePageBand first, last;
  } const cases[] = {
      {"short, left top", {100, 50}, PictureHAlign::Left, PictureVAlign::Top, 1, {0, 0, 100, 50, 0, 0}, {0, 0, 100, 50, 0, 0}},
      {"short, centred", {100, 50}, PictureHAlign::Center, PictureVAlign::Center, 1, {142, 475, 100, 50, 0, 0},
       {142, 475, 100, 50, 0, 0}},
      {"short, right bottom", {101, 50}, PictureHAlign::Right, PictureVAlign::Bottom, 1, {283, 950, 101, 50, 0, 0},
       {283, 950, 101, 50, 0, 0}},
      {"wide, centre shows the middle", {800, 50}, PictureHAlign::Center, PictureVAlign::Top, 1,
       {0, 0, 384, 50, 208, 0}, {0, 0, 384, 50, 208, 0}},
      {"wide, left shows the left part", {800, 50}, PictureHAlign::Left, PictureVAlign::Top, 1, {0, 0, 384, 50, 0, 0},
       {0, 0, 384, 50, 0, 0}},
      {"wide, right shows the right part", {800, 50}, PictureHAlign::Right, PictureVAlign::Top, 1,
       {0, 0, 384, 50, 416, 0}, {0, 0, 384, 50, 416, 0}},
      {"as tall as the page: no vertical move", {384, 1000}, PictureHAlign::Left, PictureVAlign::Bottom, 1,
       {0, 0, 384, 1000, 0, 0}, {0, 0, 384, 1000, 0, 0}},
      {"tall: full pages then the rest", {384, 2500}, PictureHAlign::Left, PictureVAlign::Center, 3,
       {0, 0, 384, 1000, 0, 0}, {0, 0, 384, 500, 0, 2000}},
      {"two full pages exactly", {200, 2000}, PictureHAlign::Center, PictureVAlign::Bottom, 2,
       {92, 0, 200, 1000, 0, 0}, {92, 0, 200, 1000, 0, 1000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PicturePlacement at = PlacePicture(c.picture, kPage, c.h, c.v);
    EXPECT_EQ(at.page_count, c.pages);
    // The page count is the height divided by the page height, rounded up: 2500 rows make 3 pages
    // and 2000 rows exactly 2.
    EXPECT_EQ(at.page_count, (c.picture.height + kPage.height - 1) / kPage.height);
    // The first band and the last show where a tall picture is split, as with the 500-row rest
    // from row 2000 of a 2500-row picture.
    EXPECT_EQ(at.Page(0), c.first);
    EXPECT_EQ(at.Page(at.page_count - 1), c.last);
  }
}

}  // namespace
}  // namespace vostrel
