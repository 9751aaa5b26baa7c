// From drawn colours to the printer's dots. Brightness is taken on the colour's encoded
// values, weighed as the handheld's GDI weighs them when it matches colours to a gray
// palette: gray 128 prints about half of its dots, as the same picture does when the
// platform turns it to gray first. (Undoing the sRGB curve would print that gray four-fifths
// black, and the dots of a thermal head spread, darkening it further.)
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace orb60::driver {

enum class DitherMethod {
  kFloydSteinberg,  // error diffusion, rows walked in alternate directions
  kThreshold,       // each dot on its own: black below half brightness
};

// Brightness of a 0x00BBGGRR colour: 0 black, 1 white.
float Brightness(uint32_t color);

// Rows of (width + 7) / 8 bytes, bit 7 of each byte the leftmost dot, 1 = black (a printer
// raster row). The brightness values are used as working space and left changed.
std::vector<uint8_t> DitherToDots(std::span<float> brightness, int width, int height, DitherMethod method);

}  // namespace orb60::driver
