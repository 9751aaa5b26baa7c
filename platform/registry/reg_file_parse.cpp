// Reading .reg text into operations. Nothing here touches the registry, so a fault anywhere
// in a file is found before any of it is applied.
#include <cstring>
#include <optional>
#include <variant>

#include "registry/reg_file.h"
#include "registry/registry_names.h"

namespace ce::registry {
namespace {

// Set by the header; it only decides whether hex(1), hex(2) and hex(7) bytes are widened.
enum class Format { Regedit4, Version5 };

// number is the line's place in the file, kept so faults point at the right line after blank and
// comment lines are skipped.
struct Line {
  size_t number;
  std::u16string text;
};

// A fault of the file, carried up to the caller with its line.
struct Fault {
  size_t line;
  std::string message;
};

// Either the parsed value or the first fault met, which stops the parse.
template <class T>
using Parsed = std::variant<T, Fault>;

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// Only a trailing '\r' is stripped, so CRLF files read like LF files.
std::u16string_view Trim(std::u16string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && (IsBlank(text.back()) || text.back() == u'\r')) text.remove_suffix(1);
  return text;
}

bool StartsWithIgnoringCase(std::u16string_view text, std::u16string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    // Only the text side is folded to lower case, so prefixes must be given in lower case, as
    // "dword:" and "hex" are.
    char16_t c = text[i] >= u'A' && text[i] <= u'Z' ? text[i] + 32 : text[i];
    if (c != prefix[i]) return false;
  }
  return true;
}

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// 1 to 8 hex digits, nothing else.
std::optional<DWORD> HexNumber(std::u16string_view text) {
  // More than 8 digits is refused before any shift, so the value cannot overflow: FFFFFFFF is the
  // largest.
  if (text.empty() || text.size() > 8) return std::nullopt;
  DWORD value = 0;
  for (char16_t c : text) {
    int digit = HexDigit(c);
    if (digit < 0) return std::nullopt;
    value = value << 4 | static_cast<DWORD>(digit);
  }
  return value;
}

std::vector<uint8_t> Utf16Bytes(std::u16string_view text) {
  std::vector<uint8_t> bytes;
  bytes.reserve(text.size() * 2);
  for (char16_t c : text) {
    bytes.push_back(static_cast<uint8_t>(c & 0xFF));
    bytes.push_back(static_cast<uint8_t>(c >> 8));
  }
  return bytes;
}

// Splits the file into lines of UTF-16 text, numbered from 1.
Parsed<std::vector<Line>> DecodeLines(std::string_view bytes) {
  std::vector<Line> lines;
  // A UTF-16LE mark: every pair of bytes after it is one code unit.
  if (bytes.size() >= 2 && static_cast<uint8_t>(bytes[0]) == 0xFF &&
      static_cast<uint8_t>(bytes[1]) == 0xFE) {
    if (bytes.size() % 2 != 0) return Fault{0, "UTF-16 text of an odd number of bytes"};
    std::u16string line;
    size_t number = 1;
    for (size_t i = 2; i < bytes.size(); i += 2) {
      char16_t c = static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) |
                                         static_cast<uint8_t>(bytes[i + 1]) << 8);
      if (c == u'\n') {
        // Each '\n' ends a line; text after the last one, even empty, becomes the final line.
        lines.push_back({number++, std::move(line)});
        line.clear();
      } else {
        line.push_back(c);
      }
    }
    lines.push_back({number, std::move(line)});
    return lines;
  }
  if (bytes.size() >= 2 && static_cast<uint8_t>(bytes[0]) == 0xFE &&
      static_cast<uint8_t>(bytes[1]) == 0xFF)
    return Fault{0, "big-endian UTF-16 text is not read"};
  // A UTF-8 mark is dropped before the header is looked at.
  if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  // Latin-1 fallback needs REGEDIT4 as the first eight bytes after any UTF-8 mark; no blank may
  // come before it.
  bool latin1_fallback = bytes.substr(0, 8) == "REGEDIT4";
  size_t number = 1;
  while (true) {
    size_t end = bytes.find('\n');
    // With no '\n' left, end is npos and the rest of the file is the last line.
    std::string_view raw = bytes.substr(0, end);
    Result<std::u16string> text = FromUtf8(raw, Utf8Errors::Fail);
    if (text.ok()) {
      lines.push_back({number, std::move(text).value()});
    } else if (latin1_fallback) {
      lines.push_back({number, std::u16string(raw.begin(), raw.end())});
      // The units were built from char, which may be signed, so each is masked back to its byte:
      // 0xE9 read as -23 becomes 0x00E9.
      for (char16_t& c : lines.back().text) c = static_cast<uint8_t>(c);
    } else {
      return Fault{number, "text that is not UTF-8"};
    }
    if (end == std::string_view::npos) break;
    bytes.remove_prefix(end + 1);
    ++number;
  }
  return lines;
}

