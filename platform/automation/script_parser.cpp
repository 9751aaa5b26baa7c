// Reading script lines into steps.
#include "automation/script_parser.h"

#include <cctype>
#include <fstream>
#include <optional>
#include <variant>

#include "automation/script_words.h"
#include "kernel/utf.h"

namespace ce::automation {
namespace {

// Marks a token read from a "..." string, so a quoted "tap" is never taken as a verb and a quoted
// "1001" never as a number; tap "1001" taps by label.
struct Token {
  std::string text;
  bool quoted = false;
};

// The message of a line that Tokenize rejects; ParseScript records it under that line's number.
struct LineError {
  std::string message;
};

// Splits a line into words and quoted strings; a '#' outside quotes ends it.
std::variant<std::vector<Token>, LineError> Tokenize(std::string_view line) {
  std::vector<Token> tokens;
  size_t i = 0;
  // The scan drops blanks and reads a token on each pass, so "tap   1001" gives the same two
  // tokens as "tap 1001".
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t') {
      ++i;
      continue;
    }
    // A '#' outside quotes ends the line, so "tap 1001 # OK" gives two tokens; inside a string a
    // '#' stays text.
    if (c == '#') break;
    if (c == '"') {
      // A quoted token may be empty ("" gives empty text); Screenshot and File reject an empty
      // path on their own.
      Token token{{}, true};
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char d = line[i++];
        if (d == '"') {
          closed = true;
          break;
        }
        // Any other byte, including the bytes of a multi-byte UTF-8 character, is copied
        // unchanged.
        if (d != '\\') {
          token.text += d;
          continue;
        }
        if (i >= line.size()) break;
        char e = line[i++];
        // The same five escapes QuoteForScript writes, so a string it quotes reads back as the
        // same text.
        switch (e) {
          case '"': token.text += '"'; break;
          case '\\': token.text += '\\'; break;
          case 'n': token.text += '\n'; break;
          case 't': token.text += '\t'; break;
          case 'r': token.text += '\r'; break;
          default: return LineError{std::string("unknown escape \\") + e + " in a string"};
        }
      }
      if (!closed) return LineError{"a string has no closing quote"};
      // After the closing quote only a blank, a '#' or the line's end may follow, so "a"b is an
      // error, not two tokens.
      if (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '#')
        return LineError{"a string must be followed by a blank"};
      tokens.push_back(std::move(token));
      continue;
    }
    Token token;
    // A word runs up to a blank or '#', so "tap 1001#x" ends its word at 1001.
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '#') {
      // A quote inside a word, as in ab"c", is an error rather than the start of a new string.
      if (line[i] == '"') return LineError{"a quote inside a word"};
      token.text += line[i++];
    }
    tokens.push_back(std::move(token));
  }
  return tokens;
}

// Lowers byte by byte, so verbs and keywords match regardless of case: "TAP" and "Tap" both give
// "tap".
std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// Decimal, or hex after 0x, of at most ten characters and within low ... high, both bounds
// included. Example: "0x3E9" gives 3*256 + 14*16 + 9 = 1001.
std::optional<long> Number(const Token& token, long low, long high) {
  if (token.quoted || token.text.empty() || token.text.size() > 10) return std::nullopt;
  std::string_view text = token.text;
  int base = 10;
  // The prefix counts only with a digit after it: "0x" alone stays decimal, and its 'x' then fails
  // as a digit.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  long value = 0;
  for (char c : text) {
    // A hex letter is its uppercase letter's distance from 'A' plus 10: 'f' gives 15.
    int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                : (base == 16 && std::isxdigit(static_cast<unsigned char>(c)))
                    ? std::toupper(static_cast<unsigned char>(c)) - 'A' + 10
                    : -1;
    if (digit < 0) return std::nullopt;
    value = value * base + digit;
  }
  // Range is checked only after the whole text is read, so "65536" fails the 0xFFFF bound of a
  // control id.
  if (value < low || value > high) return std::nullopt;
  return value;
}

