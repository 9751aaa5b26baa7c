// UTF-16 is how the handheld keeps text; Linux paths, logs and our own files want UTF-8.
// Conversions never fail: ill-formed input (a lone surrogate, a broken UTF-8 sequence)
// becomes U+FFFD, so a hostile name can be shown and logged but never crashes us.
#pragma once

#include <optional>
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

// For names that must map one to one (a file's name on the host and on the handheld): nothing
// when the input is ill-formed anywhere, instead of a U+FFFD that could not be mapped back.
std::optional<std::string> ToUtf8Strict(std::u16string_view text);
std::optional<std::u16string> ToUtf16Strict(std::string_view text);

}  // namespace ce
