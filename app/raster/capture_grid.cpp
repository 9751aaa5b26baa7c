/*
 * Cuts a page into capture bands: Cut splits one length into whole bands plus a shorter remainder,
 * and PageBands crosses the row spans with the column spans, rows outer.
 */
#include "app/raster/capture_grid.h"

namespace vostrel {
namespace {

struct Span {
  int start;
  int length;
};

// Full spans of `band` over `total`, then the part left over.
std::vector<Span> Cut(int total, int band) {
  std::vector<Span> spans;
  const int full = total / band;
  for (int i = 0; i < full; ++i) spans.push_back({i * band, band});
  // Example: total 250, band 100 gives {0, 100}, {100, 100}, then the remainder {200, 50}.
  if (total % band != 0) spans.push_back({full * band, total % band});
  return spans;
}

}  // namespace

std::vector<CaptureBand> PageBands(int page_width, int page_height, int band_width, int band_height) {
  std::vector<CaptureBand> bands;
  if (page_width <= 0 || page_height <= 0 || band_width <= 0 || band_height <= 0) return bands;
  const std::vector<Span> columns = Cut(page_width, band_width);
  for (const Span& row : Cut(page_height, band_height)) {
    for (const Span& column : columns) bands.push_back({column.start, row.start, column.length, row.length});
  }
  return bands;
}

}  // namespace vostrel
