/*
 * Lays a document out line by line for a given width. LayOutDocument hands each paragraph in turn
 * to one ParagraphLayout, which appends lines to the shared DocumentLayout and advances its
 * height. Within a paragraph, Tokenize splits the runs into words, spaces, tabs and breaks. Items
 * collect for the current line with x measured from line_left_. EndLine then aligns the items,
 * takes the line height from font metrics and emits the pieces. Fonts come from the caller's
 * DocumentFonts cache. Text metrics are cached per font handle for as long as the ParagraphLayout
 * lives.
 */
#include "richink/document_layout.h"

#include <algorithm>
#include <map>

namespace ce::richink {
namespace {

constexpr int kMargin = 4;       // pixels left and right of the text, and above and below it
constexpr int kBulletGap = 6;    // pixels between a bullet and its text
constexpr char16_t kBullet[] = u"\u2022";

enum class Kind { Word, Space, Tab, Break };

// A stretch of one run's text of one kind.
struct Token {
  Kind kind;
  const CharFormat* format;
  std::u16string text;
};

// Tokens point at their run's format, so they are valid only while the paragraph lives.
std::vector<Token> Tokenize(const Paragraph& paragraph) {
  std::vector<Token> tokens;
  for (const Run& run : paragraph.runs) {
    for (char16_t c : run.text) {
      const Kind kind = c == u'\n' ? Kind::Break : c == u'\t' ? Kind::Tab : c == u' ' ? Kind::Space : Kind::Word;
      // Carriage returns and NULs are dropped, so "\r\n" yields a single Break token.
      if (c == u'\r' || c == 0) continue;
      const bool joins = kind == Kind::Word || kind == Kind::Space;
      // Formats are compared by address, so adjacent runs with equal formats still give separate
      // tokens; "ab" in one run and "cd" in the next are two Word tokens, which PlaceWord still
      // keeps together as one word.
      if (joins && !tokens.empty() && tokens.back().kind == kind && tokens.back().format == &run.format)
        tokens.back().text += c;
      else
        tokens.push_back(Token{kind, &run.format, std::u16string(1, c)});
    }
  }
  return tokens;
}

// One instance is reused for every paragraph, so LayOut must reset all per-paragraph state before
// placing anything.
class ParagraphLayout {
 public:
  ParagraphLayout(HDC dc, DocumentFonts& fonts, int pixels_per_inch, DocumentLayout& out)
      : dc_(dc), fonts_(fonts), pixels_per_inch_(pixels_per_inch), out_(out) {}

  void LayOut(const Paragraph& paragraph) {
    paragraph_ = &paragraph;
    // The right edge is at least kMargin + 1, and every left edge is clamped below it. For width
    // 100, right is 96 and lefts fall in 0..95.
    const int right = std::max(out_.width - kMargin, kMargin + 1);
    const int most = right - 1;
    left_ = std::clamp(kMargin + Pixels(paragraph.left_indent_twips), 0, most);
    int first = std::clamp(left_ + Pixels(paragraph.first_line_indent_twips), 0, most);
    right_ = right;
    // A static object, so empty_format_ stays valid after LayOut returns; an empty paragraph takes
    // its line height from it.
    static const CharFormat kPlain;
    const CharFormat& first_format = paragraph.runs.empty() ? kPlain : paragraph.runs.front().format;
    empty_format_ = &first_format;
    line_left_ = first;
    x_ = 0;
    if (paragraph.bullet) {
      const int bullet_width = Measure(first_format, kBullet);
      Place(Kind::Word, first_format, kBullet, 0, bullet_width);
      // The bullet is item 0; HasText and justification skip it, so a line holding only the bullet
      // still counts as empty.
      bullet_pieces_ = 1;
      // The text starts at the left indent when the bullet hangs in the first-line indent.
      const int text_left = std::clamp(std::max(left_, first + bullet_width + kBulletGap), 0, most);
      // x_ counts from the first-line start. With left 40, first 4 and a bullet 8 wide, the text
      // starts at max(40, 4+8+6) = 40, so x_ is 36.
      x_ = text_left - first;
    }
    const std::vector<Token> tokens = Tokenize(paragraph);
    for (size_t i = 0; i < tokens.size();) {
      const Token& token = tokens[i];
      if (token.kind == Kind::Break) {
        EndLine(Ending::Hard);
        ++i;
      } else if (token.kind == Kind::Space) {
        Place(Kind::Space, *token.format, token.text, x_, Measure(*token.format, token.text));
        ++i;
      } else if (token.kind == Kind::Tab) {
        const int stop = std::max(1, pixels_per_inch_ / 2);
        // Stops count from the window edge, not from the line start. At 96 dpi the stop is 48;
        // with line_left_ 4 and x_ 10, (14/48)*48 + 48 - 4 gives to = 44.
        const int to = (line_left_ + x_) / stop * stop + stop - line_left_;
        if (line_left_ + to > right_ && HasText()) EndLine(Ending::Wrapped);
        else Place(Kind::Tab, *token.format, u"", x_, to - x_);
        ++i;
      } else {
        i = PlaceWord(tokens, i);
      }
    }
    // Marked Last so a justified paragraph's final line is not stretched; an empty paragraph still
    // yields one line here.
    EndLine(Ending::Last);
  }