// "200", "200ms" or "2s"; a plain number is in `plain_unit_ms` steps.
std::optional<DWORD> Duration(const Token& token, DWORD plain_unit_ms) {
  if (token.quoted) return std::nullopt;
  std::string text = Lower(token.text);
  DWORD unit = plain_unit_ms;
  // "ms" is checked before "s" because "200ms" also ends in "s"; the size tests leave at least one
  // digit, so "ms" or "s" alone fails in Number.
  if (text.size() > 2 && text.ends_with("ms")) {
    unit = 1;
    text.resize(text.size() - 2);
  } else if (text.size() > 1 && text.ends_with("s")) {
    unit = 1000;
    text.resize(text.size() - 1);
  }
  // Example: "2s" gives 2 * 1000 = 2000 ms; "3601s" gives 3601000, above the hour, and is
  // rejected; "sleep 200" counts in ms, "timeout 5" in seconds.
  constexpr long kHourMs = 3600000;
  auto value = Number(Token{text, false}, 0, kHourMs);
  if (!value || *value * static_cast<long>(unit) > kHourMs) return std::nullopt;
  return static_cast<DWORD>(*value * static_cast<long>(unit));
}

// Parses one tokenized line: each verb method either adds to the script and returns an empty
// string, or returns the error and adds nothing. It holds references to ParseScript's locals, so
// it lives only for that one line.
class LineParser {
 public:
  LineParser(const std::vector<Token>& tokens, const std::filesystem::path& folder, Script& script, DWORD& timeout)
      : t_(tokens), folder_(folder), script_(script), timeout_(timeout) {}

  // Empty when the line was good.
  std::string Parse() {
    // ParseScript passes only non-empty token lists, so t_[0] always exists.
    std::string verb = Lower(t_[0].text);
    if (t_[0].quoted) return "a line starts with an action, not a string";
    if (verb == "wait") return Wait();
    if (verb == "tap") return Tap();
    if (verb == "type") return Type();
    if (verb == "key") return Key();
    if (verb == "hwkey") return HardwareKey();
    if (verb == "pick") return Pick();
    if (verb == "answer") return Answer();
    if (verb == "menu") return Menu();
    if (verb == "expect") return Expect();
    if (verb == "screenshot") return Screenshot();
    if (verb == "sleep") return Sleep();
    if (verb == "timeout") return TimeoutLine();
    if (verb == "pagesetup") return PageSetup();
    if (verb == "file") return File();
    if (verb == "quit") return QuitLine();
    return "unknown action \"" + t_[0].text + "\"";
  }

 private:
  size_t Count() const { return t_.size(); }
  // Bounds-checked, so a caller can ask about an index beyond the line's end; Text is not, and
  // callers check Count first.
  bool IsString(size_t i) const { return i < t_.size() && t_[i].quoted; }
  std::u16string Text(size_t i) const { return ToUtf16(t_[i].text); }
  // Ids run from 1 to 0xFFFF; 0 is left out, and TypeText uses it to mean the focused window.
  std::optional<int> ControlId(size_t i) const {
    if (i >= t_.size()) return std::nullopt;
    auto id = Number(t_[i], 1, 0xFFFF);
    return id ? std::optional<int>(static_cast<int>(*id)) : std::nullopt;
  }
  std::string Usage(const char* form) const { return std::string("usage: ") + form; }

  std::string Wait() {
    // Having at least three tokens makes t_[1] and t_[2] readable below.
    if (Count() < 3) return Usage("wait window \"title\" [class \"name\"] | wait class \"name\" | wait closed \"title\"");
    std::string kind = Lower(t_[1].text);
    if (kind == "window" && IsString(2)) {
      WindowMatch match{Text(2), {}};
      // Only three or five tokens fit: wait window "T" or wait window "T" class "C".
      if (Count() == 5 && Lower(t_[3].text) == "class" && IsString(4)) match.class_name = Text(4);
      else if (Count() != 3) return Usage("wait window \"title\" [class \"name\"]");
      script_.WaitForWindow(match);
      return {};
    }
    // A class-only match leaves the title empty.
    if (kind == "class" && IsString(2) && Count() == 3) {
      script_.WaitForWindow({{}, Text(2)});
      return {};
    }
    if (kind == "closed" && IsString(2) && Count() == 3) {
      script_.WaitUntilClosed({Text(2), {}});
      return {};
    }
    return Usage("wait window \"title\" [class \"name\"] | wait class \"name\" | wait closed \"title\"");
  }

