// A rich-ink document written as one line per paragraph, so that tests compare a whole
// document at once and a mismatch shows where: "center bullet 360/-360: {Tahoma 16pt b}Title".
// A run's braces hold what differs from the default format: face, size, b i u s, colour.
#pragma once

#include <cstdio>
#include <string>

#include "kernel/utf.h"
#include "richink/document.h"

namespace ce::richink {

inline std::string Describe(const CharFormat& format) {
  std::string attributes = ToUtf8(format.face);
  auto add = [&attributes](const std::string& attribute) {
    if (!attributes.empty()) attributes += ' ';
    attributes += attribute;
  };
  if (format.half_points != 20) add(std::to_string(format.half_points / 2) + (format.half_points % 2 ? ".5pt" : "pt"));
  if (format.bold) add("b");
  if (format.italic) add("i");
  if (format.underline) add("u");
  if (format.strike_out) add("s");
  if (format.color != 0) {
    char color[8];
    std::snprintf(color, sizeof color, "#%02x%02x%02x", format.color & 0xFF, (format.color >> 8) & 0xFF,
                  (format.color >> 16) & 0xFF);
    add(color);
  }
  return "{" + attributes + "}";
}

inline std::string Describe(const Paragraph& paragraph) {
  static const char* const kAlignments[] = {"left", "center", "right", "justify"};
  std::string line = kAlignments[static_cast<int>(paragraph.alignment)];
  if (paragraph.bullet) line += " bullet";
  if (paragraph.left_indent_twips != 0 || paragraph.first_line_indent_twips != 0)
    line += " " + std::to_string(paragraph.left_indent_twips) + "/" + std::to_string(paragraph.first_line_indent_twips);
  line += ":";
  for (const Run& run : paragraph.runs) {
    std::string text;
    for (char c : ToUtf8(run.text)) {
      if (c == '\n') text += "\\n";
      else if (c == '\t') text += "\\t";
      else text += c;
    }
    line += " " + Describe(run.format) + text;
  }
  return line;
}

inline std::string Describe(const Document& document) {
  std::string all;
  for (const Paragraph& paragraph : document.paragraphs) all += Describe(paragraph) + "\n";
  return all;
}

}  // namespace ce::richink
