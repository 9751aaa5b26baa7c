/*
 * Extracts a document's plain text for an edit control. Bytes starting with the two-byte mark are
 * read as UTF-16, "{\rtf" as RTF, and anything else as system code-page text. The result then gets
 * "\r\n" line ends and loses its NULs. RtfReader makes one pass over the bytes and keeps a stack
 * of groups, each with a skip flag and a Unicode fallback count. Undecoded bytes gather in
 * pending_ and are decoded with the current code page whenever a Unicode character is put or the
 * reading ends.
 */
#include "richink/document_text.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "ce/codepages.h"

namespace ce::richink {
namespace {

constexpr int kMaxDepth = 1000;  // deeper nesting is read as text of the deepest group

std::u16string Decode(UINT code_page, std::string_view bytes) {
  if (bytes.empty()) return {};
  const int chars = MultiByteToWideChar(code_page, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  if (chars <= 0) return std::u16string(bytes.begin(), bytes.end());
  std::u16string text(static_cast<size_t>(chars), u'\0');
  MultiByteToWideChar(code_page, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(), chars);
  return text;
}

// Destinations whose contents are not document text.
bool IsSkippedDestination(std::string_view word) {
  static constexpr std::string_view kSkipped[] = {"fonttbl", "colortbl", "stylesheet", "info",    "pict",
                                                  "header",  "footer",   "listtable",  "object", "themedata",
                                                  "latentstyles", "generator", "rsidtbl", "xmlnstbl"};
  for (std::string_view skipped : kSkipped)
    if (word == skipped) return true;
  return false;
}

class RtfReader {
 public:
  explicit RtfReader(std::span<const BYTE> bytes) : bytes_(bytes) {}

  std::u16string Read() {
    struct Group {
      bool skipped;
      int unicode_skip;
    };
    // The root group is never popped, so a stray '}' is ignored.
    std::vector<Group> groups{{false, 1}};
    while (at_ < bytes_.size()) {
      const char c = static_cast<char>(bytes_[at_++]);
      Group& group = groups.back();
      if (c == '{') {
        if (groups.size() < kMaxDepth) groups.push_back(group);
        continue;
      }
      if (c == '}') {
        if (groups.size() > 1) groups.pop_back();
        continue;
      }
      if (c == '\r' || c == '\n') continue;
      if (c != '\\') {
        // Bytes are held back undecoded so that a multi-byte character of the code page is decoded
        // whole.
        if (!group.skipped) pending_ += c;
        continue;
      }
      if (at_ >= bytes_.size()) break;
      const char next = static_cast<char>(bytes_[at_]);
      if (next == '\\' || next == '{' || next == '}') {
        ++at_;
        if (!group.skipped) pending_ += next;
        continue;
      }
      // Only the group is marked skipped; the control word that follows is then read as usual.
      if (next == '*') {  // an optional destination we do not know
        ++at_;
        group.skipped = true;
        continue;
      }
      if (next == '\'') {
        ++at_;
        const int value = Hex(2);
        // \'e9 appends the byte 0xE9, which the code page decodes later.
        if (value >= 0 && !group.skipped) pending_ += static_cast<char>(value);
        continue;
      }
      if (next == '~') {
        ++at_;
        if (!group.skipped) Put(u"\u00A0");
        continue;
      }
      if (!IsLetter(next)) {  // other control symbols
        ++at_;
        continue;
      }
      std::string word;
      while (at_ < bytes_.size() && IsLetter(static_cast<char>(bytes_[at_])) && word.size() < 32)
        word += static_cast<char>(bytes_[at_++]);
      bool has_value = false;
      long value = 0;
      bool negative = false;
      if (at_ < bytes_.size() && bytes_[at_] == '-') negative = true, ++at_;
      while (at_ < bytes_.size() && bytes_[at_] >= '0' && bytes_[at_] <= '9') {
        // The value stops growing past a million, but the remaining digits are still consumed.
        if (value < 1000000) value = value * 10 + (bytes_[at_] - '0');
        has_value = true;
        ++at_;
      }
      if (negative) value = -value;
      // A single space after a control word is its delimiter and is consumed.
      if (at_ < bytes_.size() && bytes_[at_] == ' ') ++at_;

      // Tested before the skip check, so \ansicpg takes effect even inside a skipped group.
      if (IsSkippedDestination(word)) {
        group.skipped = true;
      } else if (word == "ansicpg" && has_value && IsValidCodePage(static_cast<UINT>(value))) {
        // The new code page applies to every byte not yet flushed.
        code_page_ = static_cast<UINT>(value);
      } else if (group.skipped) {
        continue;
      } else if (word == "par" || word == "line" || word == "sect" || word == "page") {
        Put(u"\r\n");
      } else if (word == "tab") {
        Put(u"\t");
      } else if (word == "uc" && has_value) {
        group.unicode_skip = static_cast<int>(value < 0 ? 0 : value > 8 ? 8 : value);
      } else if (word == "u" && has_value) {
        Put(std::u16string(1, static_cast<char16_t>(value < 0 ? value + 65536 : value)));
        SkipFallback(group.unicode_skip);
      } else if (word == "emdash") {
        Put(u"\u2014");
      } else if (word == "endash") {
        Put(u"\u2013");
      } else if (word == "bullet") {
        Put(u"\u2022");
      }
    }
    Flush();
    return text_;
  }

 private:
  static bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

  int Hex(int digits) {
    int value = 0;
    for (int i = 0; i < digits; ++i) {
      if (at_ >= bytes_.size()) return -1;
      const char c = static_cast<char>(bytes_[at_]);
      int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
      if (digit < 0) return -1;
      value = value * 16 + digit;
      ++at_;
    }
    return value;
  }
  // The characters after "\uN" that stand in for it in readers without Unicode.
  void SkipFallback(int count) {
    // A \'hh sequence counts as one fallback character; a brace or another control word ends the
    // skip early.
    for (int i = 0; i < count && at_ < bytes_.size(); ++i) {
      if (bytes_[at_] == '\\' && at_ + 1 < bytes_.size() && bytes_[at_ + 1] == '\'') {
        at_ += 2;
        Hex(2);
      } else if (bytes_[at_] == '{' || bytes_[at_] == '}' || bytes_[at_] == '\\') {
        return;
      } else {
        ++at_;
      }
    }
  }
  void Flush() {
    text_ += Decode(code_page_, pending_);
    pending_.clear();
  }
  void Put(std::u16string_view text) {
    Flush();
    text_ += text;
  }

  std::span<const BYTE> bytes_;
  size_t at_ = 0;
  // 1252 until an \ansicpg word names a valid code page.
  UINT code_page_ = 1252;
  std::string pending_;
  std::u16string text_;
};

}  // namespace

std::u16string RtfText(std::span<const BYTE> bytes) { return RtfReader(bytes).Read(); }

namespace {

// The edit that shows the document breaks lines at "\r\n" only.
std::u16string WithEditLineEnds(const std::u16string& text) {
  std::u16string out;
  out.reserve(text.size() + text.size() / 16);
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\r' || c == u'\n') {
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      out += u"\r\n";
    } else if (c != 0) {
      out += c;
    }
  }
  return out;
}

std::u16string ReadAnyFormat(std::span<const BYTE> bytes) {
  if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
    std::u16string text((bytes.size() - 2) / 2, u'\0');
    // Pairs of bytes are copied straight into char16_t units; an odd last byte is dropped.
    std::memcpy(text.data(), bytes.data() + 2, text.size() * 2);
    return text;
  }
  static constexpr std::string_view kRtfStart = "{\\rtf";
  if (bytes.size() >= kRtfStart.size() && std::memcmp(bytes.data(), kRtfStart.data(), kRtfStart.size()) == 0)
    return RtfText(bytes);
  // Neither mark nor RTF: system code-page text.
  return Decode(CP_ACP, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace

std::u16string DocumentText(std::span<const BYTE> bytes) { return WithEditLineEnds(ReadAnyFormat(bytes)); }

}  // namespace ce::richink
