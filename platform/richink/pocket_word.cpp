/*
 * Parses the Pocket Word layout described in pocket_word.h into a Document. ReadPocketWord checks
 * the signature and the 12-byte header, picks the text form and code page, and hands the rest of
 * the file to PocketWordReader. The reader walks type-length records through a bounds-checked
 * ByteReader. A font table record fills the face list that later runs index into, so it must come
 * before the paragraphs that use it.
 */
#include "richink/pocket_word.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "ce/codepages.h"

namespace ce::richink {
namespace {

// The signature's length without the string's terminating null.
constexpr size_t kSignatureSize = sizeof(kPocketWordSignature) - 1;
constexpr size_t kHeaderSize = 12;
constexpr BYTE kFormPsw = 1;
constexpr BYTE kFormPwd = 2;
constexpr UINT kDefaultCodePage = 1252;

constexpr WORD kFontTable = 1;
constexpr WORD kParagraph = 2;

constexpr WORD kDefaultFont = 0xFFFF;
constexpr int kMaxHalfPoints = 1638;  // 819 pt, the largest size the control's fonts take
constexpr int kMaxIndentTwips = 31680;  // 22 inches

// Reads little-endian fields from a span; a read past the end fails and leaves the reader
// at the end, so a damaged record stops where it runs out.
class ByteReader {
 public:
  explicit ByteReader(std::span<const BYTE> bytes) : bytes_(bytes) {}

  // Cannot underflow, because at_ never moves past the span's end.
  size_t Left() const { return bytes_.size() - at_; }
  bool Byte(BYTE& out) { return Fixed(1, out); }
  bool Word(WORD& out) { return Fixed(2, out); }
  bool Dword(DWORD& out) { return Fixed(4, out); }
  // Up to `count` bytes: fewer when the span ends first.
  std::span<const BYTE> Take(size_t count) {
    count = std::min(count, Left());
    std::span<const BYTE> part = bytes_.subspan(at_, count);
    at_ += count;
    return part;
  }

 private:
  template <typename T>
  bool Fixed(size_t size, T& out) {
    if (Left() < size) {
      // Jumping to the end makes every later read fail as well, so a caller can stop at the first
      // failed field.
      at_ = bytes_.size();
      return false;
    }
    T value = 0;
    // Byte i is shifted left by 8*i: the bytes 0x34 0x12 give the WORD 0x1234.
    for (size_t i = 0; i < size; ++i) value |= static_cast<T>(static_cast<T>(bytes_[at_ + i]) << (8 * i));
    at_ += size;
    out = value;
    return true;
  }

  std::span<const BYTE> bytes_;
  size_t at_ = 0;
};

std::u16string Utf16(std::span<const BYTE> bytes) {
  // An odd trailing byte is dropped.
  std::u16string text(bytes.size() / 2, u'\0');
  for (size_t i = 0; i < text.size(); ++i)
    text[i] = static_cast<char16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
  return text;
}

std::u16string EightBit(UINT code_page, std::span<const BYTE> bytes) {
  if (bytes.empty()) return {};
  const char* chars = reinterpret_cast<const char*>(bytes.data());
  const int size = static_cast<int>(bytes.size());
  const int length = MultiByteToWideChar(code_page, 0, chars, size, nullptr, 0);
  // When conversion fails, each byte becomes the character of the same value, so no text is lost.
  if (length <= 0) return std::u16string(bytes.begin(), bytes.end());
  std::u16string text(static_cast<size_t>(length), u'\0');
  MultiByteToWideChar(code_page, 0, chars, size, text.data(), length);
  return text;
}

// Line breaks become '\n' whatever their form; other control characters are dropped.
std::u16string CleanText(std::u16string_view text) {
  std::u16string clean;
  clean.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'\r') {
      // CR LF counts as one break, so "a\r\nb" gives "a\nb" rather than two breaks.
      if (i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      clean += u'\n';
    } else if (c == u'\n' || c == u'\t' || c >= 0x20) {
      clean += c;
    }
  }
  return clean;
}

struct Header {
  BYTE form = kFormPwd;
  UINT code_page = kDefaultCodePage;
};

class PocketWordReader {
 public:
  PocketWordReader(std::span<const BYTE> bytes, const Header& header) : records_(bytes), header_(header) {}

  Document Read() {
    while (records_.Left() > 0) {
      WORD type = 0;
      DWORD length = 0;
      if (!records_.Word(type) || !records_.Dword(length)) break;
      ByteReader record(records_.Take(length));  // a record cut short is read as far as it goes
      // Other record types, ink strokes among them, are skipped, since Take has already consumed
      // the record's bytes.
      if (type == kFontTable) ReadFonts(record);
      if (type == kParagraph) ReadParagraph(record);
    }
    return std::move(document_);
  }

