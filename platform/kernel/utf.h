// UTF-16 is how the handheld keeps text; Linux paths, logs and our own files want UTF-8.
// Conversions never fail: ill-formed input (a lone surrogate, a broken UTF-8 sequence)
// becomes U+FFFD, so a hostile name can be shown and logged but never crashes us.
#pragma once

#include <string>
#include <string_view>

#include "ce/types.h"

namespace ce {

inline constexpr char16_t kReplacementCharacter = 0xFFFD;

std::string ToUtf8(std::u16string_view text);
// A null pointer gives an empty text.
std::string ToUtf8(const WCHAR* text);

// Each maximal ill-formed subsequence of the input becomes one U+FFFD.
std::u16string ToUtf16(std::string_view text);

}  // namespace ce
