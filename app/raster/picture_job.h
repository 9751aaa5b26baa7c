// The print of a picture: the printer's DC from the page setup, the picture scaled for the
// chosen stretch mode, then one document of as many pages as the scaled picture needs, each
// page one TransparentImage of the next rows of the picture, with progress, cancel and the
// messages of the job frame (app/printlink/print_job.h).
#pragma once

#include <string>

#include "app/raster/picture_layout.h"
#include "ce/types.h"

namespace vostrel {

struct PicturePrintChoice {
  PictureStretch stretch = PictureStretch::None;
  PictureHAlign h_align = PictureHAlign::Left;
  PictureVAlign v_align = PictureVAlign::Top;
};

enum class PictureJobResult {
  kNoPrinter,      // no DC: the page setup was cancelled or the printer refused (told)
  kScalingFailed,  // "Not a valid image!" told; the settings are not stored
  kPrinted,
  kFailed,         // "Error while printing!" told (a cancel included)
};

// Runs the whole job from the page setup on, over `dialog` with its `menu_bar`. `picture` is
// the held bitmap; when scaling makes a new one, the old one is deleted and `picture` is the
// new one on return. `document_name` is the picture's path ("-" for the clipboard).
PictureJobResult PrintPicture(HWND dialog, HWND menu_bar, HBITMAP& picture, const std::u16string& document_name,
                              PicturePrintChoice choice);

}  // namespace vostrel