  std::string Tap() {
    // Two tokens: a string taps by label, a bare word must be a control id.
    if (Count() == 2 && IsString(1)) {
      script_.TapText(Text(1));
      return {};
    }
    if (Count() == 2) {
      auto id = ControlId(1);
      if (!id) return "tap: \"" + t_[1].text + "\" is no control id (1 ... 65535)";
      script_.Tap(*id);
      return {};
    }
    if (Count() == 3) {
      // Three tokens are a point, each coordinate 0 ... 10000 pixels.
      auto x = Number(t_[1], 0, 10000), y = Number(t_[2], 0, 10000);
      if (!x || !y) return "tap: a point is two numbers of pixels";
      script_.TapPoint(POINT{static_cast<LONG>(*x), static_cast<LONG>(*y)});
      return {};
    }
    return Usage("tap <control id> | tap \"label\" | tap <x> <y>");
  }

  std::string Type() {
    if (Count() == 2 && IsString(1)) return TypeChecked(Text(1), 0);
    if (Count() == 3 && IsString(2)) {
      auto id = ControlId(1);
      if (!id) return "type: \"" + t_[1].text + "\" is no control id (1 ... 65535)";
      return TypeChecked(Text(2), *id);
    }
    return Usage("type \"text\" | type <control id> \"text\"");
  }
  // Characters below 0x20 are refused except 8 (backspace), so a "\t" or "\n" in the text must be
  // written as a key line.
  std::string TypeChecked(std::u16string text, int id) {
    for (char16_t ch : text)
      if (ch < 0x20 && ch != 8) return "type: control characters are keys: use a key line";
    script_.TypeText(std::move(text), id);
    return {};
  }

  std::string Key() {
    if (Count() != 2 || IsString(1)) return Usage("key <name>, such as key ENTER");
    // The raw text is passed on; KeyFromName uppercases it itself.
    auto key = KeyFromName(t_[1].text);
    if (!key) return "key: unknown key \"" + t_[1].text + "\"";
    script_.PressKey(*key);
    return {};
  }

  std::string HardwareKey() {
    auto number = Count() == 2 ? Number(t_[1], 1, 4) : std::nullopt;
    if (!number) return Usage("hwkey <1 ... 4>");
    script_.PressHardwareKey(static_cast<int>(*number));
    return {};
  }

  std::string Pick() {
    if (Count() != 3) return Usage("pick <control id> \"item\" | pick <control id> <index>");
    auto id = ControlId(1);
    if (!id) return "pick: \"" + t_[1].text + "\" is no control id (1 ... 65535)";
    if (IsString(2)) {
      script_.PickItem(*id, Text(2));
      return {};
    }
    // Item indexes run from 0 to 0x7FFF.
    auto index = Number(t_[2], 0, 0x7FFF);
    if (!index) return "pick: an item is a string in quotes or an index from 0";
    script_.PickItem(*id, static_cast<int>(*index));
    return {};
  }

  std::string Answer() {
    // ButtonFromName uppercases the word, so "answer yes" works; a quoted word is refused.
    auto button = Count() == 2 && !IsString(1) ? ButtonFromName(t_[1].text) : std::nullopt;
    if (!button) return Usage("answer OK | CANCEL | YES | NO | ABORT | RETRY | IGNORE");
    script_.AnswerMessageBox(*button);
    return {};
  }

  std::string Menu() {
    auto command = Count() == 2 ? Number(t_[1], 1, 0xFFFF) : std::nullopt;
    if (!command) return Usage("menu <command id 1 ... 65535>");
    script_.ChooseMenuCommand(static_cast<UINT>(*command));
    return {};
  }

