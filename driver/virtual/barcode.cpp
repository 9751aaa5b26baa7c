/*
 * Turns GS k data into bar modules and prints them. EncodeBarcode checks and normalizes the data
 * for each symbology: it strips or verifies check digits, compresses UPC-A numbers to UPC-E, and
 * drops Code 39 asterisks. It then hands the data to zint through EncodeWithZint, or to
 * EncodeCode128WithSets for Code 128 data that name their sets. PrintBarcode places the resulting
 * BarSymbol by the layout's justification, draws the text above and/or below, sets each bar dot on
 * the paper and feeds past all it drew.
 */
#include "driver/virtual/barcode.h"

#include <zint.h>

#include <algorithm>
#include <memory>
#include <string>

namespace orb60 {
namespace {

constexpr int kTextGap = 2;  // dots between the bars and their text

// Lets unique_ptr release the zint symbol with ZBarcode_Delete on every return path of
// EncodeWithZint.
struct SymbolDeleter {
  void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};

// Empty text counts as not all digits, so every numeric symbology refuses empty data.
bool AllDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The GTIN check digit of the digits before it.
char CheckDigit(std::string_view digits) {
  // Weights alternate 3, 1, 3, ... starting from the rightmost digit. Example: 03600029145 sums to
  // 58, so the check digit is (10 - 8) % 10 = 2; a sum ending in 0 gives 0, not 10.
  int sum = 0, weight = 3;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it, weight = 4 - weight) sum += (*it - '0') * weight;
  return char('0' + (10 - sum % 10) % 10);
}

// Numbers with an optional check digit: the digits without it, none when a given one is wrong.
std::optional<std::string> WithoutCheckDigit(const std::string& data, size_t length) {
  // Example with length 11: "03600029145" and "036000291452" both give "03600029145", while
  // "036000291453" gives none.
  if (!AllDigits(data)) return std::nullopt;
  if (data.size() == length) return data;
  if (data.size() == length + 1 && CheckDigit(std::string_view(data).substr(0, length)) == data.back())
    return data.substr(0, length);
  return std::nullopt;
}

// UPC-E as zint takes it, the number system and six digits (with the check digit too when
// given). 6-8 digits are UPC-E already; 11 or 12 digits are a UPC-A number, which the printer
// compresses when its zeros allow, and refuses otherwise.
std::optional<std::string> UpcEDigits(const std::string& data) {
  if (!AllDigits(data) || data.size() < 6) return std::nullopt;
  if (data.size() == 6) return data;
  // Seven or eight digits already carry the number system (and maybe the check digit); only
  // systems 0 and 1 are accepted.
  if (data.size() <= 8) return data[0] == '0' || data[0] == '1' ? std::optional<std::string>(data) : std::nullopt;
  std::optional<std::string> upca = WithoutCheckDigit(data, 11);
  if (!upca || ((*upca)[0] != '0' && (*upca)[0] != '1')) return std::nullopt;
  const std::string maker = upca->substr(1, 5), product = upca->substr(6, 5);
  std::string compressed;
  // Each pattern needs the zeros it drops, and the last compressed digit records which pattern
  // applied. Example: "01200000345" has maker 12000 and product 00345, so the first pattern gives
  // 123450 and the result is 0123450.
  if (maker[2] <= '2' && maker.ends_with("00") && product.starts_with("00"))
    compressed = maker.substr(0, 2) + product.substr(2, 3) + maker[2];
  else if (maker.ends_with("00") && product.starts_with("000"))
    compressed = maker.substr(0, 3) + product.substr(3, 2) + '3';
  else if (maker.ends_with('0') && product.starts_with("0000"))
    compressed = maker.substr(0, 4) + product[4] + '4';
  else if (product.starts_with("0000") && product[4] >= '5')
    compressed = maker + product[4];
  else
    return std::nullopt;
  return (*upca)[0] + compressed;
}

std::optional<BarSymbol> EncodeWithZint(int zint_type, const std::string& data) {
  std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
  if (!symbol) return std::nullopt;
  symbol->symbology = zint_type;
  // DATA_MODE has zint take the bytes as given rather than as UTF-8.
  symbol->input_mode = DATA_MODE;
  int result = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data.data()),
                               int(data.size()));
  // Results at or above ZINT_ERROR abort; lower results are warnings and still leave a symbol.
  if (result >= ZINT_ERROR || symbol->rows < 1 || symbol->width < 1) return std::nullopt;
  BarSymbol bars;
  int width = std::min(symbol->width, 144 * 8);
  // Reads only the first row, one bit per module, lowest bit of each byte first; modules past 1152
  // are cut off.
  for (int x = 0; x < width; ++x) bars.modules.push_back((symbol->encoded_data[0][x >> 3] >> (x & 7)) & 1);
  // Keeps the printable ASCII of zint's text, stopping at its terminator or at the buffer's end.
  for (const unsigned char* t = symbol->text; *t && t < symbol->text + sizeof symbol->text; ++t)
    if (*t >= 0x20 && *t < 0x7F) bars.text += char(*t);
  return bars;
}

}  // namespace

