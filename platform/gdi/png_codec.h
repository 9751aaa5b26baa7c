// PNG files in and out (libpng). Files are outside input: sizes are limited and a broken file
// fails cleanly.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "gdi/surface.h"

namespace ce::gdi {

struct PngPixels {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> bgra;  // top-down rows, 4 bytes a pixel: blue, green, red, alpha
};

constexpr size_t kMaxPngPixels = size_t{1} << 26;

Result<PngPixels> DecodePng(const void* data, size_t size);
Result<PngPixels> ReadPngFile(const std::filesystem::path& file);
Status WriteSurfacePng(const Surface& surface, RECT area, const std::filesystem::path& file);

}  // namespace ce::gdi