 private:
  void ReadFonts(ByteReader& record) {
    WORD count = 0;
    if (!record.Word(count)) return;
    // A later font table replaces the earlier one.
    faces_.clear();
    for (WORD i = 0; i < count; ++i) {
      BYTE length = 0;
      if (!record.Byte(length)) return;
      std::span<const BYTE> name = record.Take(size_t{length} * 2);
      // The name length counts UTF-16 characters, so the byte count is twice the length.
      faces_.push_back(CleanText(Utf16(name)));
    }
  }

  void ReadParagraph(ByteReader& record) {
    BYTE alignment = 0, flags = 0;
    DWORD left = 0, first_line = 0;
    WORD runs = 0;
    // A paragraph whose fixed fields are cut short is dropped; one cut short among its runs keeps
    // the runs read so far.
    if (!record.Byte(alignment) || !record.Byte(flags) || !record.Dword(left) || !record.Dword(first_line)) return;
    Paragraph& paragraph = document_.paragraphs.emplace_back();
    // Any value above 3 falls back to left alignment.
    paragraph.alignment = alignment <= 3 ? static_cast<Alignment>(alignment) : Alignment::Left;
    paragraph.bullet = (flags & 1) != 0;
    paragraph.left_indent_twips = Indent(left);
    paragraph.first_line_indent_twips = Indent(first_line);
    if (!record.Word(runs)) return;
    for (WORD i = 0; i < runs; ++i) {
      WORD font = 0, half_points = 0, length = 0;
      BYTE style = 0;
      DWORD color = 0;
      if (!record.Word(font) || !record.Word(half_points) || !record.Byte(style) || !record.Dword(color) ||
          !record.Word(length))
        return;
      Run run;
      // 0xFFFF, or an index past the table, leaves the run with the default face.
      if (font != kDefaultFont && font < faces_.size()) run.format.face = faces_[font];
      // A size of 0 keeps the default size; a larger value is capped, so 2000 half points gives
      // 1638.
      if (half_points > 0) run.format.half_points = std::min<int>(half_points, kMaxHalfPoints);
      run.format.bold = (style & 1) != 0;
      run.format.italic = (style & 2) != 0;
      run.format.underline = (style & 4) != 0;
      run.format.strike_out = (style & 8) != 0;
      // The top byte is cleared so that only the red, green and blue bytes remain.
      run.format.color = color & 0x00FFFFFF;
      // Every form except .psw is read as UTF-16.
      const bool wide = header_.form != kFormPsw;
      std::span<const BYTE> text = record.Take(wide ? size_t{length} * 2 : length);
      run.text = CleanText(wide ? Utf16(text) : EightBit(header_.code_page, text));
      // A run that is empty after cleaning is dropped, but the paragraph itself is kept.
      if (!run.text.empty()) paragraph.runs.push_back(std::move(run));
    }
  }

  static int Indent(DWORD field) {
    // The field is read as a signed 32-bit value, so 0xFFFFFDA8 gives -600 twips, and the result
    // is then clamped to ±22 inches.
    return std::clamp(static_cast<int>(static_cast<int32_t>(field)), -kMaxIndentTwips, kMaxIndentTwips);
  }

  ByteReader records_;
  Header header_;
  std::vector<std::u16string> faces_;
  Document document_;
};

}  // namespace

bool HasPocketWordSignature(std::span<const BYTE> bytes) {
  return bytes.size() >= kSignatureSize && std::memcmp(bytes.data(), kPocketWordSignature, kSignatureSize) == 0;
}

bool LooksLikePocketWord(std::span<const BYTE> bytes) {
  // A file too short to hold the kind byte counts as a document, not as an ink note.
  return HasPocketWordSignature(bytes) && (bytes.size() <= kPocketWordKindOffset || bytes[kPocketWordKindOffset] != kInkNoteKind);
}

Document ReadPocketWord(std::span<const BYTE> bytes) {
  if (!HasPocketWordSignature(bytes) || bytes.size() < kHeaderSize) return {};
  Header header;
  // Byte 5 holds the form; any value other than 1 is read as .pwd.
  header.form = bytes[5] == kFormPsw ? kFormPsw : kFormPwd;
  // Bytes 8 and 9 hold the code page, little-endian; 0, or a code page the system cannot use,
  // keeps 1252.
  const UINT code_page = bytes[8] | (bytes[9] << 8);
  if (code_page != 0 && IsValidCodePage(code_page)) header.code_page = code_page;
  // Records begin immediately after the 12-byte header.
  return PocketWordReader(bytes.subspan(kHeaderSize), header).Read();
}

}  // namespace ce::richink
