// Key and value names: what a valid name is, how names compare (without regard to case, as on
// the handheld) and how they travel between the API's UTF-16 and the database's UTF-8.
#pragma once

#include <string>
#include <string_view>

#include "kernel/result.h"

namespace ce::registry {

enum class NameKind { Key, Value };

// A key name is 1 to 255 characters without '\'; a value name 0 to 255 characters (empty: the
// default value). Neither holds control characters or unpaired surrogates, so that every name
// can be written to and read back from a .reg file.
Status ValidateName(std::u16string_view name, NameKind kind);

// The form two names share when they differ only in case (simple Unicode case folding, one
// character for one character), in UTF-8.
std::string FoldedName(std::u16string_view name);

// UTF-16 to UTF-8; unpaired surrogates become U+FFFD.
std::string ToUtf8(std::u16string_view text);
// UTF-8 to UTF-16; malformed sequences become U+FFFD unless `strict`, when they fail.
enum class Utf8Errors { Replace, Fail };
Result<std::u16string> FromUtf8(std::string_view text, Utf8Errors errors = Utf8Errors::Replace);

// Reads a zero-terminated string of at most `limit` characters from an API caller; a string
// that goes on past the limit is refused rather than read without end.
Result<std::u16string_view> BoundedString(const char16_t* text, size_t limit);

}  // namespace ce::registry
