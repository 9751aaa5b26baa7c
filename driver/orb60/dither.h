// From drawn colours to the printer's dots. Brightness is taken in linear light (the sRGB
// curve undone), so that a dithered area reflects as much light as the colour it stands for:
// sRGB 188 gray, half as bright as white, prints about half of its dots.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace orb60::driver {

enum class DitherMethod {
  kFloydSteinberg,  // error diffusion, rows walked in alternate directions
  kThreshold,       // each dot on its own: black below half brightness
};

// Brightness of a 0x00BBGGRR colour in linear light: 0 black, 1 white.
float LinearBrightness(uint32_t color);

// Rows of (width + 7) / 8 bytes, bit 7 of each byte the leftmost dot, 1 = black (a printer
// raster row). The brightness values are used as working space and left changed.
std::vector<uint8_t> DitherToDots(std::span<float> brightness, int width, int height, DitherMethod method);

}  // namespace orb60::driver
