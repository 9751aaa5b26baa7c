/*
 * Maps script words to virtual-key codes and message-box button ids and back, and quotes text the
 * way script strings are written. Lookups uppercase the word and scan the tables in order, so case
 * does not matter and, for a code with two names, KeyName gives the first listed. KeyFromName
 * falls back to a single letter or digit, then to a number.
 */
#include "automation/script_words.h"

#include <cctype>
#include <cstdio>

#include "kernel/utf.h"

namespace ce::automation {
namespace {

struct NamedKey {
  const char* name;
  UINT key;
};

// The first name of a key is the one scripts are shown with.
constexpr NamedKey kKeys[] = {
    {"ENTER", VK_RETURN},   {"RETURN", VK_RETURN}, {"ESCAPE", VK_ESCAPE}, {"ESC", VK_ESCAPE},
    {"TAB", VK_TAB},        {"SPACE", VK_SPACE},   {"BACKSPACE", VK_BACK}, {"BACK", VK_BACK},
    {"DELETE", VK_DELETE},  {"DEL", VK_DELETE},    {"INSERT", VK_INSERT}, {"HOME", VK_HOME},
    {"END", VK_END},        {"LEFT", VK_LEFT},     {"RIGHT", VK_RIGHT},   {"UP", VK_UP},
    {"DOWN", VK_DOWN},      {"PAGEUP", VK_PRIOR},  {"PAGEDOWN", VK_NEXT}, {"F1", VK_F1},
    {"F2", VK_F2},          {"F3", VK_F3},         {"F4", VK_F4},
};

struct NamedButton {
  const char* name;
  int button;
};

constexpr NamedButton kButtons[] = {
    {"OK", IDOK},         {"CANCEL", IDCANCEL}, {"ABORT", IDABORT}, {"RETRY", IDRETRY},
    {"IGNORE", IDIGNORE}, {"YES", IDYES},       {"NO", IDNO},
};

std::string Upper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

// Unlike the parser's Number, this has no range check; KeyFromName bounds the value itself.
std::optional<unsigned long> Number(std::string_view text) {
  if (text.empty() || text.size() > 10) return std::nullopt;
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  unsigned long value = 0;
  for (char c : text) {
    int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                : (base == 16 && std::isxdigit(static_cast<unsigned char>(c)))
                    ? std::toupper(static_cast<unsigned char>(c)) - 'A' + 10
                    : -1;
    if (digit < 0) return std::nullopt;
    value = value * static_cast<unsigned long>(base) + static_cast<unsigned long>(digit);
  }
  return value;
}

}  // namespace

std::optional<UINT> KeyFromName(std::string_view name) {
  std::string upper = Upper(name);
  for (const NamedKey& key : kKeys)
    if (upper == key.name) return key.key;
  // A single letter or digit is its own uppercase ASCII code: "a" gives 0x41, and "5" gives 0x35,
  // not 5.
  if (upper.size() == 1 && std::isalnum(static_cast<unsigned char>(upper[0])))
    return static_cast<UINT>(upper[0]);
  auto number = Number(name);
  // Numbers 1 ... 0xFE are taken as codes: "0x41" also gives 'A'.
  if (number && *number >= 1 && *number <= 0xFE) return static_cast<UINT>(*number);
  return std::nullopt;
}

std::string KeyName(UINT virtual_key) {
  for (const NamedKey& key : kKeys)
    if (key.key == virtual_key) return key.name;
  if ((virtual_key >= 'A' && virtual_key <= 'Z') || (virtual_key >= '0' && virtual_key <= '9'))
    return std::string(1, static_cast<char>(virtual_key));
  char text[8];
  // A code not named above is written as hex of its low byte: 0xC1 gives "0x41" never, but "0xC1".
  std::snprintf(text, sizeof text, "0x%02X", virtual_key & 0xFF);
  return text;
}

std::optional<int> ButtonFromName(std::string_view name) {
  std::string upper = Upper(name);
  for (const NamedButton& button : kButtons)
    if (upper == button.name) return button.button;
  return std::nullopt;
}

std::string ButtonName(int button) {
  for (const NamedButton& named : kButtons)
    if (named.button == button) return named.name;
  // An unknown button is written as its decimal number.
  return std::to_string(button);
}

std::string QuoteForScript(std::u16string_view text) {
  std::string utf8 = ToUtf8(text);
  std::string quoted = "\"";
  // Escapes byte by byte over the UTF-8 form; bytes of multi-byte characters pass through
  // unchanged.
  for (char c : utf8) {
    switch (c) {
      case '"': quoted += "\\\""; break;
      case '\\': quoted += "\\\\"; break;
      case '\n': quoted += "\\n"; break;
      case '\t': quoted += "\\t"; break;
      case '\r': quoted += "\\r"; break;
      default: quoted += c;
    }
  }
  return quoted + "\"";
}

}  // namespace ce::automation
