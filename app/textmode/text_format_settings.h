// The text formatting the user chose for text-mode printing, as kept in the application
// profile, section "Text Format".
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "ce/types.h"
#include "framework/profile.h"

namespace vostrel {

inline constexpr std::u16string_view kTextFormatSection = u"Text Format";

// The value names of the section.
namespace text_format_keys {
inline constexpr std::u16string_view kFont = u"Font";
inline constexpr std::u16string_view kCodePage = u"Code Page";
inline constexpr std::u16string_view kLeftPosition = u"Left Position";
inline constexpr std::u16string_view kWidth = u"Width";
inline constexpr std::u16string_view kHeight = u"Height";
inline constexpr std::u16string_view kCharset = u"Charset";
inline constexpr std::u16string_view kSpace = u"Space";
inline constexpr std::u16string_view kLeftSpace = u"Left Space";
inline constexpr std::u16string_view kBold = u"Bold";
inline constexpr std::u16string_view kUnderline = u"Underline";
inline constexpr std::u16string_view kDoubleWidth = u"Double Width";
inline constexpr std::u16string_view kDoubleHeight = u"Double Height";
inline constexpr std::u16string_view kTabulators = u"Tabulators";
}  // namespace text_format_keys

// The printer fonts, in the order of "Font".
enum class PrinterFont : DWORD {
  kFontA = 0,
  kFontB = 1,
  kDownloadableA = 2,
  kDownloadableB = 3,
  kJapanese = 4,
};

inline constexpr DWORD kDefaultWidth = 384;
// The line height that stands for the printer's own line spacing.
inline constexpr DWORD kDefaultLineHeight = 34;
// A tab list is exactly this long; other lengths count as no list.
inline constexpr size_t kTabListSize = 32;

// Every number as the profile holds it (32 bits); the defaults are those of a missing value.
struct TextFormatSettings {
  DWORD font = 0;
  DWORD left_position = 0;  // dots
  DWORD width = kDefaultWidth;  // dots
  DWORD height = kDefaultLineHeight;  // dots
  DWORD charset = 0;  // international character set, 0 U.S.A. to 13 Korea
  DWORD space = 0;  // dots right of each character
  DWORD left_space = 0;  // dots left of each Kanji character
  DWORD bold = 0;
  DWORD underline = 0;
  DWORD double_width = 0;
  DWORD double_height = 0;
  // The stored block as it is, whatever its length; none when the value is missing.
  std::optional<std::vector<BYTE>> tabulators;
};

TextFormatSettings ReadTextFormatSettings(const ce::fw::Profile& profile);

}  // namespace vostrel
