// The key=value lines of INI text with the section each is in. Lines end in LF or CRLF; a
// leading byte-order mark, blank lines and ";" comments are skipped; keys and values are
// trimmed. Section and key names compare without letter case (SameIniWord).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ce::install {

struct IniLine {
  std::string section;
  std::string key;
  std::string value;
};

// nullopt when a line is neither a section, a key=value line, a comment nor blank.
std::optional<std::vector<IniLine>> SplitIniLines(std::string_view text);

bool SameIniWord(std::string_view a, std::string_view b);

}  // namespace ce::install
