// GS k: barcodes of the symbologies 65-73 (UPC-A, UPC-E, EAN13, EAN8, CODE39, ITF, CODABAR,
// CODE93, CODE128), drawn with zint at the module width and height of GS w and GS h, with
// the human-readable text of GS H in the font of GS f. Data a symbology cannot hold, and a
// barcode wider than the print area, print nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "driver/virtual/code128.h"
#include "driver/virtual/paper.h"
#include "driver/virtual/text_layout.h"

namespace orb60 {

enum class Symbology : int {
  kUpcA = 65,
  kUpcE = 66,
  kEan13 = 67,
  kEan8 = 68,
  kCode39 = 69,
  kItf = 70,
  kCodabar = 71,
  kCode93 = 72,
  kCode128 = 73,
};

std::optional<BarSymbol> EncodeBarcode(int symbology, std::span<const uint8_t> data);

// Prints at the print position (which starts a fresh line) and feeds past the barcode.
void PrintBarcode(TextLayout& layout, Paper& paper, int symbology, std::span<const uint8_t> data);

}  // namespace orb60
