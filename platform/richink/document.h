// A rich-ink document as its readers give it: paragraphs of runs of formatted text. Line
// breaks inside a paragraph are '\n' in a run's text, tabs '\t'.
#pragma once

#include <string>
#include <vector>

#include "ce/types.h"

namespace ce::richink {

enum class Alignment { Left, Center, Right, Justify };

struct CharFormat {
  std::u16string face;     // empty: the control's default face
  int half_points = 20;    // size in half points (RTF's \fs): 20 = 10 pt
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strike_out = false;
  COLORREF color = 0;      // RGB(0, 0, 0)
  bool operator==(const CharFormat&) const = default;
};

struct Run {
  std::u16string text;
  CharFormat format;
};

struct Paragraph {
  std::vector<Run> runs;
  Alignment alignment = Alignment::Left;
  bool bullet = false;
  int left_indent_twips = 0;
  int first_line_indent_twips = 0;
};

struct Document {
  std::vector<Paragraph> paragraphs;
};

// The document's text as the control streams it out: paragraphs separated by "\r\n", line
// breaks as "\r\n".
std::u16string PlainText(const Document& document);

}  // namespace ce::richink
