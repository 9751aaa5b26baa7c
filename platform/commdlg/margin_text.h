// Margins as the page-setup dialog shows them: millimetres with two decimals for records in
// hundredths of a millimetre, inches with three decimals for thousandths of an inch, so that
// a value goes into its edit box and comes back unchanged.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ce/types.h"

namespace ce::commdlg {

enum class MarginUnits { HundredthsOfMillimetres, ThousandthsOfInches };

inline constexpr LONG kMaxMargin = 9999999;  // in the record's units

std::u16string FormatMargin(LONG value, MarginUnits units);
// Digits with at most the unit's decimals ("12", "12.5", "12.50"); blanks around are
// allowed. Negative, over-long or malformed texts give none.
std::optional<LONG> ParseMargin(std::u16string_view text, MarginUnits units);

}  // namespace ce::commdlg
