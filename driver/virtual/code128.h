// Code 128 with the code sets the host chooses: the data begins with "{A", "{B" or "{C" and
// may switch sets or insert functions with "{A" "{B" "{C" "{S" (shift) "{1" .. "{4" (FNC1-4),
// "{{" standing for "{" itself. In code set C the data are pairs of digits: a stretch of ASCII
// digits is read two digits at a time (an odd count is refused), any other stretch one byte
// (0-99) per pair, as ESC/POS software sends it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace orb60 {

struct BarSymbol {
  std::vector<bool> modules;  // true: a bar module
  std::string text;           // the human-readable text
};

// None when the data do not start with a set prefix or do not fit the chosen sets.
std::optional<BarSymbol> EncodeCode128WithSets(std::span<const uint8_t> data);

// The module pattern of Code 128 symbol values (start, data, check digit appended here, stop).
std::vector<bool> Code128Modules(const std::vector<int>& values_without_check);

}  // namespace orb60
