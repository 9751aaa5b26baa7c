/*
 * Splits INI text into (section, key, value) records and compares INI words without regard to
 * letter case. SplitIniLines walks the text one newline at a time and trims each line. It
 * remembers the latest section header and stamps it on each later key=value line. A line with no
 * '=' or a '[' line that has no closing ']' fails the whole text.
 */
#include "hosts/install/ini_text.h"

#include <cctype>

namespace ce::install {
namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

}  // namespace

bool SameIniWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (tolower(static_cast<unsigned char>(a[i])) != tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

std::optional<std::vector<IniLine>> SplitIniLines(std::string_view text) {
  std::vector<IniLine> lines;
  std::string section;
  // Drops a leading UTF-8 byte-order mark so that it does not become part of the first line.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = Trim(text.substr(0, end));
    // When no newline remains, end is npos and the whole rest is consumed, which ends the loop.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      if (line.back() != ']') return std::nullopt;
      section = std::string(Trim(line.substr(1, line.size() - 2)));
      continue;
    }
    size_t equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    // Lines before any [section] carry an empty section. Only the first '=' splits, so a value may
    // itself hold '='.
    lines.push_back({section, std::string(Trim(line.substr(0, equals))), std::string(Trim(line.substr(equals + 1)))});
  }
  return lines;
}

}  // namespace ce::install
