#include "driver/virtual/logo.h"

#include "driver/virtual/interpreter.h"

namespace orb60 {

void PrintLogo(const Logo& logo, LogoMode mode, int left, Paper& paper) {
  if (logo.Empty()) return;
  PrintBits(logo.rows, logo.width_bytes, logo.height, BitOrder::kLeftmostLow, mode, left, paper);
}

// GS * B H rows: B bytes a row, H rows; GS * 0 0 deletes the logo. A logo beyond the limits
// is taken and dropped.
size_t Interpreter::DownloadLogo(std::span<const uint8_t> rest) {
  if (rest.size() < 4) return 0;
  int width_bytes = rest[2], height = rest[3];
  size_t total = 4 + size_t(width_bytes) * height;
  if (rest.size() < total) return 0;
  if (width_bytes == 0 || height == 0) {
    UpdateState([](PrinterState& s) { s.logo = Logo(); });
  } else if (width_bytes <= kLogoMaxWidthBytes && height <= kLogoMaxHeight &&
             width_bytes * height <= kLogoMaxBytes) {
    Logo logo{width_bytes, height, std::vector<uint8_t>(rest.begin() + 4, rest.begin() + total)};
    UpdateState([&](PrinterState& s) { s.logo = std::move(logo); });
  }
  return total;
}

}  // namespace orb60
