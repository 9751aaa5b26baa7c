/*
 * Measures UTF-16 text by summing the font's advance for each character, and paints runs of it
 * pixel by pixel onto the DC's target surface. DrawRun walks each drawable rectangle of the DC
 * that meets the clip and hands the run to DrawRunPart. DrawRunPart fills the optional background
 * cell, draws the glyph coverage, then adds underline, strike-out and the prefix underline, all
 * clipped to that one rectangle. Positions stay logical until the DC converts each pixel to
 * surface coordinates.
 */
#include "gdi/text_render.h"

#include <algorithm>

namespace ce::gdi {

std::shared_ptr<RenderedFont> FontOf(const DeviceContext& dc) {
  if (!dc.State().font) return nullptr;
  return RenderedFont::For(dc.State().font->font);
}

std::vector<int> Advances(RenderedFont& font, const char16_t* text, int n) {
  std::vector<int> advances(static_cast<size_t>(std::max(n, 0)), 0);
  for (int i = 0; i < n; ++i) {
    char32_t c = text[i];
    // A high surrogate followed by a low one is combined into one code point, and its advance goes
    // to the high unit while the low unit keeps 0. For D83D DE00 this gives 0x10000 + (0x3D << 10)
    // + 0x200 = 0x1F600. A lone surrogate is measured as itself.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      advances[static_cast<size_t>(i)] = font.Advance(0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00));
      ++i;
      continue;
    }
    advances[static_cast<size_t>(i)] = font.Advance(c);
  }
  return advances;
}

int TextWidth(RenderedFont& font, const char16_t* text, int n) {
  int width = 0;
  for (int a : Advances(font, text, n)) width += a;
  return width;
}

namespace {

void FillCell(DeviceContext& dc, RECT r, COLORREF color) {
  Surface* s = dc.Target();
  uint32_t raw = s->Encode(color);
  for (int y = r.top; y < r.bottom; ++y) s->FillRaw(dc.ToSurfaceY(y), dc.ToSurfaceX(r.left), dc.ToSurfaceX(r.right), raw);
}

COLORREF Blend(COLORREF under, COLORREF over, int coverage) {
  // Each channel is mixed linearly with rounding: white at coverage 128 over black gives (255*128
  // + 127) / 255 = 128.
  auto mix = [&](int a, int b) { return (a * (255 - coverage) + b * coverage + 127) / 255; };
  return RGB(mix(GetRValue(under), GetRValue(over)), mix(GetGValue(under), GetGValue(over)),
             mix(GetBValue(under), GetBValue(over)));
}

// The run drawn inside one rectangle of the drawable region.
void DrawRunPart(DeviceContext& dc, RenderedFont& font, int x, int top, const TextRun& run, const RECT& area,
                 Background background) {
  Surface* s = dc.Target();
  const TEXTMETRICW& tm = font.Metrics();
  // Caller spacing must hold run.length entries; it replaces the font's advances for glyphs, lines
  // and the prefix underline alike.
  std::vector<int> advances = run.spacing ? std::vector<int>(run.spacing, run.spacing + run.length)
                                          : Advances(font, run.text, run.length);
  int total = 0;
  for (int a : advances) total += a;
  // A run wholly outside the area is skipped; tmMaxCharWidth past the advance sum leaves room for
  // glyphs that reach beyond their last advance.
  if (top >= area.bottom || top + tm.tmHeight <= area.top || x >= area.right || x + total + tm.tmMaxCharWidth <= area.left) {
    return;
  }
  if (background == Background::Opaque) {
    RECT cell{x, top, x + total, top + tm.tmHeight};
    if (IntersectRect(&cell, &cell, &area)) FillCell(dc, cell, dc.State().bk_color);
  }
  // One-bit surfaces and fonts asking for non-antialiased quality get monochrome glyphs, whose
  // covered pixels are written in the plain text colour without blending.
  bool mono = s->BitsPerPixel() == 1 || font.Record().lfQuality == NONANTIALIASED_QUALITY;
  Smoothing smoothing = mono ? Smoothing::Monochrome : Smoothing::AntiAliased;
  COLORREF color = dc.State().text_color;
  uint32_t raw = s->Encode(color);
  int baseline = top + tm.tmAscent;
  int pen = x;
  for (int i = 0; i < run.length; ++i) {
    char32_t c = run.text[i];
    int advance = advances[static_cast<size_t>(i)];
    // A low surrogate after the first unit only moves the pen; a pair's glyph is drawn at its high
    // unit.
    if (c >= 0xDC00 && c < 0xE000 && i > 0) {
      pen += advance;
      continue;
    }
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < run.length) c = 0x10000 + ((c - 0xD800) << 10) + (run.text[i + 1] - 0xDC00);
    // Spaces are never rasterized, and a glyph is fetched only when the pen is near the area, with
    // two maximum widths of slack on the left.
    if (c != u' ' && pen < area.right && pen + tm.tmMaxCharWidth * 2 > area.left) {
      const GlyphImage& g = font.Glyph(c, smoothing);
      for (int gy = 0; gy < g.rows; ++gy) {
        int py = baseline - g.top + gy;
        if (py < area.top || py >= area.bottom) continue;
        for (int gx = 0; gx < g.width; ++gx) {
          int px = pen + g.left + gx;
          if (px < area.left || px >= area.right) continue;
          int cover = g.coverage[static_cast<size_t>(gy) * g.width + gx];
          if (cover == 0) continue;
          int sx = dc.ToSurfaceX(px), sy = dc.ToSurfaceY(py);
          if (cover == 255 || mono) {
            s->WriteRaw(sx, sy, raw);
          } else {
            s->SetColor(sx, sy, Blend(s->GetColor(sx, sy), color, cover));
          }
        }
      }
    }
    pen += advance;
  }
  // Lines: the whole run underlined or struck out, or one prefix character underlined.
  int thickness = std::max<int>(1, (tm.tmHeight - tm.tmInternalLeading) / 14);
  // Each line is thickness pixels tall, about a fourteenth of tmHeight minus internal leading and
  // at least 1 (30 - 2 gives 2). It is clipped to the area and drawn in the text colour.
  auto line = [&](int y, int x0, int x1) {
    RECT r{x0, y, x1, y + thickness};
    if (IntersectRect(&r, &r, &area)) FillCell(dc, r, color);
  };
  if (font.Record().lfUnderline) line(baseline + std::max<int>(1, tm.tmDescent / 2), x, x + total);
  if (font.Record().lfStrikeOut) line(baseline - (tm.tmAscent - tm.tmInternalLeading) / 3, x, x + total);
  // The prefix underline covers only the indexed character's advance, starting after the advances
  // before it; an out-of-range index draws nothing.
  if (run.underline_index >= 0 && run.underline_index < run.length) {
    int start = x;
    for (int i = 0; i < run.underline_index; ++i) start += advances[static_cast<size_t>(i)];
    line(baseline + 1, start, start + advances[static_cast<size_t>(run.underline_index)]);
  }
}

}  // namespace

void DrawRun(DeviceContext& dc, RenderedFont& font, int x, int top, const TextRun& run, const RECT& clip,
             Background background) {
  // Without a target surface nothing is drawn. Otherwise the run is painted once for each drawable
  // rectangle that meets the clip.
  if (!dc.Target()) return;
  for (const RECT& part : dc.DrawableRects()) {
    RECT area;
    if (IntersectRect(&area, &clip, &part)) DrawRunPart(dc, font, x, top, run, area, background);
  }
}

}  // namespace ce::gdi
