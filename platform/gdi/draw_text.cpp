// DrawTextW: lines, word breaking, alignment, prefix characters, measuring.
#include <algorithm>

#include "ce/gdi.h"
#include "gdi/text_render.h"
#include "kernel/result.h"

using namespace ce::gdi;

namespace {

struct Line {
  std::u16string text;
  int underline = -1;  // a prefix-marked character in this line
  int width = 0;
  int start = 0;  // offset of the line's first character in its paragraph
};

// Takes out prefix marks: "&x" underlines x, "&&" is one "&". Marks are kept as positions.
std::u16string StripPrefixes(const std::u16string& in, std::vector<int>* marks) {
  std::u16string out;
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] == u'&' && i + 1 < in.size()) {
      ++i;
      if (in[i] != u'&') marks->push_back(static_cast<int>(out.size()));
    }
    out += in[i];
  }
  return out;
}

bool IsSpace(char16_t c) { return c == u' ' || c == u'\t'; }

class Layout {
 public:
  Layout(RenderedFont& font, UINT format, int width) : font_(font), format_(format), width_(width) {
    tab_ = std::max<int>(1, 8 * font.Metrics().tmAveCharWidth);
  }

  // Width of a piece of a line, tabs expanded when asked.
  int Measure(const std::u16string& s) const {
    if (!(format_ & DT_EXPANDTABS)) return TextWidth(font_, s.data(), static_cast<int>(s.size()));
    int x = 0;
    std::vector<int> advances = Advances(font_, s.data(), static_cast<int>(s.size()));
    for (size_t i = 0; i < s.size(); ++i) x = s[i] == u'\t' ? (x / tab_ + 1) * tab_ : x + advances[i];
    return x;
  }

  // Breaks a paragraph into lines no wider than the rectangle, between words; a word wider
  // than the whole line is cut between characters so that nothing of it is lost.
  void AddParagraph(const std::u16string& text, int mark, std::vector<Line>* lines) const {
    if (!(format_ & DT_WORDBREAK) || (format_ & DT_SINGLELINE)) {
      lines->push_back(Line{text, mark, Measure(text), 0});
      return;
    }
    size_t start = 0;  // first character of the current line
    size_t pos = 0;
    std::u16string current;
    auto emit = [&](size_t end) {
      std::u16string piece = text.substr(start, end - start);
      while (!piece.empty() && IsSpace(piece.back())) piece.pop_back();
      int m = mark >= static_cast<int>(start) && mark < static_cast<int>(start + piece.size()) ? mark - static_cast<int>(start) : -1;
      lines->push_back(Line{piece, m, Measure(piece), static_cast<int>(start)});
    };
    if (text.empty()) {
      lines->push_back(Line{});
      return;
    }
    while (pos < text.size()) {
      // The next word with the spaces before it.
      size_t word_end = pos;
      while (word_end < text.size() && IsSpace(text[word_end])) ++word_end;
      while (word_end < text.size() && !IsSpace(text[word_end])) ++word_end;
      std::u16string candidate = text.substr(start, word_end - start);
      while (!candidate.empty() && IsSpace(candidate.back())) candidate.pop_back();
      if (Measure(candidate) <= width_ || pos == start) {
        if (Measure(candidate) > width_ && pos == start) {
          // Alone and still too wide: cut it where it stops fitting (at least one character).
          size_t word_start = pos;
          while (word_start < word_end && IsSpace(text[word_start])) ++word_start;
          size_t cut = word_start + 1;
          while (cut < word_end && Measure(text.substr(start, cut + 1 - start)) <= width_) ++cut;
          emit(cut);
          start = pos = cut;
          continue;
        }
        pos = word_end;
        continue;
      }
      emit(pos);
      start = pos;
      while (start < text.size() && IsSpace(text[start])) ++start;  // spaces at a break vanish
      pos = start;
    }
    if (start < text.size() || lines->empty()) emit(text.size());
  }

 private:
  RenderedFont& font_;
  UINT format_;
  int width_;
  int tab_;
};

}  // namespace