std::optional<BarSymbol> EncodeBarcode(int symbology, std::span<const uint8_t> bytes) {
  std::string data(bytes.begin(), bytes.end());
  switch (Symbology(symbology)) {
    case Symbology::kUpcA:
      if (auto digits = WithoutCheckDigit(data, 11)) return EncodeWithZint(BARCODE_UPCA, *digits);
      return std::nullopt;
    case Symbology::kUpcE:
      if (auto digits = UpcEDigits(data)) return EncodeWithZint(BARCODE_UPCE, *digits);
      return std::nullopt;
    case Symbology::kEan13:
      if (auto digits = WithoutCheckDigit(data, 12)) return EncodeWithZint(BARCODE_EANX, *digits);
      return std::nullopt;
    case Symbology::kEan8:
      if (auto digits = WithoutCheckDigit(data, 7)) return EncodeWithZint(BARCODE_EANX, *digits);
      return std::nullopt;
    case Symbology::kCode39:
      // The start and stop characters are the printer's to add.
      if (data.size() >= 2 && data.front() == '*' && data.back() == '*') data = data.substr(1, data.size() - 2);
      if (data.empty()) return std::nullopt;
      return EncodeWithZint(BARCODE_CODE39, data);
    case Symbology::kItf:
      // Interleaved 2 of 5 takes digits in pairs, so an odd count is refused.
      if (!AllDigits(data) || data.size() % 2) return std::nullopt;
      return EncodeWithZint(BARCODE_C25INTER, data);
    case Symbology::kCodabar:
      if (data.size() < 3) return std::nullopt;
      return EncodeWithZint(BARCODE_CODABAR, data);
    case Symbology::kCode93:
      if (data.empty()) return std::nullopt;
      return EncodeWithZint(BARCODE_CODE93, data);
    case Symbology::kCode128:
      // zint picks code sets itself; data that name their sets get ours.
      if (data.size() >= 2 && data[0] == '{') return EncodeCode128WithSets(bytes);
      if (data.empty()) return std::nullopt;
      return EncodeWithZint(BARCODE_CODE128, data);
  }
  // Symbology values outside 65-73 match no case and print nothing.
  return std::nullopt;
}

void PrintBarcode(TextLayout& layout, Paper& paper, int symbology, std::span<const uint8_t> data) {
  std::optional<BarSymbol> symbol = EncodeBarcode(symbology, data);
  if (!symbol) return;
  const TextMode& mode = layout.mode();
  int module = mode.barcode_module;
  int width = int(symbol->modules.size()) * module;
  // Too wide a barcode prints nothing and feeds nothing.
  if (width > layout.AreaWidth()) return;
  int left = layout.AreaLeft();
  // Example: 67 modules at module 2 are 134 dots wide; centred in a 576-dot area, left moves by
  // (576 - 134) / 2 = 221.
  if (mode.justification == Justification::kCenter) left += (layout.AreaWidth() - width) / 2;
  if (mode.justification == Justification::kRight) left += layout.AreaWidth() - width;

  int top = paper.Position(), y = top;
  CharFont font = mode.hri_font;
  int text_width = layout.StringWidth(symbol->text, font);
  // The text is centred on the bars; text wider than the bars starts left of them, but never left
  // of dot 0.
  int text_left = std::max(0, left + (width - text_width) / 2);
  bool above = mode.hri_position == HriPosition::kAbove || mode.hri_position == HriPosition::kBoth;
  bool below = mode.hri_position == HriPosition::kBelow || mode.hri_position == HriPosition::kBoth;
  if (above) {
    layout.DrawString(text_left, y, symbol->text, font);
    y += CellHeight(font) + kTextGap;
  }
  // Reach is given the bars' bottom before any of their dots is set.
  paper.Reach(y + mode.barcode_height);
  // Only bar modules set dots, each one module dots wide and barcode_height dots tall.
  for (size_t m = 0; m < symbol->modules.size(); ++m) {
    if (!symbol->modules[m]) continue;
    for (int dy = 0; dy < mode.barcode_height; ++dy)
      for (int dx = 0; dx < module; ++dx) paper.SetDot(left + int(m) * module + dx, y + dy);
  }
  y += mode.barcode_height;
  if (below) {
    y += kTextGap;
    layout.DrawString(text_left, y, symbol->text, font);
    y += CellHeight(font);
  }
  // Feeds by everything drawn (text above, gaps, bars, text below), so the next line starts under
  // the barcode.
  paper.Feed(y - top);
}

}  // namespace orb60
