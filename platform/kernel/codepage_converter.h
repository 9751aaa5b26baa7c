// Conversions between UTF-16 and code pages, the inside of MultiByteToWideChar and
// WideCharToMultiByte. ICU does the work; its converters are slow to open, so they are kept
// in a pool and lent to one conversion at a time.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ce/types.h"
#include "kernel/result.h"

namespace ce {

enum class InvalidInput { kReplace, kFail };
enum class BestFit { kAllowed, kRefused };

// CP_ACP, CP_THREAD_ACP, CP_OEMCP and CP_MACCP stand for the device's pages.
UINT ResolveCodePage(UINT code_page);

// True when text converts into and out of the page (after resolving). CP_SYMBOL counts.
bool IsConvertibleCodePage(UINT code_page);

// Bytes to UTF-16. Invalid, unmapped and incomplete sequences become U+FFFD, or fail with
// ERROR_NO_UNICODE_TRANSLATION under InvalidInput::kFail. Unknown page: ERROR_INVALID_PARAMETER.
Result<std::u16string> DecodeText(UINT code_page, std::string_view bytes,
                                  InvalidInput invalid = InvalidInput::kReplace);

struct EncodeOptions {
  // kFail makes a lone surrogate fail with ERROR_NO_UNICODE_TRANSLATION (UTF-8 only).
  InvalidInput invalid = InvalidInput::kReplace;
  // A character the page lacks may go out as a similar one (an accented letter as its base
  // letter, a full-width form as its ASCII form) unless best fit is refused.
  BestFit best_fit = BestFit::kAllowed;
  // The bytes written for a character the page cannot show; none: the page's own ("?").
  std::optional<std::string> default_char;
};

struct EncodedText {
  std::string bytes;
  bool used_default_char = false;
};

Result<EncodedText> EncodeText(UINT code_page, std::u16string_view text,
                               const EncodeOptions& options = {});

// The page's default character and, for double-byte pages, its lead bytes.
struct CodePageFacts {
  UINT max_char_size = 1;
  std::string default_char;
  std::vector<bool> lead_bytes;  // 256 entries
};
Result<CodePageFacts> GetCodePageFacts(UINT code_page);

// Narrow text in the device's ANSI code page as UTF-16; never fails (U+FFFD for what cannot
// be read). ASCII text needs no device.
std::u16string AnsiToWide(std::string_view bytes);

}  // namespace ce
