// Writing keys as .reg text that the importer reads back into the same tree.
#include <cstdio>
#include <cstring>
#include <optional>

#include "registry/reg_file.h"
#include "registry/registry_names.h"

namespace ce::registry {
namespace {

// Hex lists are wrapped as the common tools wrap them, near 80 columns.
constexpr size_t kHexLineWidth = 76;

// Backslash and double quote are the only characters escaped, the same two escapes QuotedString
// accepts on import.
std::string Quoted(std::u16string_view text) {
  std::u16string escaped;
  escaped.reserve(text.size() + 2);
  for (char16_t c : text) {
    if (c == u'\\' || c == u'"') escaped += u'\\';
    escaped += c;
  }
  return "\"" + ToUtf8(escaped) + "\"";
}

// The text of a REG_SZ value when a quoted string gives back exactly its bytes: one
// terminating zero and nothing a line of text cannot hold. Anything else goes out as hex(1).
std::optional<std::u16string> QuotableText(const ValueRecord& value) {
  const std::vector<uint8_t>& data = value.data;
  // Data under two bytes or of odd length cannot be UTF-16 with a terminator, so it goes out as
  // hex(1).
  if (value.type != REG_SZ || data.size() < 2 || data.size() % 2 != 0) return std::nullopt;
  std::u16string text;
  for (size_t i = 0; i < data.size(); i += 2) text.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
  // Only the last code unit must be zero; a zero earlier stays in the text and is refused by the
  // control-character test below.
  if (text.back() != 0) return std::nullopt;
  text.pop_back();
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    // A control character, tab or embedded zero would not survive a text line: Trim strips tabs
    // and '\n' splits lines.
    if (c < 0x20) return std::nullopt;
    // A high surrogate must be followed by a low one, which is then skipped; a lone low surrogate
    // is refused, so only well-formed UTF-16 is quoted.
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return std::nullopt;
      ++i;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      return std::nullopt;
    }
  }
  return text;
}

// What the registry itself would take, so that the text reads back.
bool Writable(const ValueRecord& value) {
  // The same name, size and 4-byte number rules the parser and store apply, so a value that fails
  // them is replaced by a comment line.
  if (!ValidateName(value.name, NameKind::Value).ok()) return false;
  if (value.data.size() > CE_REG_MAX_VALUE_BYTES) return false;
  bool number = value.type == REG_DWORD || value.type == REG_DWORD_BIG_ENDIAN;
  // A 4-byte big-endian number passes but still goes out as hex(type), since only REG_DWORD gets a
  // dword: line.
  return !number || value.data.size() == 4;
}

std::string ValueLine(const ValueRecord& value) {
  // The empty name is the key's default value, written as @.
  std::string line = value.name.empty() ? "@" : Quoted(value.name);
  line += '=';
  if (std::optional<std::u16string> text = QuotableText(value)) return line + Quoted(*text) + "\n";
  char piece[32];
  if (value.type == REG_DWORD && value.data.size() == 4) {
    // Bytes are assembled little-endian: data 0a 00 00 00 prints dword:0000000a.
    DWORD number = value.data[0] | value.data[1] << 8 | value.data[2] << 16 |
                   static_cast<DWORD>(value.data[3]) << 24;
    snprintf(piece, sizeof piece, "dword:%08x\n", number);
    return line + piece;
  }
  if (value.type == REG_BINARY) {
    line += "hex:";
  } else {
    // The type is printed in unpadded hex, so REG_MULTI_SZ comes out as hex(7).
    snprintf(piece, sizeof piece, "hex(%x):", value.type);
    line += piece;
  }
  size_t column = line.size();
  for (size_t i = 0; i < value.data.size(); ++i) {
    bool last = i + 1 == value.data.size();
    snprintf(piece, sizeof piece, last ? "%02x" : "%02x,", value.data[i]);
    // A line is broken before a piece that would pass column 76, never before the last byte;
    // continuation lines start with two spaces, so column restarts at 2.
    if (column + std::strlen(piece) > kHexLineWidth && !last) {
      line += "\\\n  ";
      column = 2;
    }
    line += piece;
    column += std::strlen(piece);
  }
  return line + "\n";
}

class RegWriter {
 public:
  RegWriter(RegistrySession& session, std::string& out) : session_(session), out_(out) {}

  // Depth counts from the root and bounds the recursion, so a stored tree deeper than kMaxKeyDepth
  // fails as corrupt instead of overflowing the stack.
  Status Key(const std::u16string& path, KeyId id, size_t depth, bool always_header) {
    if (depth > kMaxKeyDepth) return Error{ERROR_REGISTRY_CORRUPT};
    std::vector<ValueRecord> values = CE_TRY(session_.Values(id));
    // A root gets a header only when it holds values, but every key below a root gets one even
    // when empty, so empty keys are recreated on import.
    if (always_header || !values.empty()) {
      out_ += "\n[" + ToUtf8(path) + "]\n";
      for (const ValueRecord& value : values) {
        if (Writable(value))
          out_ += ValueLine(value);
        else
          out_ += "; a value the registry would not take again was left out\n";
      }
    }
    std::vector<SubkeyRecord> subkeys = CE_TRY(session_.Subkeys(id));
    for (const SubkeyRecord& subkey : subkeys) {
      // A subkey whose stored name fails validation is skipped with everything below it.
      if (!ValidateName(subkey.name, NameKind::Key).ok()) {
        out_ += "; a key whose stored name cannot be written was left out\n";
        continue;
      }
      CE_TRY_STATUS(Key(path + u'\\' + subkey.name, subkey.id, depth + 1, true));
    }
    return Ok();
  }

 private:
  RegistrySession& session_;
  std::string& out_;
};

}  // namespace

Result<std::string> ExportRegText(RegistryStore& store, const std::optional<KeyPath>& key) {
  std::string out = "Windows Registry Editor Version 5.00\n";
  // The walk runs inside one read transaction; any failing step ends it, and its error is returned
  // instead of text.
  CE_TRY_STATUS(store.Transact(RegistryStore::Access::Read, [&](RegistrySession& session) -> Status {
    RegWriter writer(session, out);
    if (key) {
      KeyId id = CE_TRY(session.OpenPath(static_cast<KeyId>(key->root), key->names));
      // A single key starts at its path depth, so the kMaxKeyDepth bound still counts from the
      // root.
      return writer.Key(KeyPathText(*key), id, key->names.size(), true);
    }
    for (RootKey root : kAllRoots)
      CE_TRY_STATUS(writer.Key(std::u16string(RootName(root)), static_cast<KeyId>(root), 0, false));
    return Ok();
  }));
  return out;
}

}  // namespace ce::registry
