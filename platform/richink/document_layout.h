// A document laid out at a width: lines of placed pieces of text, each in one font and
// colour, the bullets among them. Words wrap at the width, a word wider than a line breaks
// where it must, tabs stop every half inch.
#pragma once

#include <string>
#include <vector>

#include "ce/gdi.h"
#include "richink/document.h"
#include "richink/document_fonts.h"

namespace ce::richink {

struct PlacedText {
  int x = 0;        // from the window's left edge
  int top = 0;      // from the line's top
  std::u16string text;
  HFONT font = nullptr;
  COLORREF color = 0;
};

struct LaidOutLine {
  int top = 0;  // from the document's top
  int height = 0;
  std::vector<PlacedText> pieces;
};

struct DocumentLayout {
  int width = 0;
  int height = 0;
  std::vector<LaidOutLine> lines;
};

// `dc` measures the text; `pixels_per_inch` turns twips into pixels.
DocumentLayout LayOutDocument(HDC dc, const Document& document, int width, int pixels_per_inch,
                              DocumentFonts& fonts);

}  // namespace ce::richink
