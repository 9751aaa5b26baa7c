// One page as the application draws it, band by band, kept as brightness until the page ends
// and becomes dots. The page is as wide as the print line; it grows down to the lowest band
// drawn, up to the page length, and only that much paper is printed.
#pragma once

#include <cstdint>
#include <vector>

#include "ce/printer_driver.h"
#include "driver/orb60/dither.h"

namespace orb60::driver {

constexpr int kPrintWidth = 384;  // dots
constexpr int kDotsPerInch = 203;

class PageRaster {
 public:
  explicit PageRaster(int length) : length_(length) {}

  // Pixels outside the page are dropped; transparent ones leave what is there (white paper).
  // False for a band that is not well formed.
  bool Draw(const CePrinterBand& band);

  int DrawnRows() const { return rows_; }
  // The page's rows [0, DrawnRows()) as raster rows of kPrintWidth / 8 bytes (1 = black).
  std::vector<uint8_t> Dots(DitherMethod method);
  void Clear();

 private:
  int length_;
  int rows_ = 0;
  std::vector<float> brightness_;  // rows_ * kPrintWidth, 1 = white
};

// The printer's raster image command (GS v 0, normal size) for rows of width_bytes bytes.
std::vector<uint8_t> RasterImageCommand(const uint8_t* rows, int width_bytes, int height);
// The tallest image one command carries: the printer buffers a whole command before printing.
constexpr int kMaxRasterRows = 128;

}  // namespace orb60::driver
