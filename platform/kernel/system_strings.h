// UTF-16 <-> UTF-8 for what the kernel's services hand to Linux (command lines, settings,
// names). Ill-formed input never fails: a lone surrogate or a bad byte becomes U+FFFD.
#pragma once

#include <string>
#include <string_view>

#include "ce/types.h"

namespace ce {

std::string ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view text);

// The length of a zero-terminated wide string, reading at most `limit` characters; returns
// limit + 1 when no terminator came within them (a hostile or unterminated string).
size_t BoundedLength(LPCWSTR text, size_t limit);

}  // namespace ce
