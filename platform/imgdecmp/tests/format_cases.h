// One written picture per format and variant the decompressor reads, with what it should
// show: the table the decoding, truncation and corruption tests go over.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "picture_writer.h"

namespace ce::imgdecmp::testing {

struct FormatCase {
  std::string name;
  std::function<Bytes()> write;
  TestPicture picture;
  int tolerance = 0;                // lossy formats
  int channel_bits[3] = {8, 8, 8};  // 16-bit BMP keeps fewer bits per channel
  // Bytes at the end that a reader has no need of (GIF's trailer, the end of XBM's array):
  // cutting the file anywhere before them must fail.
  size_t unneeded_tail = 0;
};

std::vector<FormatCase> FormatCases();

int Channel(COLORREF c, int i);
// A channel as it comes back after being stored in `bits` bits.
int Quantized(int value, int bits);

}  // namespace ce::imgdecmp::testing
