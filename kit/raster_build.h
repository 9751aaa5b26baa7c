// What differs between the application's and the applet's build of the raster conversion;
// the public entry points of each pick their build here.
#pragma once

#include "kit/raster.h"

namespace kit::raster_detail {

enum class RasterBuild { Application, Applet };

// The header block of the build: one static block each, as each program has its own copy.
RasterDibInfo& HeaderBlock(RasterBuild build);

// Fills `block` for the request (cleared first); false when the image is larger than the
// header's 32-bit size field can hold, or the applet's size comes out negative.
bool FillRasterHeader(RasterBuild build, HDC dc, int width, int height, BYTE planes, BYTE bits_per_pixel,
                      Gray gray, RasterDibInfo& block);

HBITMAP MakeRasterDib(RasterBuild build, HDC dc, int width, int height, BYTE planes, BYTE bits_per_pixel,
                      Gray gray);

HBITMAP ConvertBitmapFor(RasterBuild build, HBITMAP bitmap, int width, int height, BlackAndWhite black_and_white);

}  // namespace kit::raster_detail
