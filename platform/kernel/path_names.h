// Names as the handheld spells them (UTF-16, compared without regard to case) and as the host
// stores them (UTF-8 bytes).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "kernel/result.h"

namespace ce {

// A character the handheld never allows in a file name.
bool IsForbiddenNameChar(char16_t c);

// UTF-16 to the host's UTF-8; a lone surrogate cannot be spelled on the host: ERROR_INVALID_NAME.
Result<std::string> ToHostName(std::u16string_view name);
// UTF-8 to UTF-16; nothing when the host name is not valid UTF-8 (the handheld cannot name it).
std::optional<std::u16string> ToHandheldName(std::string_view name);

// The name with every character case-folded, one code point per element.
std::u32string FoldCase(std::u16string_view name);
bool SameNameIgnoringCase(std::u16string_view a, std::u16string_view b);

}  // namespace ce
