/*
 * Converts between UTF-16 text and UTF-8. ToUtf8 and ToUtf16 replace every ill-formed piece with
 * kReplacementCharacter, while the Strict forms return nullopt if any piece was ill-formed. All
 * four build their result through AppendAsUtf8 or AppendAsUtf16, which decode one code point at a
 * time and pass it to AppendUtf8 or AppendUtf16 to be encoded. The functions keep no shared state,
 * and a null WCHAR pointer gives an empty string.
 */
#include "kernel/utf.h"

#include <cstdint>

namespace ce {

namespace {

bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

void AppendUtf8(std::string& out, char32_t code_point) {
  // Callers pass only code points up to 0x10FFFF and never surrogates. U+20AC, for one, takes the
  // three-byte branch and gives E2 82 AC.
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    out += static_cast<char>(0xC0 | (code_point >> 6));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    out += static_cast<char>(0xE0 | (code_point >> 12));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code_point >> 18));
    out += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  }
}

void AppendUtf16(std::u16string& out, char32_t code_point) {
  if (code_point < 0x10000) {
    out += static_cast<char16_t>(code_point);
  } else {
    // U+1F600 minus 0x10000 is 0xF600. Its top ten bits 0x3D and its low ten bits 0x200 give the
    // pair D83D DE00.
    code_point -= 0x10000;
    out += static_cast<char16_t>(0xD800 | (code_point >> 10));
    out += static_cast<char16_t>(0xDC00 | (code_point & 0x3FF));
  }
}

// Appends the text converted, each ill-formed piece as U+FFFD; false when there was any.
bool AppendAsUtf8(std::string& out, std::u16string_view text) {
  bool well_formed = true;
  // Every UTF-16 unit gives at least one byte, so the input size is a lower bound on the growth.
  out.reserve(out.size() + text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t unit = text[i];
    // A high surrogate counts only when a low one follows it. The pair then combines, D83D DE00
    // back into 0x1F600, and the low unit is skipped.
    if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
      AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
    } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
      // A lone high surrogate, or a low one with no high one before it, becomes one replacement
      // each.
      AppendUtf8(out, kReplacementCharacter);
      well_formed = false;
    } else {
      AppendUtf8(out, unit);
    }
  }
  return well_formed;
}

bool AppendAsUtf16(std::u16string& out, std::string_view text) {
  bool well_formed = true;
  // Each byte gives at most one UTF-16 unit, so this reserve covers the whole result.
  out.reserve(out.size() + text.size());
  auto byte_at = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  size_t i = 0;
  while (i < text.size()) {
    uint8_t lead = byte_at(i);
    if (lead < 0x80) {
      out += static_cast<char16_t>(lead);
      ++i;
      continue;
    }
    // The sequence length and the allowed range of the second byte, which rules out
    // overlong forms, surrogates and values beyond U+10FFFF in one check.
    size_t length = 0;
    uint8_t second_min = 0x80, second_max = 0xBF;
    char32_t code_point = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
      code_point = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      code_point = lead & 0x0F;
      if (lead == 0xE0) second_min = 0xA0;
      if (lead == 0xED) second_max = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      code_point = lead & 0x07;
      if (lead == 0xF0) second_min = 0x90;
      if (lead == 0xF4) second_max = 0x8F;
    } else {
      // Bytes 0x80-0xC1 and 0xF5-0xFF cannot start a sequence, since C0 and C1 would only make
      // overlong forms; each such byte gives one replacement.
      out += kReplacementCharacter;
      well_formed = false;
      ++i;
      continue;
    }
    size_t taken = 1;
    bool complete = true;
    for (; taken < length; ++taken) {
      if (i + taken >= text.size()) {
        complete = false;
        break;
      }
      uint8_t next = byte_at(i + taken);
      // Only the second byte has the narrowed range. For example ED A0 80, which would decode to
      // the surrogate D800, fails at A0.
      uint8_t low = taken == 1 ? second_min : 0x80;
      uint8_t high = taken == 1 ? second_max : 0xBF;
      if (next < low || next > high) {
        complete = false;
        break;
      }
      code_point = (code_point << 6) | (next & 0x3F);
    }
    if (complete) {
      AppendUtf16(out, code_point);
    } else {
      out += kReplacementCharacter;
      well_formed = false;
    }
    // On failure, taken stops before the offending byte, so that byte is read again as a lead: E2
    // 82 41 gives one replacement and then A.
    i += taken;
  }
  return well_formed;
}

}  // namespace

std::string ToUtf8(std::u16string_view text) {
  std::string out;
  AppendAsUtf8(out, text);
  return out;
}

std::string ToUtf8(const WCHAR* text) {
  return text ? ToUtf8(std::u16string_view(text)) : std::string();
}

std::u16string ToUtf16(std::string_view text) {
  std::u16string out;
  AppendAsUtf16(out, text);
  return out;
}

std::optional<std::string> ToUtf8Strict(std::u16string_view text) {
  std::string out;
  if (!AppendAsUtf8(out, text)) return std::nullopt;
  return out;
}

std::optional<std::u16string> ToUtf16Strict(std::string_view text) {
  std::u16string out;
  if (!AppendAsUtf16(out, text)) return std::nullopt;
  return out;
}

}  // namespace ce
