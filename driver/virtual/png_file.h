// The printed paper as a PNG file (1-bit grey, black dots black), and back for comparisons.
#pragma once

#include <filesystem>

#include "driver/virtual/paper.h"
#include "kernel/result.h"

namespace orb60 {

// A paper that never moved still gives a picture: one white row. The file appears whole or
// not at all; a failure names what failed (the host's reason for a write it refused).
// The PNG limits are the paper's (kPaperWidth by kMaxPaperRows), for writing and reading.
ce::Status WritePaperPng(const Paper& paper, const std::filesystem::path& file);
// The number of dot rows of a paper PNG, from its header alone.
ce::Result<int> ReadPaperLength(const std::filesystem::path& file);

// A PNG as dots: width, height and one byte a dot (1 = black, i.e. darker than mid grey).
struct DotImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> dots;
  bool operator==(const DotImage&) const = default;
};
ce::Result<DotImage> ReadDotPng(const std::filesystem::path& file);
DotImage PaperDots(const Paper& paper);

}  // namespace orb60