  std::string Expect() {
    std::string what = Count() >= 2 ? Lower(t_[1].text) : "";
    if (what == "text" && Count() == 4 && IsString(3)) {
      auto id = ControlId(2);
      if (!id) return "expect: \"" + t_[2].text + "\" is no control id (1 ... 65535)";
      script_.ExpectText(*id, Text(3));
      return {};
    }
    if ((what == "checked" || what == "unchecked") && Count() == 3) {
      auto id = ControlId(2);
      if (!id) return "expect: \"" + t_[2].text + "\" is no control id (1 ... 65535)";
      script_.ExpectChecked(*id, what == "checked" ? BST_CHECKED : BST_UNCHECKED);
      return {};
    }
    if (what == "box" && Count() == 3 && IsString(2)) {
      script_.ExpectMessageBox(Text(2));
      return {};
    }
    return Usage("expect text <control id> \"text\" | expect checked <id> | expect unchecked <id> | expect box \"text\"");
  }

  std::string Screenshot() {
    // A relative path is joined onto folder_, the script file's own folder when LoadScriptFile
    // calls.
    if (Count() != 2 || !IsString(1) || t_[1].text.empty()) return Usage("screenshot \"file.png\"");
    std::filesystem::path file(t_[1].text);
    script_.SaveScreenshot(file.is_absolute() ? file : folder_ / file);
    return {};
  }

  std::string Sleep() {
    auto ms = Count() == 2 ? Duration(t_[1], 1) : std::nullopt;
    if (!ms) return Usage("sleep <ms> | sleep <n>s (at most an hour)");
    script_.Sleep(*ms);
    return {};
  }

  std::string TimeoutLine() {
    auto ms = Count() == 2 ? Duration(t_[1], 1000) : std::nullopt;
    // A time-out of 0 is refused; the new value holds for every step added after this line.
    if (!ms || *ms == 0) return Usage("timeout <seconds> | timeout <n>ms (more than 0, at most an hour)");
    timeout_ = *ms;
    script_.Timeout(*ms);
    return {};
  }

  std::string PageSetup() {
    // Each option may come once: a second orientation or range word fails because the field is no
    // longer AsOffered. Quoted tokens become "\"", which matches no word. Example: "pagesetup
    // landscape ok" gives Landscape and Confirm; "pagesetup ok ok" has two answers and fails.
    PageSetupChoice choice;
    int answers = 0;
    for (size_t i = 1; i < Count(); ++i) {
      std::string word = t_[i].quoted ? "\"" : Lower(t_[i].text);
      if (word == "ok") {
        choice.answer = DialogAnswer::Confirm;
        ++answers;
      } else if (word == "cancel") {
        choice.answer = DialogAnswer::Cancel;
        ++answers;
      } else if (word == "portrait" && choice.orientation == PageOrientation::AsOffered) {
        choice.orientation = PageOrientation::Portrait;
      } else if (word == "landscape" && choice.orientation == PageOrientation::AsOffered) {
        choice.orientation = PageOrientation::Landscape;
      } else if (word == "all" && choice.range == PageRange::AsOffered) {
        choice.range = PageRange::All;
      } else if (word == "selection" && choice.range == PageRange::AsOffered) {
        choice.range = PageRange::Selection;
      } else {
        return Usage("pagesetup [portrait|landscape] [all|selection] ok | pagesetup cancel");
      }
    }
    // Exactly one ok or cancel, and cancel must stand alone: "pagesetup landscape cancel" has one
    // answer but three tokens and fails.
    if (answers != 1 || (choice.answer == DialogAnswer::Cancel && Count() != 2))
      return Usage("pagesetup [portrait|landscape] [all|selection] ok | pagesetup cancel");
    script_.ConfirmPageSetup(choice);
    return {};
  }

  std::string File() {
    // A non-empty quoted path confirms; the bare word cancel cancels with an empty path, while
    // file "cancel" is a path.
    if (Count() == 2 && IsString(1) && !t_[1].text.empty()) {
      script_.ChooseFile(Text(1));
      return {};
    }
    if (Count() == 2 && Lower(t_[1].text) == "cancel" && !IsString(1)) {
      script_.ChooseFile({}, DialogAnswer::Cancel);
      return {};
    }
    return Usage("file \"\\\\path\\\\of\\\\file\" | file cancel");
  }

