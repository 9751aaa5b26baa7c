/*
 * Reads RTF into a Document in a single pass, using a stack of GroupState copies. Each '{' pushes
 * a copy of the current group and each '}' pops it, so formatting set inside a group ends with
 * that group. Text bytes collect in pending_ and are converted and appended as a run only when a
 * brace, a control word or the end of input interrupts them, so each conversion uses the font and
 * code page in force at that point. Control words either switch the group's destination or change
 * body formatting. \par and words like it close the current paragraph with the group's paragraph
 * settings.
 */
#include "richink/rtf_reader.h"

#include <algorithm>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "ce/codepages.h"
#include "richink/code_page_text.h"

namespace ce::richink {
namespace {

constexpr size_t kMaxDepth = 256;  // deeper groups are read as part of the deepest kept one
// A number stops growing once it reaches this value, so it never exceeds 9999999 and a long never
// overflows.
constexpr long kMaxValue = 1000000;
// \fs values are clamped to 2..400 half points.
constexpr int kMaxHalfPoints = 400;
constexpr int kMaxIndentTwips = 31680;  // 22 inches, wider than any page
// Longer font names are cut to this many bytes.
constexpr size_t kMaxFontNameBytes = 64;

enum class Destination { Body, FontTable, ColorTable, Skipped };

// What a group carries: the formatting in force and where its text goes.
struct GroupState {
  Destination destination = Destination::Body;
  int font = -1;  // -1: the document's default font
  CharFormat format;
  int unicode_skip = 1;
  Alignment alignment = Alignment::Left;
  bool bullet = false;
  int left_indent = 0;
  int first_line_indent = 0;
};

struct FontEntry {
  std::u16string face;
  UINT code_page = 0;  // 0: the document's
};

bool IsLetter(BYTE c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(BYTE c) { return c >= '0' && c <= '9'; }

int HexDigit(BYTE c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The code page a font's \fcharset stands for; 0 when the document's applies.
UINT CharsetCodePage(long charset) {
  // Charsets not listed here, 0 among them, leave the document's code page in force.
  switch (charset) {
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    default: return 0;
  }
}

// Destinations whose text is never shown, whether or not the writer marked them with \*.
bool IsHiddenDestination(std::string_view word) {
  static constexpr std::string_view kHidden[] = {
      "stylesheet", "info",     "pict",     "header",     "headerl",  "headerr",   "headerf",
      "footer",     "footerl",  "footerr",  "footerf",    "listtable", "listoverridetable",
      "object",     "themedata", "latentstyles", "generator", "rsidtbl", "xmlnstbl", "fldinst",
      "footnote",   "annotation", "filetbl", "revtbl",    "template", "userprops", "nonshppict",
      "pntxta",     "pntxtb",   "datastore", "colorschememapping", "mmathPr", "wgrffmtfilter"};
  return std::find(std::begin(kHidden), std::end(kHidden), word) != std::end(kHidden);
}

class RtfReader {
 public:
  // The root group sits at the bottom of the stack and is never popped.
  explicit RtfReader(std::span<const BYTE> bytes) : bytes_(bytes) { groups_.push_back(GroupState{}); }

  Document Read() {
    while (at_ < bytes_.size()) {
      const BYTE c = bytes_[at_++];
      if (c == '{') {
        FlushText();
        // Past the depth limit, braces are counted instead of pushed, and the deepest kept group
        // goes on collecting text.
        if (groups_.size() < kMaxDepth)
          groups_.push_back(groups_.back());
        else
          ++overflow_;
      } else if (c == '}') {
        FlushText();
        // At size 2 the stack holds the root and the document's own group, so that group's closing
        // brace ends the read; anything after it is never seen.
        if (overflow_ == 0 && groups_.size() == 2) break;  // the document's own group ends it
        CloseGroup();
      } else if (c == '\\') {
        FlushText();
        ReadControl();
      } else if (c == '\r' || c == '\n' || c == 0) {
        continue;
      } else {
        PutByte(c);
      }
    }
    FlushText();
    // The last paragraph, ended by the document's end rather than \par, keeps its format.
    if (!paragraph_.runs.empty()) EndParagraph();
    return std::move(document_);
  }

 private:
  GroupState& Group() { return groups_.back(); }

  void CloseGroup() {
    if (overflow_ > 0) {
      --overflow_;
      return;
    }
    if (groups_.size() <= 1) return;  // a closing brace without its opening one
    // A bullet destination inside the group marks the paragraph it sits in.
    const bool bullet = groups_.back().bullet && groups_.back().destination == Destination::Skipped &&
                        bullet_group_ == groups_.size();
    if (bullet_group_ == groups_.size()) bullet_group_ = 0;
    groups_.pop_back();
    // Set on the enclosing group after the pop, so the paragraph being read there ends as a
    // bulleted one.
    if (bullet) Group().bullet = true;
  }

  void ReadControl() {
    if (at_ >= bytes_.size()) return;
    const BYTE next = bytes_[at_];
    // A backslash followed by a non-letter is a one-character control symbol.
    if (!IsLetter(next)) {
      ++at_;
      ReadSymbol(next);
      return;
    }
    std::string word;
    while (at_ < bytes_.size() && IsLetter(bytes_[at_]) && word.size() < 32) word += static_cast<char>(bytes_[at_++]);
    bool has_value = false, negative = false;
    long value = 0;
    // A '-' before the digits makes the value negative: "\li-360" gives -360.
    if (at_ < bytes_.size() && bytes_[at_] == '-') negative = true, ++at_;
    while (at_ < bytes_.size() && IsDigit(bytes_[at_])) {
      if (value < kMaxValue) value = value * 10 + (bytes_[at_] - '0');
      has_value = true;
      ++at_;
    }
    if (negative) value = -value;
    // A single space after a control word is its delimiter, not text.
    if (at_ < bytes_.size() && bytes_[at_] == ' ') ++at_;
    ControlWord(word, has_value, value);
  }

  void ReadSymbol(BYTE symbol) {
    switch (symbol) {
      case '\\':
      case '{':
      case '}':
        PutByte(symbol);
        return;
      case '\'': {
        const int high = at_ < bytes_.size() ? HexDigit(bytes_[at_]) : -1;
        const int low = at_ + 1 < bytes_.size() ? HexDigit(bytes_[at_ + 1]) : -1;
        if (high < 0 || low < 0) {  // a broken escape takes its digits with it
          // A valid first digit is consumed with the broken escape, so "\'4z" drops the 4 and
          // reads z as text.
          at_ += high >= 0 ? 1 : 0;
          return;
        }
        at_ += 2;
        // The byte takes the same path as literal text, so it is converted with the current font's
        // code page.
        PutByte(static_cast<BYTE>(high * 16 + low));
        return;
      }
      case '*':
        starred_ = true;  // the next control word names a destination we may not know
        return;
      case '~':
        PutText(u"\u00A0");
        return;
      case '_':
        PutText(u"-");
        return;
      // A backslash followed by a raw line break is a paragraph break.
      case '\r':
      case '\n':
        EndParagraph();
        return;
      default:
        return;  // optional hyphens, index marks and the like
    }
  }

  void ControlWord(const std::string& word, bool has_value, long value) {
    const bool starred = starred_;
    starred_ = false;
    GroupState& group = Group();
    if (word == "bin") {  // raw bytes follow, braces among them
      // The count is clamped to the bytes that remain, and a missing or non-positive count skips
      // nothing.
      at_ += std::min<size_t>(has_value && value > 0 ? static_cast<size_t>(value) : 0, bytes_.size() - at_);
      return;
    }
    if (word == "ansicpg") {
      // Takes effect in every destination; an invalid or absent number leaves the code page as it
      // was.
      if (has_value && value > 0 && IsValidCodePage(static_cast<UINT>(value))) code_page_ = static_cast<UINT>(value);
      return;
    }
    // Inside a skipped destination, only \bin and \ansicpg still act; every other word is ignored.
    if (group.destination == Destination::Skipped) return;
    if (word == "fonttbl") {
      group.destination = Destination::FontTable;
      return;
    }
    if (word == "colortbl") {
      group.destination = Destination::ColorTable;
      return;
    }
    if (word == "pn" || word == "pntext" || word == "listtext") {
      // The bullet of the paragraph this group sits in; its text we draw ourselves.
      group.destination = Destination::Skipped;
      group.bullet = true;
      bullet_group_ = groups_.size();
      return;
    }
    // The group is skipped, and nested groups copy its destination, so all of their text is
    // skipped as well.
    if (starred || IsHiddenDestination(word)) {
      group.destination = Destination::Skipped;
      return;
    }
    if (group.destination == Destination::FontTable) {
      FontTableWord(word, value);
      return;
    }
    if (group.destination == Destination::ColorTable) {
      ColorTableWord(word, value);
      return;
    }
    BodyWord(word, has_value, value);
  }

  void FontTableWord(const std::string& word, long value) {
    if (word == "f") {
      // A \f inside the font table starts a new entry and discards any name bytes collected so
      // far.
      font_entry_ = static_cast<int>(value);
      font_name_.clear();
    } else if (word == "fcharset") {
      // The map's operator[] creates the entry when \fcharset comes before the font's name.
      fonts_[font_entry_].code_page = CharsetCodePage(value);
    }
  }

  void ColorTableWord(const std::string& word, long value) {
    // Each component is clamped to 0..255 and placed in COLORREF order: red in the low byte, blue
    // in the third byte.
    const BYTE component = static_cast<BYTE>(std::clamp<long>(value, 0, 255));
    if (word == "red") color_ = (color_ & 0xFFFF00) | component;
    if (word == "green") color_ = (color_ & 0xFF00FF) | (component << 8);
    if (word == "blue") color_ = (color_ & 0x00FFFF) | (component << 16);
  }

  void BodyWord(const std::string& word, bool has_value, long value) {
    GroupState& group = Group();
    CharFormat& format = group.format;
    // A toggle with no number or a nonzero number turns on: \b and \b1 set bold, \b0 clears it.
    const bool on = !has_value || value != 0;
    if (word == "par" || word == "sect" || word == "page" || word == "row") {
      EndParagraph();
    } else if (word == "line") {
      PutText(u"\n");
    } else if (word == "tab" || word == "cell") {
      PutText(u"\t");
    } else if (word == "pard") {
      group.alignment = Alignment::Left;
      group.bullet = false;
      group.left_indent = group.first_line_indent = 0;
    } else if (word == "ls") {  // a list item: Word writes its bullet before the \pard
      if (value > 0) group.bullet = true;
    } else if (word == "ql") {
      group.alignment = Alignment::Left;
    } else if (word == "qc") {
      group.alignment = Alignment::Center;
    } else if (word == "qr") {
      group.alignment = Alignment::Right;
    } else if (word == "qj") {
      group.alignment = Alignment::Justify;
    } else if (word == "li") {
      // Indents are in twips and are clamped to ±22 inches.
      group.left_indent = static_cast<int>(std::clamp<long>(value, -kMaxIndentTwips, kMaxIndentTwips));
    } else if (word == "fi") {
      group.first_line_indent = static_cast<int>(std::clamp<long>(value, -kMaxIndentTwips, kMaxIndentTwips));
    } else if (word == "plain") {
      format = CharFormat{};
      group.font = -1;
    } else if (word == "b") {
      format.bold = on;
    } else if (word == "i") {
      format.italic = on;
    } else if (word == "ul") {
      format.underline = on;
    } else if (word == "ulnone") {
      format.underline = false;
    } else if (word == "strike") {
      format.strike_out = on;
    } else if (word == "fs") {
      if (has_value) format.half_points = static_cast<int>(std::clamp<long>(value, 2, kMaxHalfPoints));
    } else if (word == "cf") {
      // Index 0, and any index past the table, gives 0.
      format.color = value > 0 && static_cast<size_t>(value) < colors_.size() ? colors_[static_cast<size_t>(value)] : 0;
    } else if (word == "f") {
      if (has_value) group.font = static_cast<int>(value);
    } else if (word == "deff") {
      // \deff names the font used by a group whose font is -1.
      default_font_ = static_cast<int>(value);
    } else if (word == "uc") {
      if (has_value) group.unicode_skip = static_cast<int>(std::clamp<long>(value, 0, 8));
    } else if (word == "u") {
      if (has_value) {
        PutText(std::u16string(1, static_cast<char16_t>(value < 0 ? value + 65536 : value)));
        SkipFallback(group.unicode_skip);
      }
    } else if (word == "ansi") {
      code_page_ = 1252;
    } else if (word == "mac") {
      code_page_ = 10000;
    } else if (word == "pc") {
      code_page_ = 437;
    } else if (word == "pca") {
      code_page_ = 850;
    } else if (word == "emdash") {
      PutText(u"\u2014");
    } else if (word == "endash") {
      PutText(u"\u2013");
    } else if (word == "bullet") {
      PutText(u"\u2022");
    } else if (word == "lquote") {
      PutText(u"\u2018");
    } else if (word == "rquote") {
      PutText(u"\u2019");
    } else if (word == "ldblquote") {
      PutText(u"\u201C");
    } else if (word == "rdblquote") {
      PutText(u"\u201D");
    }
  }

  // The characters after "\uN" that stand in for it in readers without Unicode.
  void SkipFallback(int count) {
    // Each \'hh escape counts as one fallback character; a brace or another control word stops the
    // skip early, so the document's structure is not swallowed.
    for (int i = 0; i < count && at_ < bytes_.size(); ++i) {
      if (bytes_[at_] == '\\' && at_ + 1 < bytes_.size() && bytes_[at_ + 1] == '\'') {
        at_ += 2;
        for (int digit = 0; digit < 2 && at_ < bytes_.size() && HexDigit(bytes_[at_]) >= 0; ++digit) ++at_;
      } else if (bytes_[at_] == '{' || bytes_[at_] == '}' || bytes_[at_] == '\\') {
        return;
      } else {
        ++at_;
      }
    }
  }

  void PutByte(BYTE c) {
    switch (Group().destination) {
      case Destination::Body:
        pending_ += static_cast<char>(c);
        return;
      case Destination::FontTable:
        // A ';' ends a font entry: its bytes are converted with the font's charset code page or
        // the document's, and leading spaces are trimmed.
        if (c == ';') {
          FontEntry& entry = fonts_[font_entry_];
          entry.face = CodePageText(entry.code_page ? entry.code_page : code_page_, font_name_);
          while (!entry.face.empty() && entry.face.front() == u' ') entry.face.erase(0, 1);
          font_name_.clear();
        } else if (font_name_.size() < kMaxFontNameBytes) {
          font_name_ += static_cast<char>(c);
        }
        return;
      case Destination::ColorTable:
        if (c == ';') {
          // Each ';' closes one colour; an entry with no components gives 0, so "\colortbl;" makes
          // index 0 black.
          colors_.push_back(color_);
          color_ = 0;
        }
        return;
      case Destination::Skipped:
        return;
    }
  }

  const FontEntry* FontOf(const GroupState& group) const {
    // A group without its own font uses \deff; an unknown font number yields no entry, so the run
    // keeps the face already in its format.
    auto it = fonts_.find(group.font >= 0 ? group.font : default_font_);
    return it == fonts_.end() ? nullptr : &it->second;
  }

  void FlushText() {
    if (pending_.empty()) return;
    const FontEntry* font = FontOf(Group());
    // Converted with the font's charset code page when it has one, otherwise with the document's.
    const std::u16string text = CodePageText(font && font->code_page ? font->code_page : code_page_, pending_);
    pending_.clear();
    Append(text);
  }

  void PutText(std::u16string_view text) {
    // Characters produced by control words are dropped outside the body, just as text bytes are.
    if (Group().destination != Destination::Body) return;
    FlushText();
    Append(text);
  }

  void Append(std::u16string_view text) {
    const GroupState& group = Group();
    CharFormat format = group.format;
    if (const FontEntry* font = FontOf(group)) format.face = font->face;
    // Text in the same format as the last run joins it; a change of format starts a new run.
    if (paragraph_.runs.empty() || !(paragraph_.runs.back().format == format))
      paragraph_.runs.push_back(Run{{}, format});
    paragraph_.runs.back().text += text;
  }

  void EndParagraph() {
    // A \par inside a font table or a skipped group does not end a paragraph.
    if (Group().destination != Destination::Body) return;
    FlushText();
    const GroupState& group = Group();
    // Paragraph settings are read when the paragraph ends, so a \qc anywhere before \par applies
    // to the whole paragraph.
    paragraph_.alignment = group.alignment;
    paragraph_.bullet = group.bullet;
    paragraph_.left_indent_twips = group.left_indent;
    paragraph_.first_line_indent_twips = group.first_line_indent;
    document_.paragraphs.push_back(std::move(paragraph_));
    paragraph_ = Paragraph{};
  }

  std::span<const BYTE> bytes_;
  size_t at_ = 0;
  std::vector<GroupState> groups_;
  size_t overflow_ = 0;      // groups opened past kMaxDepth, not kept
  size_t bullet_group_ = 0;  // the depth of the open bullet destination, 0 when none
  bool starred_ = false;
  // Until \ansicpg or a character-set word says otherwise, 8-bit text is read as code page 1252.
  UINT code_page_ = 1252;
  int default_font_ = 0;
  std::map<int, FontEntry> fonts_;
  int font_entry_ = 0;
  std::string font_name_;
  std::vector<COLORREF> colors_;
  COLORREF color_ = 0;
  std::string pending_;
  Paragraph paragraph_;
  Document document_;
};

}  // namespace

// Each call uses a new reader, so no state carries over from one document to the next.
Document ReadRtf(std::span<const BYTE> bytes) { return RtfReader(bytes).Read(); }

}  // namespace ce::richink