 private:
  enum class Ending { Wrapped, Hard, Last };

  struct Item {
    Kind kind;
    const CharFormat* format;
    std::u16string text;
    int x;
    int width;
  };

  // Twips are 1/1440 inch. The product is formed in 64 bits so large indents cannot overflow int:
  // 720 twips at 96 dpi is 48 pixels.
  int Pixels(int twips) const { return static_cast<int>(static_cast<long long>(twips) * pixels_per_inch_ / 1440); }
  int Available() const { return right_ - line_left_; }
  bool HasText() const { return items_.size() > bullet_pieces_; }

  // Selecting the font is a side effect on dc_ that later measuring overrides.
  const TEXTMETRICW& Metrics(HFONT font) {
    auto it = metrics_.find(font);
    if (it != metrics_.end()) return it->second;
    TEXTMETRICW tm{};
    SelectObject(dc_, font);
    GetTextMetricsW(dc_, &tm);
    return metrics_.emplace(font, tm).first->second;
  }

  int Measure(const CharFormat& format, std::u16string_view text) {
    SelectObject(dc_, fonts_.Get(format));
    SIZE size{};
    GetTextExtentPoint32W(dc_, text.data(), static_cast<int>(text.size()), &size);
    return size.cx;
  }

  // How many characters of the text fit in `width`, at least one.
  size_t Fitting(const CharFormat& format, std::u16string_view text, int width) {
    SelectObject(dc_, fonts_.Get(format));
    int fit = 0;
    SIZE size{};
    // At least one character is always taken, so the breaking loop in PlaceWord advances even when
    // a single glyph is wider than the line.
    GetTextExtentExPointW(dc_, text.data(), static_cast<int>(text.size()), std::max(width, 0), &fit, nullptr, &size);
    return std::clamp<size_t>(static_cast<size_t>(std::max(fit, 0)), 1, text.size());
  }

  void Place(Kind kind, const CharFormat& format, std::u16string_view text, int x, int width) {
    items_.push_back(Item{kind, &format, std::u16string(text), x, width});
    x_ = x + width;
  }

  // Places the word that starts at tokens[i] (its tokens up to the next space, tab or break),
  // on a new line when it does not fit on this one; returns the index after it.
  size_t PlaceWord(const std::vector<Token>& tokens, size_t i) {
    size_t end = i;
    int width = 0;
    std::vector<int> widths;
    for (; end < tokens.size() && tokens[end].kind == Kind::Word; ++end) {
      widths.push_back(Measure(*tokens[end].format, tokens[end].text));
      width += widths.back();
    }
    // The line is wrapped only when it already holds text, so a word too wide for an empty line
    // does not leave an empty line behind.
    if (x_ + width > Available() && HasText()) EndLine(Ending::Wrapped);
    // After a wrap, x_ is 0 and line_left_ is the left indent, so the test is repeated for the
    // fresh line.
    if (x_ + width <= Available()) {
      for (size_t k = i; k < end; ++k) Place(Kind::Word, *tokens[k].format, tokens[k].text, x_, widths[k - i]);
      return end;
    }
    // Wider than a whole line: broken where the line ends.
    for (size_t k = i; k < end; ++k) {
      std::u16string_view rest = tokens[k].text;
      while (!rest.empty()) {
        // Hardly a character is narrower than a pixel, so a line takes no more than its width in
        // characters: measuring only those keeps a huge word from being measured over and over.
        const size_t most = static_cast<size_t>(std::max(Available() - x_, 1));
        // A full line that holds text gets fit 0 without measuring, which wraps before the next
        // piece.
        const size_t fit =
            x_ >= Available() && HasText() ? 0 : Fitting(*tokens[k].format, rest.substr(0, most), Available() - x_);
        if (fit == 0) {
          EndLine(Ending::Wrapped);
          continue;
        }
        const std::u16string_view part = rest.substr(0, fit);
        Place(Kind::Word, *tokens[k].format, part, x_, Measure(*tokens[k].format, part));
        rest.remove_prefix(fit);
        // Characters left over mean the line is full.
        if (!rest.empty()) EndLine(Ending::Wrapped);
      }
    }
    return end;
  }