// A quoted string at the start of `text`, its escapes resolved; `rest` is what follows the
// closing quote.
Parsed<std::u16string> QuotedString(std::u16string_view text, size_t line,
                                    std::u16string_view* rest) {
  // text[0] is the opening quote, checked by every caller, so the loop starts after it.
  std::u16string out;
  for (size_t i = 1; i < text.size(); ++i) {
    char16_t c = text[i];
    if (c == u'"') {
      *rest = text.substr(i + 1);
      return out;
    }
    if (c == u'\\') {
      // A backslash as the last character leaves the loop and is reported as a missing closing
      // quote.
      if (i + 1 >= text.size()) break;
      char16_t escaped = text[++i];
      if (escaped != u'\\' && escaped != u'"') return Fault{line, "unknown escape in a quoted string"};
      out.push_back(escaped);
      continue;
    }
    out.push_back(c);
  }
  return Fault{line, "a quoted string without its closing quote"};
}

Parsed<std::vector<uint8_t>> HexList(std::u16string_view text, size_t line) {
  std::vector<uint8_t> bytes;
  text = Trim(text);
  // An empty list gives empty data, so "hex:" alone sets a zero-length value.
  if (text.empty()) return bytes;
  while (true) {
    size_t comma = text.find(u',');
    // Items are trimmed, so blanks around commas are allowed; an empty item, as from a trailing
    // comma, is refused by HexNumber.
    std::u16string_view item = Trim(text.substr(0, comma));
    std::optional<DWORD> byte = item.size() <= 2 ? HexNumber(item) : std::nullopt;
    if (!byte) return Fault{line, "a byte that is not one or two hex digits"};
    // Checked before each push, so the list stops at the limit instead of growing past it.
    if (bytes.size() >= CE_REG_MAX_VALUE_BYTES) return Fault{line, "value data larger than 1 MB"};
    bytes.push_back(static_cast<uint8_t>(*byte));
    if (comma == std::u16string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return bytes;
}

// Each 8-bit byte becomes a UTF-16LE unit with a zero high byte: 41 00 becomes 41 00 00 00.
std::vector<uint8_t> WidenedText(const std::vector<uint8_t>& narrow) {
  std::vector<uint8_t> wide;
  wide.reserve(narrow.size() * 2);
  for (uint8_t byte : narrow) {
    wide.push_back(byte);
    wide.push_back(0);
  }
  return wide;
}

class RegParser {
 public:
  explicit RegParser(std::vector<Line> lines) : lines_(std::move(lines)) {}

  // Value lines move index themselves, because hex data may continue over more lines; key and
  // comment lines advance it here.
  Parsed<std::vector<RegOperation>> Run() {
    size_t index = 0;
    if (auto fault = Header(&index)) return *fault;
    while (index < lines_.size()) {
      const Line& line = lines_[index];
      std::u16string_view text = Trim(line.text);
      if (text.empty() || text.front() == u';') {
        ++index;
        continue;
      }
      // Checked before each key or value line, so a file yields at most kMaxRegOperations
      // operations.
      if (operations_.size() >= kMaxRegOperations) return Fault{line.number, "more keys and values than one file may hold"};
      if (text.front() == u'[') {
        if (auto fault = KeyLine(text, line.number)) return *fault;
        ++index;
        continue;
      }
      if (text.front() == u'"' || text.front() == u'@') {
        if (auto fault = ValueLine(&index)) return *fault;
        continue;
      }
      return Fault{line.number, "a line that is neither a key, a value nor a comment"};
    }
    return std::move(operations_);
  }

 private:
  std::optional<Fault> Header(size_t* index) {
    while (*index < lines_.size() && Trim(lines_[*index].text).empty()) ++*index;
    if (*index >= lines_.size()) return Fault{0, "an empty file"};
    std::u16string_view text = Trim(lines_[*index].text);
    // The header must match exactly after trimming, case included.
    if (text == u"REGEDIT4") {
      format_ = Format::Regedit4;
    } else if (text == u"Windows Registry Editor Version 5.00") {
      format_ = Format::Version5;
    } else {
      return Fault{lines_[*index].number, "no \"REGEDIT4\" or \"Windows Registry Editor Version 5.00\" header"};
    }
    ++*index;
    return std::nullopt;
  }

  std::optional<Fault> KeyLine(std::u16string_view text, size_t line) {
    // The last ']' closes the path, so a ']' inside a key name is kept; only blanks may follow it.
    size_t close = text.rfind(u']');
    if (close == std::u16string_view::npos || !Trim(text.substr(close + 1)).empty())
      return Fault{line, "a key line that does not end with ']'"};
    std::u16string_view path = text.substr(1, close - 1);
    bool deletion = !path.empty() && path.front() == u'-';
    if (deletion) path.remove_prefix(1);
    Result<KeyPath> key = ParseKeyPath(path, RootSpelling::Full);
    if (!key.ok())
      return Fault{line, key.code() == ERROR_BAD_PATHNAME
                             ? "a key path that does not start with a root key or has an empty name"
                             : "a key name that is too long or holds control characters, or keys "
                               "nested too deep"};
    // "[-HKEY_LOCAL_MACHINE]" parses to a root with no names and is refused here.
    if (deletion && key->names.empty()) return Fault{line, "a root key cannot be deleted"};
    RegOperation operation;
    operation.kind = deletion ? RegOperation::Kind::DeleteKey : RegOperation::Kind::OpenKey;
    operation.line = line;
    operation.key = std::move(key).value();
    operations_.push_back(std::move(operation));
    // After a deletion, value lines are refused until the next key line opens a key.
    in_key_ = !deletion;
    return std::nullopt;
  }

  std::optional<Fault> ValueLine(size_t* index) {
    size_t line = lines_[*index].number;
    std::u16string_view text = Trim(lines_[*index].text);
    // index moves past this line first, so HexValue's continuation reads from the next line.
    ++*index;
    if (!in_key_) return Fault{line, "a value outside of a key"};

    RegOperation operation;
    operation.line = line;
    std::u16string_view rest;
    // '@' is the default value, so the name stays empty and needs no validation.
    if (text.front() == u'@') {
      rest = text.substr(1);
    } else {
      auto name = QuotedString(text, line, &rest);
      if (auto* fault = std::get_if<Fault>(&name)) return *fault;
      operation.name = std::move(std::get<std::u16string>(name));
      if (!ValidateName(operation.name, NameKind::Value).ok())
        return Fault{line, "a value name that is too long or holds control characters"};
    }
    rest = Trim(rest);
    if (rest.empty() || rest.front() != u'=') return Fault{line, "a value name without '='"};
    rest = Trim(rest.substr(1));

    // Only '-' alone after '=' and blanks deletes; "-x" falls through to the data checks.
    if (rest == u"-") {
      operation.kind = RegOperation::Kind::DeleteValue;
      operations_.push_back(std::move(operation));
      return std::nullopt;
    }
    operation.kind = RegOperation::Kind::SetValue;
    if (!rest.empty() && rest.front() == u'"') {
      std::u16string_view after;
      auto data = QuotedString(rest, line, &after);
      if (auto* fault = std::get_if<Fault>(&data)) return *fault;
      if (!Trim(after).empty()) return Fault{line, "text after a quoted string"};
      std::u16string& string = std::get<std::u16string>(data);
      // Two bytes per code unit plus the two-byte terminator added below.
      if (string.size() * 2 + 2 > CE_REG_MAX_VALUE_BYTES) return Fault{line, "value data larger than 1 MB"};
      operation.type = REG_SZ;
      operation.data = Utf16Bytes(string);
      operation.data.push_back(0);
      operation.data.push_back(0);
    } else if (StartsWithIgnoringCase(rest, u"dword:")) {
      // "dword:a" gives 0x0000000a, stored low byte first as 0a 00 00 00.
      std::optional<DWORD> number = HexNumber(rest.substr(6));
      if (!number) return Fault{line, "a dword that is not 1 to 8 hex digits"};
      operation.type = REG_DWORD;
      for (int shift = 0; shift < 32; shift += 8)
        operation.data.push_back(static_cast<uint8_t>(*number >> shift));
    } else if (StartsWithIgnoringCase(rest, u"hex")) {
      // "hex" is matched as a prefix, so what follows must be "(type)" or ':', checked in
      // HexValue.
      if (auto fault = HexValue(rest.substr(3), line, index, &operation)) return *fault;
    } else {
      return Fault{line, "value data that is not a string, dword:, hex: or -"};
    }
    operations_.push_back(std::move(operation));
    return std::nullopt;
  }

  // After "hex": an optional "(type)", ':' and the byte list, which a line ending in '\'
  // continues on the next line.
  std::optional<Fault> HexValue(std::u16string_view rest, size_t line, size_t* index,
                                RegOperation* operation) {
    // Plain "hex:" is REG_BINARY; a "(type)" replaces it.
    operation->type = REG_BINARY;
    if (!rest.empty() && rest.front() == u'(') {
      size_t close = rest.find(u')');
      std::optional<DWORD> type =
          close == std::u16string_view::npos ? std::nullopt : HexNumber(rest.substr(1, close - 1));
      if (!type) return Fault{line, "a hex(type) whose type is not 1 to 8 hex digits"};
      operation->type = *type;
      rest.remove_prefix(close + 1);
    }
    if (rest.empty() || rest.front() != u':') return Fault{line, "hex data without ':'"};
    std::u16string list(rest.substr(1));
    // A trailing backslash joins the next line, trimmed, whatever it holds, even a blank line or
    // one starting with ';'.
    while (!list.empty() && list.back() == u'\\') {
      list.pop_back();
      if (*index >= lines_.size()) return Fault{line, "hex data continued past the end of the file"};
      // The joined text is capped at four characters per allowed byte, bounding memory before
      // HexList applies its own byte limit.
      if (list.size() > 4 * CE_REG_MAX_VALUE_BYTES) return Fault{line, "value data larger than 1 MB"};
      list += Trim(lines_[*index].text);
      ++*index;
    }
    auto bytes = HexList(list, line);
    if (auto* fault = std::get_if<Fault>(&bytes)) return *fault;
    operation->data = std::move(std::get<std::vector<uint8_t>>(bytes));
    bool text_type = operation->type == REG_SZ || operation->type == REG_EXPAND_SZ ||
                     operation->type == REG_MULTI_SZ;
    // Only REGEDIT4 files are widened; in a Version 5 file the bytes are taken as already
    // UTF-16LE. Widening doubles the size, so the limit is checked again.
    if (format_ == Format::Regedit4 && text_type) operation->data = WidenedText(operation->data);
    if (operation->data.size() > CE_REG_MAX_VALUE_BYTES) return Fault{line, "value data larger than 1 MB"};
    // The same 4-byte rule the exporter's Writable applies, so what is refused here is never
    // written.
    if ((operation->type == REG_DWORD || operation->type == REG_DWORD_BIG_ENDIAN) &&
        operation->data.size() != 4)
      return Fault{line, "a number value that is not 4 bytes"};
    return std::nullopt;
  }

  std::vector<Line> lines_;
  Format format_ = Format::Version5;
  bool in_key_ = false;
  std::vector<RegOperation> operations_;
};

}  // namespace

// Every fault becomes ERROR_INVALID_DATA, with its line and message copied to problem when one is
// given.
Result<std::vector<RegOperation>> ParseRegText(std::string_view bytes, RegFileProblem* problem) {
  auto fail = [&](Fault fault) -> Result<std::vector<RegOperation>> {
    if (problem) *problem = {fault.line, std::move(fault.message)};
    return Error{ERROR_INVALID_DATA};
  };
  // Checked before decoding, so an oversized file is never split into lines.
  if (bytes.size() > kMaxRegFileBytes) return fail({0, "a file larger than 16 MB"});
  auto lines = DecodeLines(bytes);
  if (auto* fault = std::get_if<Fault>(&lines)) return fail(std::move(*fault));
  auto operations = RegParser(std::move(std::get<std::vector<Line>>(lines))).Run();
  if (auto* fault = std::get_if<Fault>(&operations)) return fail(std::move(*fault));
  return std::move(std::get<std::vector<RegOperation>>(operations));
}

}  // namespace ce::registry
