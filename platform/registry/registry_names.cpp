/*
 * Checks names, folds their case and converts between UTF-16 and UTF-8 with ICU macros. Folding
 * and conversion both walk code points, so a surrogate pair is handled as one character.
 * BoundedString caps how far a caller's string is read.
 */
#include "registry/registry_names.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include "ce/registry.h"

namespace ce::registry {

Status ValidateName(std::u16string_view name, NameKind kind) {
  if (name.size() > CE_REG_MAX_NAME_CHARS) return Error{ERROR_INVALID_PARAMETER};
  if (kind == NameKind::Key && name.empty()) return Error{ERROR_INVALID_PARAMETER};
  for (size_t i = 0; i < name.size(); ++i) {
    char16_t c = name[i];
    // C0 controls and DEL are refused in both kinds of name.
    if (c < 0x20 || c == 0x7F) return Error{ERROR_INVALID_PARAMETER};
    if (kind == NameKind::Key && c == u'\\') return Error{ERROR_INVALID_PARAMETER};
    if (U16_IS_LEAD(c)) {
      // A lead surrogate must be followed by a trail, and the pair is skipped as one character; a
      // trail met alone is refused below.
      if (i + 1 >= name.size() || !U16_IS_TRAIL(name[i + 1])) return Error{ERROR_INVALID_PARAMETER};
      ++i;
    } else if (U16_IS_TRAIL(c)) {
      return Error{ERROR_INVALID_PARAMETER};
    }
  }
  return Ok();
}

std::string FoldedName(std::u16string_view name) {
  std::u16string folded;
  folded.reserve(name.size());
  for (size_t i = 0; i < name.size();) {
    UChar32 c;
    U16_NEXT(name.data(), i, name.size(), c);
    // The default option maps one code point to one, so "PORTS" and "ports" fold to the same text.
    c = u_foldCase(c, U_FOLD_CASE_DEFAULT);
    if (c <= 0xFFFF) {
      folded.push_back(static_cast<char16_t>(c));
    } else {
      folded.push_back(U16_LEAD(c));
      folded.push_back(U16_TRAIL(c));
    }
  }
  return ToUtf8(folded);
}

std::string ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    UChar32 c;
    U16_NEXT(text.data(), i, text.size(), c);
    // U16_NEXT yields an unpaired surrogate as itself, which UTF-8 cannot carry.
    if (U_IS_SURROGATE(c)) c = 0xFFFD;
    char bytes[4];
    int32_t length = 0;
    [[maybe_unused]] UBool unfit = false;  // four bytes always hold one character
    U8_APPEND(bytes, length, 4, c, unfit);
    out.append(bytes, static_cast<size_t>(length));
  }
  return out;
}

Result<std::u16string> FromUtf8(std::string_view text, Utf8Errors errors) {
  std::u16string out;
  out.reserve(text.size());
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  int32_t length = static_cast<int32_t>(text.size());
  if (text.size() > static_cast<size_t>(INT32_MAX)) return Error{ERROR_INVALID_PARAMETER};
  for (int32_t i = 0; i < length;) {
    UChar32 c;
    U8_NEXT(bytes, i, length, c);
    // U8_NEXT gives a negative value for a malformed sequence.
    if (c < 0) {
      if (errors == Utf8Errors::Fail) return Error{ERROR_NO_UNICODE_TRANSLATION};
      c = 0xFFFD;
    }
    if (c <= 0xFFFF) {
      out.push_back(static_cast<char16_t>(c));
    } else {
      out.push_back(U16_LEAD(c));
      out.push_back(U16_TRAIL(c));
    }
  }
  return out;
}

Result<std::u16string_view> BoundedString(const char16_t* text, size_t limit) {
  if (!text) return std::u16string_view();
  // At most limit + 1 characters are read: with limit 255, a zero at index 255 gives a
  // 255-character view, and no zero among the first 256 is refused.
  for (size_t length = 0; length <= limit; ++length)
    if (text[length] == 0) return std::u16string_view(text, length);
  return Error{ERROR_INVALID_PARAMETER};
}

}  // namespace ce::registry
