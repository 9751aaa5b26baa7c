/*
 * Turns an HTML body into plain text in one left-to-right pass. HtmlToText copies ordinary bytes,
 * skips comments and tags, and drops the contents of script and style. It uses TagName and
 * BreaksLine to decide where a tag starts a new line. Character references go to DecodeReference,
 * which writes their UTF-8 through AppendUtf8 or returns 0 so the '&' is copied as it is.
 * Whitespace is never copied itself: a pending-blank flag puts one space before the next visible
 * character, and each inserted break first trims trailing spaces.
 */
#include "cemapi/html_text.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace ce::mapi {
namespace {

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// The tag's name, lower case, without a leading "/".
std::string TagName(std::string_view tag) {
  // Skips any leading '/' and blanks, so "/TD " gives "td" and " br/" gives "br"; the name ends at
  // the first character that is not a letter or digit.
  size_t start = tag.find_first_not_of("/ \t\r\n");
  if (start == std::string_view::npos) return {};
  size_t end = start;
  while (end < tag.size() && std::isalnum(static_cast<unsigned char>(tag[end]))) ++end;
  return Lower(tag.substr(start, end - start));
}

// Names are compared whole, so "h1" matches but "h7" or "header" do not.
bool BreaksLine(const std::string& name) {
  static constexpr std::string_view kBlocks[] = {"br", "p", "div", "tr", "li", "h1", "h2", "h3", "h4",
                                                 "h5", "h6", "table", "ul", "ol", "pre", "blockquote", "hr"};
  return std::find(std::begin(kBlocks), std::end(kBlocks), name) != std::end(kBlocks);
}

void AppendUtf8(std::string& out, uint32_t code) {
  // NUL, surrogate halves and values above U+10FFFF all become U+FFFD; for example 0x20AC is
  // written as the three bytes E2 82 AC.
  if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Decodes the reference at `html[at]` ('&'); returns how many bytes it took, 0 when it is
// not one we know (the '&' then stands for itself).
size_t DecodeReference(std::string_view html, size_t at, std::string& out) {
  size_t end = html.find(';', at);
  // A reference is considered only when its ';' lies within ten bytes of the '&', as in "&nbsp;"
  // (five bytes). Without a near ';', the '&' is taken literally.
  if (end == std::string_view::npos || end - at > 10) return 0;
  std::string_view name = html.substr(at + 1, end - at - 1);
  if (!name.empty() && name[0] == '#') {
    uint32_t code = 0;
    bool hex = name.size() > 1 && (name[1] == 'x' || name[1] == 'X');
    std::string_view digits = name.substr(hex ? 2 : 1);
    if (digits.empty()) return 0;
    for (char c : digits) {
      int value = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                  : hex && std::isxdigit(static_cast<unsigned char>(c)) ? std::tolower(c) - 'a' + 10
                                                                        : -1;
      if (value < 0) return 0;
      // Clamping at 0x110000 keeps long digit runs from wrapping, and AppendUtf8 turns the clamped
      // value into U+FFFD. For example "&#x41;" gives 0x41, 'A', and takes six bytes.
      code = std::min<uint32_t>(code * (hex ? 16 : 10) + static_cast<uint32_t>(value), 0x110000);
    }
    AppendUtf8(out, code);
    return end - at + 1;
  }
  // "nbsp" is written as an ordinary space straight into the output, so it is not folded with the
  // blanks around it.
  static constexpr std::pair<std::string_view, uint32_t> kNames[] = {
      {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}, {"nbsp", ' '}, {"euro", 0x20AC}};
  for (auto [known, code] : kNames) {
    if (name == known) {
      AppendUtf8(out, code);
      return end - at + 1;
    }
  }
  return 0;
}

}  // namespace

std::string HtmlToText(std::string_view html) {
  std::string out;
  bool blank_pending = false;
  // A break replaces any blank still pending, so no space starts the next line.
  auto add_break = [&] {
    while (!out.empty() && out.back() == ' ') out.pop_back();
    out += '\n';
    blank_pending = false;
  };
  size_t i = 0;
  while (i < html.size()) {
    char c = html[i];
    if (c == '<') {
      if (html.substr(i, 4) == "<!--") {
        size_t end = html.find("-->", i + 4);
        // An unclosed comment hides everything after it.
        i = end == std::string_view::npos ? html.size() : end + 3;
        continue;
      }
      size_t end = html.find('>', i);
      if (end == std::string_view::npos) break;  // a tag that never ends hides the rest
      std::string_view tag = html.substr(i + 1, end - i - 1);
      std::string name = TagName(tag);
      i = end + 1;
      // Only an opening script or style tag jumps ahead. It jumps to the next "</name", found
      // case-insensitively, and that closing tag is then read as an ordinary tag. Without a
      // closing tag the rest is dropped. An empty "<>" has an empty name, so front() is never
      // reached for it.
      if ((name == "script" || name == "style") && tag.front() != '/') {
        std::string lower = Lower(html.substr(i));
        size_t close = lower.find("</" + name);
        i = close == std::string::npos ? html.size() : i + close;
        continue;
      }
      // Block tags add a break only after text on the current line, so "<p><div>x" gives one
      // break. "<br>" always adds one, so "a<br><br>b" keeps an empty line.
      if (BreaksLine(name) && !out.empty() && out.back() != '\n') add_break();
      else if (name == "br") add_break();
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      // The flag is only set after text on the current line, so whitespace at the start of a line
      // vanishes and any run of blanks becomes one space.
      blank_pending = !out.empty() && out.back() != '\n';
      ++i;
      continue;
    }
    if (blank_pending) {
      out += ' ';
      blank_pending = false;
    }
    if (c == '&') {
      size_t taken = DecodeReference(html, i, out);
      if (taken > 0) {
        i += taken;
        continue;
      }
    }
    // An unknown reference such as "&foo;" is copied byte by byte, starting with this '&'.
    out += c;
    ++i;
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

}  // namespace ce::mapi
