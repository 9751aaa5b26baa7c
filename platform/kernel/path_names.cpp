#include "kernel/path_names.h"

#include <unicode/uchar.h>

#include <utility>

#include "kernel/utf.h"

namespace ce {
namespace {

bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

}  // namespace

bool IsForbiddenNameChar(char16_t c) {
  return c < 0x20 || c == u'<' || c == u'>' || c == u':' || c == u'"' || c == u'|' ||
         c == u'?' || c == u'*' || c == u'\\' || c == u'/';
}

Result<std::string> ToHostName(std::u16string_view name) {
  std::optional<std::string> host_name = ToUtf8Strict(name);
  if (!host_name) return Error{ERROR_INVALID_NAME};
  return std::move(*host_name);
}

std::optional<std::u16string> ToHandheldName(std::string_view name) {
  // Overlong forms, encoded surrogates and values past Unicode are not text either.
  return ToUtf16Strict(name);
}

std::u32string FoldCase(std::u16string_view name) {
  std::u32string folded;
  folded.reserve(name.size());
  // A lone surrogate is kept as itself so that such names still compare equal to themselves.
  for (size_t i = 0; i < name.size(); ++i) {
    char32_t c = name[i];
    if (IsHighSurrogate(name[i]) && i + 1 < name.size() && IsLowSurrogate(name[i + 1])) {
      c = 0x10000 + ((c - 0xD800) << 10) + (name[i + 1] - 0xDC00);
      ++i;
    }
    // ASCII, what names mostly hold, folds to its lower case without the call into ICU.
    if (c < 0x80) folded += c >= U'A' && c <= U'Z' ? c + 0x20 : c;
    else folded += static_cast<char32_t>(u_foldCase(static_cast<UChar32>(c), U_FOLD_CASE_DEFAULT));
  }
  return folded;
}

bool SameNameIgnoringCase(std::u16string_view a, std::u16string_view b) {
  if (a == b) return true;
  return FoldCase(a) == FoldCase(b);
}

}  // namespace ce