  void EndLine(Ending ending) {
    // Spaces at the end of a line take no room for alignment.
    size_t content_end = items_.size();
    while (content_end > 0 && items_[content_end - 1].kind == Kind::Space) --content_end;
    // content is the right end of the last item that is not a space; it is 0 when the line has no
    // such item.
    const int content = content_end ? items_[content_end - 1].x + items_[content_end - 1].width : 0;
    int offset = 0;
    std::vector<int> shift(items_.size(), 0);
    const int spare = std::max(0, Available() - content);
    switch (paragraph_->alignment) {
      case Alignment::Left: break;
      case Alignment::Center: offset = spare / 2; break;
      case Alignment::Right: offset = spare; break;
      case Alignment::Justify: {
        // Only wrapped lines are justified; lines ended by a hard break or by the paragraph's end
        // keep left alignment.
        if (ending != Ending::Wrapped) break;
        size_t gaps = 0;
        for (size_t k = bullet_pieces_; k < content_end; ++k) gaps += items_[k].kind == Kind::Space;
        if (gaps == 0) break;
        size_t gap = 0;
        int moved = 0;
        for (size_t k = bullet_pieces_; k < items_.size(); ++k) {
          if (k < content_end && items_[k].kind == Kind::Space) {
            ++gap;
            // Shifts accumulate as spare*gap/gaps, so rounding spreads evenly and the last gap
            // reaches the edge. With spare 10 and 3 gaps, the shifts are 3, 6 and 10.
            moved = static_cast<int>(static_cast<long long>(spare) * gap / gaps);
          }
          // Items after the last gap, trailing spaces included, keep the full shift.
          shift[k] = moved;
        }
        break;
      }
    }
    // The line is as tall as its largest ascent plus its largest descent, taken over all its items
    // including tabs and spaces.
    int ascent = 0, descent = 0;
    for (const Item& item : items_) {
      const TEXTMETRICW& tm = Metrics(fonts_.Get(*item.format));
      ascent = std::max(ascent, static_cast<int>(tm.tmAscent));
      descent = std::max(descent, static_cast<int>(tm.tmDescent));
    }
    // A line with no items would have height 1, so it uses the paragraph's first format instead.
    if (items_.empty()) {
      const TEXTMETRICW& tm = Metrics(fonts_.Get(*empty_format_));
      ascent = tm.tmAscent;
      descent = tm.tmDescent;
    }
    LaidOutLine line;
    line.top = out_.height;
    line.height = std::max(1, ascent + descent);
    for (size_t k = 0; k < items_.size(); ++k) {
      const Item& item = items_[k];
      if (item.kind == Kind::Tab || item.text.empty()) continue;
      HFONT font = fonts_.Get(*item.format);
      // Pieces share one baseline: each piece's top is the line ascent minus its own font's
      // ascent.
      line.pieces.push_back(PlacedText{line_left_ + offset + item.x + shift[k], ascent - Metrics(font).tmAscent,
                                       item.text, font, item.format->color});
    }
    out_.height += line.height;
    out_.lines.push_back(std::move(line));
    items_.clear();
    bullet_pieces_ = 0;
    x_ = 0;
    // Lines after the first start at the left indent, not at the first-line indent.
    line_left_ = left_;
  }

  HDC dc_;
  DocumentFonts& fonts_;
  int pixels_per_inch_;
  DocumentLayout& out_;
  const Paragraph* paragraph_ = nullptr;
  const CharFormat* empty_format_ = nullptr;
  std::map<HFONT, TEXTMETRICW> metrics_;
  std::vector<Item> items_;
  size_t bullet_pieces_ = 0;
  int left_ = 0, right_ = 0, line_left_ = 0;
  int x_ = 0;  // from line_left_
};

}  // namespace

DocumentLayout LayOutDocument(HDC dc, const Document& document, int width, int pixels_per_inch,
                              DocumentFonts& fonts) {
  DocumentLayout layout;
  layout.width = width;
  layout.height = kMargin;
  // Measuring selects document fonts into dc; holding the old font lets it be put back afterwards.
  HGDIOBJ old_font = SelectObject(dc, GetStockObject(SYSTEM_FONT));
  ParagraphLayout paragraphs(dc, fonts, pixels_per_inch, layout);
  for (const Paragraph& paragraph : document.paragraphs) paragraphs.LayOut(paragraph);
  SelectObject(dc, old_font);
  // The bottom margin is added only when there is text, so an empty document is kMargin tall.
  if (!document.paragraphs.empty()) layout.height += kMargin;
  return layout;
}

}  // namespace ce::richink
