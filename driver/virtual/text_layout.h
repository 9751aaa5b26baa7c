// Lays text out as the printer does: characters fill a line buffer from the left margin, a
// line end, a feed or a character that no longer fits the print width prints the buffer; the
// paper then moves by the line spacing (or by the line's height when that is larger).
#pragma once

#include <array>
#include <deque>
#include <map>
#include <memory>
#include <span>
#include <string_view>

#include "driver/virtual/fonts.h"
#include "driver/virtual/glyph.h"
#include "driver/virtual/paper.h"
#include "driver/virtual/text_mode.h"

namespace orb60 {

class TextLayout {
 public:
  TextLayout(FontSet& fonts, Paper& paper) : fonts_(fonts), paper_(paper) {}

  TextMode& mode() { return mode_; }
  const TextMode& mode() const { return mode_; }
  void ResetMode();

  // The configured character table for 0x80-0xFF.
  void SetCodePage(int code_page) { code_page_ = code_page; }

  void PrintByte(uint8_t byte);
  void PrintKanji(uint8_t first, uint8_t second);
  void Tab();
  // The print position within the line, in dots from the area's left edge: absolute (ESC $)
  // or relative (ESC \). A position outside the print area is ignored, as the printer does.
  void MoveTo(int dots);
  void MoveBy(int dots);
  // A bit image of the line buffer (ESC *): printed with the line, cut at the area's edge.
  void PlaceImage(Glyph image, int width_scale, int height_scale);
  // Prints the line buffer and moves the paper by the line spacing.
  void LineFeed();
  // Prints the line buffer and moves the paper by dots (at least the line's height).
  void FeedDots(int dots);
  // Prints what the line buffer holds without any extra feed beyond its height; nothing when
  // it is empty. Images and barcodes start on a fresh line this way.
  void FlushLine();
  bool LineEmpty() const { return items_.empty() && cursor_ == 0; }

  // The print area: from the left margin, as wide as the width allows within the paper.
  int AreaLeft() const;
  int AreaWidth() const;

  // User-defined characters: rows top first, bit 7 of each row's first byte the leftmost dot.
  // A definition replaces the code's glyph; a line in the buffer keeps what it was given.
  void DefineUserChar(CharFont font, int code, std::span<const uint8_t> glyph_bytes);
  void ForgetUserChar(CharFont font, int code);
  void ClearUserChars(CharFont font);
  void LoadUserChars(const PrinterState& state);

  // Draws a text in a font at a place, without touching the line buffer (barcode text).
  void DrawString(int x, int y, std::string_view text, CharFont font);
  int StringWidth(std::string_view text, CharFont font) const;

  // Glyphs the layout has made and keeps for the job (user-defined characters and the bold
  // and turned forms), not counting those only the line buffer still holds.
  size_t GlyphsKept() const;

 private:
  struct Item {
    int x;             // where the character's cell begins, from the area's left edge
    int glyph_offset;  // spacing before the glyph (Kanji left spacing)
    const Glyph* glyph;
    int width_scale, height_scale;
    int advance;    // the cell with its spacing; an underline covers all of it
    int underline;  // thickness, 0 for none
    bool reverse;
    std::shared_ptr<const Glyph> keep;  // a user-defined glyph, alive while the line holds it
  };
  // A user-defined character: its glyph and the forms made from it (index: bold | turned << 1).
  struct UserChar {
    std::array<std::shared_ptr<const Glyph>, 4> forms;
  };
  void Place(const Glyph& glyph, int width_scale, int height_scale, int spacing_before,
             int spacing_after, int underline, std::shared_ptr<const Glyph> keep = nullptr);
  void PrintLine(int feed);
  // A glyph of the fonts, turned when asked.
  const Glyph& Turned(const Glyph& source, bool rotated);
  std::shared_ptr<const Glyph> UserGlyph(CharFont font, uint8_t byte, bool bold, bool rotated);

  FontSet& fonts_;
  Paper& paper_;
  TextMode mode_;
  int code_page_ = 1252;
  CharacterTable table_;
  std::vector<Item> items_;
  int cursor_ = 0;  // dots from the area's left edge
  // Turned forms of the fonts' glyphs, made once for the job (no more than the fonts have).
  std::deque<Glyph> owned_;
  std::array<std::array<UserChar, kUserCharCount>, 2> user_chars_{};
  std::map<const Glyph*, const Glyph*> turned_;
  std::vector<uint8_t> canvas_;
};

}  // namespace orb60