  std::string QuitLine() {
    // quit alone exits with 0; otherwise the code must be 0 ... 255.
    if (Count() == 1) {
      script_.Quit(0);
      return {};
    }
    auto code = Count() == 2 ? Number(t_[1], 0, 255) : std::nullopt;
    if (!code) return Usage("quit [exit code 0 ... 255]");
    script_.Quit(static_cast<int>(*code));
    return {};
  }

  const std::vector<Token>& t_;
  const std::filesystem::path& folder_;
  Script& script_;
  DWORD& timeout_;
};

// Converts to UTF-16 and, if U+FFFD appears, back again: a broken byte turned into U+FFFD
// re-encodes as different bytes, so the round trip no longer matches the line.
bool ValidUtf8(std::string_view line) {
  std::u16string wide = ToUtf16(line);
  if (wide.find(kReplacementCharacter) == std::u16string::npos) return true;
  // U+FFFD written as such is fine; made by a broken sequence it is not.
  return ToUtf8(wide) == line;
}

}  // namespace

std::vector<ScriptError> ParseScript(std::string_view text, const std::filesystem::path& folder, Script& script) {
  std::vector<ScriptError> errors;
  // Checked here too for callers that pass text without LoadScriptFile.
  if (text.size() > kMaxScriptBytes) return {{0, "the script is larger than 1 MiB"}};
  // A UTF-8 byte order mark is skipped once, at the start only.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  DWORD timeout = kDefaultStepTimeoutMs;
  int number = 0;
  size_t start = 0;
  while (start < text.size()) {
    // Lines split on '\n' with a trailing '\r' removed, so CRLF files work; a final newline adds
    // no empty line because start then equals the size. Every line counts, blank and comment lines
    // too, so numbers match an editor's.
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++number;
    if (line.ends_with('\r')) line.remove_suffix(1);
    // Each check records at most one error for its line and moves on, so every bad line of the
    // file is reported.
    auto fail = [&](std::string message) { errors.push_back({number, std::move(message)}); };
    if (line.size() > kMaxScriptLineBytes) {
      fail("the line is longer than 4096 bytes");
      continue;
    }
    if (!ValidUtf8(line)) {
      fail("the line is not UTF-8");
      continue;
    }
    bool control = false;
    // Bytes below 0x20 except tab, and DEL, are refused; a '\r' inside a line is refused since
    // only a trailing one was removed.
    for (char c : line) control |= (static_cast<unsigned char>(c) < 0x20 && c != '\t') || c == 0x7F;
    if (control) {
      fail("the line holds a control character");
      continue;
    }
    auto tokens = Tokenize(line);
    if (auto* error = std::get_if<LineError>(&tokens)) {
      fail(error->message);
      continue;
    }
    auto& words = std::get<std::vector<Token>>(tokens);
    // Blank and comment-only lines add no step and set no line.
    if (words.empty()) continue;
    // Set before parsing, so the step added by this line reports this file line in failures.
    script.AtLine(number);
    // timeout outlives the line, so a timeout line changes it for all later lines.
    std::string error = LineParser(words, folder, script, timeout).Parse();
    if (!error.empty()) fail(std::move(error));
  }
  script.AtLine(0);
  return errors;
}

std::vector<ScriptError> LoadScriptFile(const std::filesystem::path& file, Script& script) {
  std::error_code ec;
  // The error_code overloads do not throw: a missing path and one that is not a regular file both
  // give this message.
  if (!std::filesystem::is_regular_file(file, ec)) return {{0, "no script file " + file.string()}};
  auto size = std::filesystem::file_size(file, ec);
  // The size is checked before reading, so a file over the limit is never read.
  if (ec || size > kMaxScriptBytes) return {{0, "the script is larger than 1 MiB"}};
  std::ifstream in(file, std::ios::binary);
  // Exactly size bytes are read; a short read fails with "cannot read".
  std::string text(static_cast<size_t>(size), '\0');
  if (!in.read(text.data(), static_cast<std::streamsize>(text.size()))) return {{0, "cannot read " + file.string()}};
  // Made absolute, so screenshot paths joined onto it do not depend on the working directory when
  // the step runs.
  std::filesystem::path folder = std::filesystem::absolute(file, ec).parent_path();
  return ParseScript(text, folder, script);
}

}  // namespace ce::automation
