// Measuring and drawing runs of text in a DC's font; DrawTextW and the text calls use it.
#pragma once

#include <memory>
#include <string>

#include "gdi/device_context.h"
#include "gdi/rendered_font.h"

namespace ce::gdi {

// The DC's font resolved for drawing; null when no face can be opened.
std::shared_ptr<RenderedFont> FontOf(const DeviceContext& dc);

// Advance of each of the n characters (a surrogate pair gives its advance to the first unit).
std::vector<int> Advances(RenderedFont& font, const char16_t* text, int n);
int TextWidth(RenderedFont& font, const char16_t* text, int n);

struct TextRun {
  const char16_t* text = nullptr;
  int length = 0;
  const int* spacing = nullptr;  // per character advances to use instead of the font's
  int underline_index = -1;      // a character to underline (prefix characters)
};

enum class Background { Transparent, Opaque };

// Draws a run with its cell's top-left corner at (x, top), clipped to `clip` (logical) and
// to what the DC may draw. One-bit targets get plain glyphs, others smoothed ones, unless the
// font asks for no smoothing.
void DrawRun(DeviceContext& dc, RenderedFont& font, int x, int top, const TextRun& run, const RECT& clip,
             Background background);

}  // namespace ce::gdi
