/*
 * Builds a rich-ink Document from the events that StreamWordText produces while reading Word
 * 97-2003 bytes. ReadWordDocument checks the compound-file signature, passes the bytes to
 * StreamWordText with a WordDocumentBuilder as the listener, then calls Take, which closes any
 * open paragraph and hands the document over. The builder keeps one open paragraph and the current
 * character format, and each shown character joins the last run when its format equals the current
 * one. A stack of open fields and a hidden flag decide which characters are dropped.
 */
#include "richink/word_document.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "ce/gdi_types.h"
#include "kernel/utf.h"
#include "richink/word_text_stream.h"

namespace ce::richink {
namespace {

// The eight bytes that LooksLikeWordDocument compares against the start of the input.
constexpr BYTE kCompoundFileSignature[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};

// Characters the text stream uses for structure rather than text.
constexpr char16_t kCellMark = 7;
constexpr char16_t kLineBreak = 11;
constexpr char16_t kFieldBegin = 19;
constexpr char16_t kFieldSeparator = 20;
constexpr char16_t kFieldEnd = 21;
constexpr char16_t kNonBreakingHyphen = 30;
// Bounds the field stack, so nesting in a damaged file cannot grow it without limit; begins past
// the 64th open field are not pushed.
constexpr size_t kMaxFieldDepth = 64;

// Word's sixteen character colours by their index; 0 is "automatic".
constexpr COLORREF kWordColors[] = {
    RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 255),     RGB(0, 255, 255),   RGB(0, 255, 0),
    RGB(255, 0, 255),   RGB(255, 0, 0),     RGB(255, 255, 0),   RGB(255, 255, 255), RGB(0, 0, 128),
    RGB(0, 128, 128),   RGB(0, 128, 0),     RGB(128, 0, 128),   RGB(128, 0, 0),     RGB(128, 128, 0),
    RGB(128, 128, 128), RGB(192, 192, 192)};

// Word's justification codes 3 and 4 both give Justify. Any other value, including negative or
// unknown codes, gives Left.
Alignment AlignmentOf(int justification) {
  switch (justification) {
    case 1: return Alignment::Center;
    case 2: return Alignment::Right;
    case 3:
    case 4: return Alignment::Justify;
    default: return Alignment::Left;
  }
}

// Receives the events in stream order and appends finished paragraphs to document_; the document
// is only complete after Take.
class WordDocumentBuilder : public WordTextEvents {
 public:
  // Closing the open paragraph first keeps text that arrived after the last paragraph end. The
  // document is moved out, so Take is meant to be called once.
  Document Take() {
    EndParagraph();
    return std::move(document_);
  }

  // A begin without an end before it still keeps the earlier paragraph, because EndParagraph runs
  // first.
  void BeginParagraph(const WordParagraphProperties& properties) override {
    EndParagraph();
    open_ = Paragraph{};
    open_.alignment = AlignmentOf(properties.justification);
    open_.left_indent_twips = properties.left_indent_twips;
    open_.first_line_indent_twips = properties.first_line_indent_twips;
    open_.bullet = properties.list_item;
    in_paragraph_ = true;
  }

  // With no paragraph open this does nothing, so repeated ends add no empty paragraphs.
  void EndParagraph() override {
    if (!in_paragraph_) return;
    document_.paragraphs.push_back(std::move(open_));
    open_ = Paragraph{};
    in_paragraph_ = false;
  }

  // A size of zero or less leaves the format's default size. Colour index 6 gives RGB(255, 0, 0),
  // while 0, a negative index or 17 and above leave the colour unset. The hidden flag is kept
  // apart from the format and governs every character that follows until the next Format.
  void Format(const WordCharacterProperties& properties) override {
    CharFormat format;
    if (properties.half_points > 0) format.half_points = properties.half_points;
    format.bold = properties.bold;
    format.italic = properties.italic;
    format.underline = properties.underline;
    format.strike_out = properties.strike_out;
    if (properties.color_index > 0 && static_cast<size_t>(properties.color_index) < std::size(kWordColors))
      format.color = kWordColors[properties.color_index];
    format.face = ToUtf16(properties.face);
    format_ = std::move(format);
    hidden_ = properties.hidden;
  }

  // Begin pushes true (in the field's code), the separator flips the innermost field to false (in
  // its result) and end pops it. A separator or end with no field open is ignored.
  void SpecialChar(char16_t c) override {
    if (c == kFieldBegin) {
      if (fields_.size() < kMaxFieldDepth) fields_.push_back(true);
    } else if (c == kFieldSeparator) {
      if (!fields_.empty()) fields_.back() = false;  // the field's result follows: shown
    } else if (c == kFieldEnd) {
      if (!fields_.empty()) fields_.pop_back();
    }
  }

  // Field marks may also arrive as ordinary characters, so they are routed to SpecialChar. Text is
  // dropped while hidden or while any open field, not only the innermost, is still in its code.
  void Char(char16_t c) override {
    if (c == kFieldBegin || c == kFieldSeparator || c == kFieldEnd) return SpecialChar(c);
    if (hidden_ || std::find(fields_.begin(), fields_.end(), true) != fields_.end()) return;
    char16_t shown = c;
    if (c == kLineBreak) {
      shown = u'\n';
    } else if (c == kCellMark) {
      shown = u'\t';
    } else if (c == kNonBreakingHyphen) {
      shown = u'-';
    } else if (c < 0x20 && c != u'\t') {
      return;  // paragraph marks (the paragraph's end comes as its own event), breaks, anchors
    }
    // A character before any paragraph begin opens a paragraph from default properties: Left
    // alignment and zero indents.
    if (!in_paragraph_) BeginParagraph({});
    // A new run starts only when the format changes. For example, "ab" in one format makes one
    // run, while a bold "c" after it starts a second run.
    if (open_.runs.empty() || !(open_.runs.back().format == format_)) open_.runs.push_back(Run{{}, format_});
    open_.runs.back().text += shown;
  }

 private:
  Document document_;
  Paragraph open_;
  bool in_paragraph_ = false;
  CharFormat format_;
  bool hidden_ = false;
  std::vector<bool> fields_;  // per open field: still in its code (true) or in its result
};

}  // namespace

// Input shorter than the signature, including empty input, gives false before memcmp is reached.
bool LooksLikeWordDocument(std::span<const BYTE> bytes) {
  return bytes.size() >= sizeof(kCompoundFileSignature) &&
         std::memcmp(bytes.data(), kCompoundFileSignature, sizeof(kCompoundFileSignature)) == 0;
}

// StreamWordText's result is not checked: whatever events arrived before a failed or cut-short
// reading still make up the document, which may be empty.
Document ReadWordDocument(std::span<const BYTE> bytes) {
  if (!LooksLikeWordDocument(bytes)) return {};
  WordDocumentBuilder builder;
  StreamWordText(bytes.data(), bytes.size(), builder);
  return builder.Take();
}

}  // namespace ce::richink
