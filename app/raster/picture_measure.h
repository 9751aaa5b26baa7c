// The sizes picture printing works with, read from the objects that have them: the printer's
// page and a bitmap.
#pragma once

#include <optional>

#include "app/raster/picture_layout.h"
#include "ce/types.h"

namespace vostrel {

// The page in printer dots; a driver that gives no physical size gives its printable one.
PictureSize PrinterPageSize(HDC dc);

// Nothing when `bitmap` is not a bitmap; a bottom-up bitmap's height is given as positive.
std::optional<PictureSize> BitmapSize(HBITMAP bitmap);

}  // namespace vostrel
