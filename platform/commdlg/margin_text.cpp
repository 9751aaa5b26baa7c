/*
 * Converts margin values in the record's fixed-point units to edit-box text and back. The scale
 * and decimals per unit make FormatMargin's output always parse back to the same value through
 * ParseMargin.
 */
#include "commdlg/margin_text.h"

#include <algorithm>

namespace ce::commdlg {
namespace {

int DecimalsOf(MarginUnits units) { return units == MarginUnits::HundredthsOfMillimetres ? 2 : 3; }

LONG ScaleOf(MarginUnits units) { return units == MarginUnits::HundredthsOfMillimetres ? 100 : 1000; }

// Expects a non-negative value, which FormatMargin's clamp guarantees. Digits(5, 3) gives "005".
std::u16string Digits(LONG value, size_t at_least) {
  std::u16string digits;
  do {
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + value % 10));
    value /= 10;
  } while (value > 0);
  while (digits.size() < at_least) digits.insert(digits.begin(), u'0');
  return digits;
}

}  // namespace

std::u16string FormatMargin(LONG value, MarginUnits units) {
  value = std::clamp<LONG>(value, 0, kMaxMargin);
  LONG scale = ScaleOf(units);
  // For example, 1250 in hundredths of a millimetre gives "12.50", and 5 thousandths of an inch
  // gives "0.005".
  return Digits(value / scale, 1) + u"." + Digits(value % scale, static_cast<size_t>(DecimalsOf(units)));
}

std::optional<LONG> ParseMargin(std::u16string_view text, MarginUnits units) {
  while (!text.empty() && text.front() == u' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == u' ') text.remove_suffix(1);
  if (text.empty() || text.size() > 16) return std::nullopt;
  int64_t whole = 0, fraction = 0;
  int decimals = -1;  // none seen until the point
  bool any_digit = false;
  for (char16_t c : text) {
    // A comma is accepted as the decimal point as well.
    if (c == u'.' || c == u',') {
      if (decimals >= 0) return std::nullopt;
      decimals = 0;
      continue;
    }
    if (c < u'0' || c > u'9') return std::nullopt;
    any_digit = true;
    if (decimals < 0) {
      whole = whole * 10 + (c - u'0');
    } else {
      if (++decimals > DecimalsOf(units)) return std::nullopt;
      fraction = fraction * 10 + (c - u'0');
    }
    // Stops as soon as the whole part passes the limit, so long digit runs never grow `whole`
    // further.
    if (whole > kMaxMargin) return std::nullopt;
  }
  if (!any_digit) return std::nullopt;
  // Pads the fraction to the unit's decimals. "12.5" in millimetres gives fraction 5, padded to
  // 50, so the value is 1250. ".5" gives 50.
  for (int d = std::max(decimals, 0); d < DecimalsOf(units); ++d) fraction *= 10;
  int64_t value = whole * ScaleOf(units) + fraction;
  // The whole part alone may pass the check above and still exceed the limit once scaled.
  if (value > kMaxMargin) return std::nullopt;
  return static_cast<LONG>(value);
}

}  // namespace ce::commdlg