extern "C" int DrawTextW(HDC hdc, LPCWSTR lpchText, int cchText, LPRECT lprc, UINT format) {
  auto dc = LookupDC(hdc);
  if (!dc) return ce::Fail<int>(ERROR_INVALID_HANDLE, 0);
  if (!lprc || (!lpchText && cchText != 0)) return ce::Fail<int>(ERROR_INVALID_PARAMETER, 0);
  auto font = FontOf(*dc);
  if (!font) return ce::Fail<int>(ERROR_INVALID_HANDLE, 0);
  std::u16string text = cchText < 0 ? std::u16string(lpchText) : std::u16string(lpchText, static_cast<size_t>(cchText));
  const TEXTMETRICW& tm = font->Metrics();
  int line_height = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
  int width = lprc->right - lprc->left;

  std::vector<int> marks;
  if (!(format & DT_NOPREFIX)) text = StripPrefixes(text, &marks);
  int mark = marks.empty() ? -1 : marks.back();  // the last marked character is underlined

  Layout layout(*font, format, width);
  std::vector<Line> lines;
  if (format & DT_SINGLELINE) {
    std::u16string one;
    int one_mark = -1;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == u'\r' || text[i] == u'\n') continue;
      if (static_cast<int>(i) == mark) one_mark = static_cast<int>(one.size());
      one += text[i];
    }
    if (!text.empty()) layout.AddParagraph(one, one_mark, &lines);
  } else {
    size_t start = 0;
    while (start <= text.size() && !text.empty()) {
      size_t end = start;
      while (end < text.size() && text[end] != u'\r' && text[end] != u'\n') ++end;
      int m = mark >= static_cast<int>(start) && mark < static_cast<int>(end) ? mark - static_cast<int>(start) : -1;
      size_t first = lines.size();
      layout.AddParagraph(text.substr(start, end - start), -1, &lines);
      // Carry the mark to the line holding it.
      for (size_t k = first; m >= 0 && k < lines.size(); ++k) {
        if (m >= lines[k].start && m < lines[k].start + static_cast<int>(lines[k].text.size())) {
          lines[k].underline = m - lines[k].start;
          break;
        }
      }
      if (end >= text.size()) break;
      end += (text[end] == u'\r' && end + 1 < text.size() && text[end + 1] == u'\n') ? 2 : 1;
      start = end;
      if (start == text.size()) break;  // a final line break opens no further line
    }
  }

  int height = static_cast<int>(lines.size()) * line_height;
  int widest = 0;
  for (const Line& l : lines) widest = std::max(widest, l.width);

  if (format & DT_CALCRECT) {
    lprc->right = lprc->left + (lines.empty() ? 0 : widest);
    lprc->bottom = lprc->top + height;
    return height;
  }

  int top = lprc->top;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER) {
      top = lprc->top + (lprc->bottom - lprc->top - line_height) / 2;
    } else if (format & DT_BOTTOM) {
      top = lprc->bottom - line_height;
    }
  }
  if (dc->Target()) {
    RECT clip = (format & DT_NOCLIP) ? dc->DrawableRect() : *lprc;
    Background background = dc->State().bk_mode == OPAQUE ? Background::Opaque : Background::Transparent;
    int y = top;
    for (const Line& l : lines) {
      if (y + line_height > clip.top && y < clip.bottom) {
        int x = lprc->left;
        if (format & DT_CENTER) {
          x = lprc->left + (width - l.width) / 2;
        } else if (format & DT_RIGHT) {
          x = lprc->right - l.width;
        }
        if ((format & DT_EXPANDTABS) && l.text.find(u'\t') != std::u16string::npos) {
          // Tabs move the pen to the next stop; the pieces between them are drawn one by one.
          int pen = x;
          size_t piece_start = 0;
          int tab = std::max<int>(1, 8 * tm.tmAveCharWidth);
          for (size_t i = 0; i <= l.text.size(); ++i) {
            if (i == l.text.size() || l.text[i] == u'\t') {
              TextRun run{l.text.data() + piece_start, static_cast<int>(i - piece_start), nullptr, -1};
              DrawRun(*dc, *font, pen, y, run, clip, background);
              pen += TextWidth(*font, run.text, run.length);
              if (i < l.text.size()) pen = x + ((pen - x) / tab + 1) * tab;
              piece_start = i + 1;
            }
          }
        } else {
          TextRun run{l.text.data(), static_cast<int>(l.text.size()), nullptr, l.underline};
          DrawRun(*dc, *font, x, y, run, clip, background);
        }
      }
      y += line_height;
    }
  }
  if ((format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM))) return top - lprc->top + height;
  return height;
}
