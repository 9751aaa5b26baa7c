// Where a picture lands on the printer's pages: the size it is scaled to for the chosen
// stretch mode, and how the scaled picture is placed and cut into pages for the chosen
// alignment. Pure arithmetic on printer dots, kept apart from the dialog so that every case
// can be checked without a printer.
//
//   PictureSize size = PicturePrintSize({w, h}, {384, 1600}, PictureStretch::WidthOnly);
//   PicturePlacement at = PlacePicture(size, {384, 1600}, PictureHAlign::Center, PictureVAlign::Top);
//   for (int page = 0; page < at.page_count; ++page) { PicturePageBand band = at.Page(page); ... }
#pragma once

namespace vostrel {

// The radio index of "Stretch picture": "None", "Width only", "Fit to page".
enum class PictureStretch { None = 0, WidthOnly = 1, FitToPage = 2 };
// The combo indexes of the alignment lists.
enum class PictureHAlign { Left = 0, Center = 1, Right = 2 };
enum class PictureVAlign { Top = 0, Center = 1, Bottom = 2 };

struct PictureSize {
  int width = 0;
  int height = 0;
  bool operator==(const PictureSize&) const = default;
};

// The print size of a `picture` on a `page` (both in dots): "Width only" and "Fit to page"
// bring the width to the page's (height rounded to nearest), "Fit to page" then brings a
// picture taller than the page down to the page's height.
PictureSize PicturePrintSize(PictureSize picture, PictureSize page, PictureStretch stretch);

// What one page draws: the destination (x, y, width, height) and the source's left and top.
struct PicturePageBand {
  int x = 0, y = 0, width = 0, height = 0;
  int source_x = 0, source_y = 0;
  bool operator==(const PicturePageBand&) const = default;
};

struct PicturePlacement {
  int x = 0;              // destination left (0 when the picture is wider than the page)
  int y = 0;              // destination top, the same on every page
  int source_x = 0;       // the picture's first drawn column
  int drawn_width = 0;    // min(page width, picture width)
  int full_height = 0;    // min(page height, picture height): the height of a full page
  int full_pages = 0;     // picture height / page height
  int last_height = 0;    // the rows left for one more page, 0 for none
  int page_count = 0;     // full pages plus that one

  PicturePageBand Page(int index) const;
};

// The placement of a `picture` already at its print size on a `page`. A picture wider than
// the page shows the part that its horizontal alignment picks; vertical alignment moves only
// a picture shorter than the page.
PicturePlacement PlacePicture(PictureSize picture, PictureSize page, PictureHAlign h_align, PictureVAlign v_align);

}  // namespace vostrel
