#include "driver/virtual/logo.h"

namespace orb60 {

void PrintLogo(const Logo& logo, LogoMode mode, int left, Paper& paper) {
  if (logo.Empty()) return;
  PrintBits(logo.rows, logo.width_bytes, logo.height, BitOrder::kLeftmostLow, mode, left, paper);
}

}  // namespace orb60
