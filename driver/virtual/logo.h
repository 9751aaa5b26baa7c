// The downloaded logo, printed on command in four sizes. Its rows keep the leftmost dot in
// bit 0 of each byte, unlike raster images.
#pragma once

#include "driver/virtual/paper.h"
#include "driver/virtual/printer_state.h"
#include "driver/virtual/raster.h"

namespace orb60 {

using LogoMode = DotScale;  // 0 normal, 1 double width, 2 double height, 3 doubled

void PrintLogo(const Logo& logo, LogoMode mode, int left, Paper& paper);

}  // namespace orb60
