/*
 * Collects an application's bands into a brightness page and turns it into printer bytes. Draw
 * clips each band and grows the page downward, Dots dithers the drawn rows, and RasterImageCommand
 * wraps dot rows in the printer's raster command.
 */
#include "driver/orb60/page_raster.h"

#include <algorithm>
#include <cstring>

namespace orb60::driver {

bool PageRaster::Draw(const CePrinterBand& band) {
  if (!band.pixels || band.width <= 0 || band.height <= 0 || band.stride < band.width) return false;
  // Clipping is done in 64 bits so that y + height cannot overflow; y = -10 and height 30 on a
  // 1600-row page give rows 0 to 20.
  int64_t top = std::max<int64_t>(band.y, 0), bottom = std::min<int64_t>(int64_t(band.y) + band.height, length_);
  int64_t left = std::max<int64_t>(band.x, 0), right = std::min<int64_t>(int64_t(band.x) + band.width, kPrintWidth);
  if (top >= bottom || left >= right) return true;
  if (bottom > rows_) {
    // New rows start white (1.0), so parts that are never drawn print no dots.
    brightness_.resize(size_t(bottom) * kPrintWidth, 1.0f);
    rows_ = int(bottom);
  }
  for (int64_t y = top; y < bottom; ++y) {
    const uint32_t* source = band.pixels + size_t(y - band.y) * size_t(band.stride) + size_t(left - band.x);
    float* target = brightness_.data() + size_t(y) * kPrintWidth + size_t(left);
    for (int64_t x = left; x < right; ++x, ++source, ++target) {
      if (*source != band.transparent) *target = Brightness(*source);
    }
  }
  return true;
}

std::vector<uint8_t> PageRaster::Dots(DitherMethod method) {
  return DitherToDots(brightness_, kPrintWidth, rows_, method);
}

void PageRaster::Clear() {
  brightness_.clear();
  rows_ = 0;
}

std::vector<uint8_t> RasterImageCommand(const uint8_t* rows, int width_bytes, int height) {
  constexpr size_t kHeader = 8;
  size_t data = size_t(width_bytes) * size_t(height);
  std::vector<uint8_t> command(kHeader + data);
  // A full line of 48 bytes by 128 rows gives 1D 76 30 00 30 00 80 00, followed by 6144 data
  // bytes.
  const uint8_t header[kHeader] = {0x1D, 'v', '0', 0, uint8_t(width_bytes & 0xFF), uint8_t(width_bytes >> 8),
                                   uint8_t(height & 0xFF), uint8_t(height >> 8)};
  std::memcpy(command.data(), header, kHeader);
  if (data) std::memcpy(command.data() + kHeader, rows, data);
  return command;
}

}  // namespace orb60::driver
