// The printer's own test prints (ESC T and ESC .): identity, settings and the character table,
// written as a command stream that the interpreter prints like any other.
#pragma once

#include <cstdint>
#include <vector>

#include "driver/virtual/printer_state.h"

namespace orb60 {

enum class TestPage { kStandard, kExtended };

std::vector<uint8_t> TestPageStream(const PrinterState& state, TestPage page);

}  // namespace orb60
