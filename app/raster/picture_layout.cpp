/*
 * Does the arithmetic of picture printing in printer dots. PicturePrintSize picks the size the
 * bitmap is scaled to, PlacePicture works out where that scaled picture sits on the page and how
 * many pages it fills, and Page gives the band each page draws.
 */
#include "app/raster/picture_layout.h"

#include <algorithm>

namespace vostrel {

PictureSize PicturePrintSize(PictureSize picture, PictureSize page, PictureStretch stretch) {
  // No stretch, an empty picture or a page of no width returns the picture's own size unchanged.
  if (stretch == PictureStretch::None || picture.width <= 0 || picture.height <= 0 || page.width <= 0) return picture;
  // Unsigned and 64 bits wide: the products of large pictures and pages must not wrap.
  using Dots = unsigned long long;
  PictureSize size = picture;
  if (picture.width != page.width) {
    const Dots w = static_cast<Dots>(picture.width);
    // Rounds to nearest: 640x480 on a 384-dot page gives (480 * 384 + 320) / 640 = 288.5,
    // truncated to 288.
    size.height = static_cast<int>((static_cast<Dots>(picture.height) * static_cast<Dots>(page.width) + w / 2) / w);
    size.width = page.width;
  }
  // Then shrinks both sides to the page height. 384x2000 on a 1600-dot page becomes (384 * 1600 +
  // 1000) / 2000 = 307 wide and 1600 high.
  if (stretch == PictureStretch::FitToPage && page.height > 0 && size.height > page.height) {
    const Dots h = static_cast<Dots>(size.height);
    size.width = static_cast<int>((static_cast<Dots>(size.width) * static_cast<Dots>(page.height) + h / 2) / h);
    size.height = page.height;
  }
  return size;
}

PicturePlacement PlacePicture(PictureSize picture, PictureSize page, PictureHAlign h_align, PictureVAlign v_align) {
  PicturePlacement at;
  at.drawn_width = std::min(page.width, picture.width);
  at.full_height = std::min(page.height, picture.height);

  int x0 = 0;
  if (picture.width != page.width) {
    // These offsets go negative for a picture wider than the page.
    if (h_align == PictureHAlign::Center) x0 = (page.width - picture.width) / 2;
    if (h_align == PictureHAlign::Right) x0 = page.width - picture.width;
  }
  // A negative offset becomes the first source column. A 500-dot picture centred on 384 gives x0 =
  // -58, so columns 58 to 441 are drawn at x = 0.
  if (x0 < 0) {
    at.source_x = -x0;
  } else {
    at.x = x0;
  }
  if (page.height > picture.height) {
    if (v_align == PictureVAlign::Center) at.y = (page.height - picture.height) / 2;
    if (v_align == PictureVAlign::Bottom) at.y = page.height - picture.height;
  }
  // A page of no height leaves both counts at 0, so page_count is 0 and nothing is drawn.
  if (page.height > 0) {
    at.full_pages = picture.height / page.height;
    at.last_height = picture.height % page.height;
  }
  at.page_count = at.full_pages + (at.last_height != 0 ? 1 : 0);
  return at;
}

PicturePageBand PicturePlacement::Page(int index) const {
  PicturePageBand band;
  band.x = x;
  band.y = y;
  band.width = drawn_width;
  band.height = index < full_pages ? full_height : last_height;
  band.source_x = source_x;
  // Page n starts where n full pages end; only the last page may use last_height.
  band.source_y = full_height * index;
  return band;
}

}  // namespace vostrel
