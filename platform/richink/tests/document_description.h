// A document written out as a short readable text, so that tests compare what a reader
// gave with what they expect in one line per paragraph:
//   "C*li=720,fi=-360: Total{b,fs=40}| 5{}"
// alignment (L, C, R, J), '*' for a bullet, the indents when set, then the runs, each with
// its formatting: b, i, u, s, fs=<half points> when not 20, the face, the colour as #rrggbb.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "kernel/utf.h"
#include "richink/document.h"

namespace ce::richink::testing {

inline std::string Describe(const Run& run) {
  const CharFormat& f = run.format;
  std::vector<std::string> marks;
  if (f.bold) marks.push_back("b");
  if (f.italic) marks.push_back("i");
  if (f.underline) marks.push_back("u");
  if (f.strike_out) marks.push_back("s");
  if (f.half_points != 20) marks.push_back("fs=" + std::to_string(f.half_points));
  if (!f.face.empty()) marks.push_back(ToUtf8(f.face));
  if (f.color) {
    char color[8];
    std::snprintf(color, sizeof color, "#%02x%02x%02x", f.color & 0xFF, (f.color >> 8) & 0xFF, (f.color >> 16) & 0xFF);
    marks.push_back(color);
  }
  std::string text = ToUtf8(run.text) + "{";
  for (size_t i = 0; i < marks.size(); ++i) text += (i ? "," : "") + marks[i];
  return text + "}";
}

inline std::string Describe(const Paragraph& paragraph) {
  static const char kAlignments[] = {'L', 'C', 'R', 'J'};
  std::string text(1, kAlignments[static_cast<int>(paragraph.alignment)]);
  if (paragraph.bullet) text += "*";
  if (paragraph.left_indent_twips || paragraph.first_line_indent_twips)
    text += "li=" + std::to_string(paragraph.left_indent_twips) + ",fi=" +
            std::to_string(paragraph.first_line_indent_twips);
  text += ":";
  for (size_t i = 0; i < paragraph.runs.size(); ++i) text += (i ? "|" : " ") + Describe(paragraph.runs[i]);
  return text;
}

inline std::vector<std::string> Describe(const Document& document) {
  std::vector<std::string> lines;
  for (const Paragraph& paragraph : document.paragraphs) lines.push_back(Describe(paragraph));
  return lines;
}

}  // namespace ce::richink::testing
