/*
 * Converts between UTF-16 text and code page bytes. EncodeFromUnicode tries both UTF-16 orders,
 * then the user-defined page, then any page with a non-empty best-fit table, and hands the rest to
 * the platform's EncodeText. DecodeToUnicode follows the same order but sends best-fit pages to
 * DecodeText, since the tables serve only the Unicode-to-page direction. ConvertsCodePage accepts
 * the same pages these paths take. Both conversions check it before reaching the platform, so
 * other pages fail with ERROR_INVALID_PARAMETER.
 */
#include "mlang/unicode_conversion.h"

#include <algorithm>

#include "kernel/codepage_converter.h"
#include "mlang/best_fit_tables.h"

namespace ce::mlang {

namespace {

constexpr UINT kUtf16 = 1200;
constexpr UINT kUtf16BigEndian = 1201;
// Bytes 0x80-0xFF of the user-defined page stand for U+F780-U+F7FF.
constexpr UINT kUserDefined = 50000;
// A byte b from 0x80 up decodes to 0xF700 + b, so 0xA0 gives U+F7A0.
constexpr char16_t kUserDefinedBase = 0xF700;

constexpr char kDefaultChar = '?';

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The table must be sorted by character for lower_bound. An unpaired surrogate is looked up like
// any other unit.
std::string EncodeWithBestFit(std::span<const BestFitEntry> table, std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t unit = text[i];
    if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      ++i;  // one default character for the pair: the tables hold no supplementary characters
      out += kDefaultChar;
      continue;
    }
    auto found = std::lower_bound(
        table.begin(), table.end(), unit,
        [](const BestFitEntry& entry, char16_t wanted) { return entry.character < wanted; });
    if (found == table.end() || found->character != unit) {
      out += kDefaultChar;
      continue;
    }
    // A zero lead byte marks a one-byte character. Otherwise the lead byte goes first, as U+3042
    // gives 0x82 0xA0 in 932.
    if (found->lead_byte != 0) out += static_cast<char>(found->lead_byte);
    out += static_cast<char>(found->byte);
  }
  return out;
}

std::string EncodeUtf16(std::u16string_view text, UINT code_page) {
  std::string out;
  out.reserve(text.size() * 2);
  for (char16_t unit : text) {
    char low = static_cast<char>(unit & 0xFF);
    char high = static_cast<char>(unit >> 8);
    // Little-endian writes the low byte first and 1201 swaps them, so U+20AC becomes 0xAC 0x20 or
    // 0x20 0xAC.
    if (code_page == kUtf16BigEndian) std::swap(low, high);
    out += low;
    out += high;
  }
  return out;
}

std::u16string DecodeUtf16(std::string_view bytes, UINT code_page) {
  std::u16string out;
  out.reserve(bytes.size() / 2);
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    auto first = static_cast<unsigned char>(bytes[i]);
    auto second = static_cast<unsigned char>(bytes[i + 1]);
    out += code_page == kUtf16BigEndian ? char16_t(first << 8 | second)
                                        : char16_t(second << 8 | first);
  }
  return out;  // an odd last byte is half a character: dropped
}

std::string EncodeUserDefined(std::u16string_view text) {
  std::string out;
  for (char16_t unit : text) {
    // ASCII passes through and U+F780-U+F7FF lose the base to give 0x80-0xFF; anything else
    // becomes '?', so U+00E9 gives 0x3F.
    if (unit < 0x80)
      out += static_cast<char>(unit);
    else if (unit >= kUserDefinedBase + 0x80 && unit <= kUserDefinedBase + 0xFF)
      out += static_cast<char>(unit - kUserDefinedBase);
    else
      out += kDefaultChar;
  }
  return out;
}

std::u16string DecodeUserDefined(std::string_view bytes) {
  std::u16string out;
  for (char byte : bytes) {
    auto value = static_cast<unsigned char>(byte);
    // Every byte has a mapping, so decoding this page never fails.
    out += value < 0x80 ? char16_t(value) : char16_t(kUserDefinedBase + value);
  }
  return out;
}

// The platform's stand-ins for the device's own pages (CP_ACP...) are no code pages here.
bool IsPageNumber(UINT code_page) { return code_page > 3 && code_page != 42; }

}  // namespace

bool ConvertsCodePage(UINT code_page) {
  if (code_page == kUtf16 || code_page == kUtf16BigEndian || code_page == kUserDefined)
    return true;
  if (!BestFitTable(code_page).empty()) return true;
  return IsPageNumber(code_page) && IsConvertibleCodePage(code_page);
}

Result<std::string> EncodeFromUnicode(UINT code_page, std::u16string_view text) {
  if (code_page == kUtf16 || code_page == kUtf16BigEndian) return EncodeUtf16(text, code_page);
  if (code_page == kUserDefined) return EncodeUserDefined(text);
  if (auto table = BestFitTable(code_page); !table.empty()) return EncodeWithBestFit(table, text);
  // Stops 0-3 and 42 here, before the platform could read them as the device's own pages.
  if (!ConvertsCodePage(code_page)) return Error{ERROR_INVALID_PARAMETER};
  // A failure from EncodeText is returned unchanged through CE_TRY.
  EncodedText encoded = CE_TRY(EncodeText(code_page, text));
  return std::move(encoded.bytes);
}

Result<std::u16string> DecodeToUnicode(UINT code_page, std::string_view bytes) {
  if (code_page == kUtf16 || code_page == kUtf16BigEndian) return DecodeUtf16(bytes, code_page);
  if (code_page == kUserDefined) return DecodeUserDefined(bytes);
  if (!ConvertsCodePage(code_page)) return Error{ERROR_INVALID_PARAMETER};
  return DecodeText(code_page, bytes);
}

}  // namespace ce::mlang
