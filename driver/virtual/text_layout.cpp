/*
 * Lays characters, Kanji and bit images out in a line buffer and prints that buffer onto the
 * paper. PrintByte and PrintKanji choose a glyph: a user-defined one, a built-in one, or a turned
 * copy of either. They hand it to Place, which records an Item at the cursor and prints the line
 * first when the cell would cross the print width. PrintLine draws every Item into a canvas as
 * tall as the line, applying justification, reverse, underline and upside-down, then ORs it into
 * the paper rows and feeds. Items hold raw glyph pointers, so a glyph must stay alive while a line
 * refers to it.
 */
#include "driver/virtual/text_layout.h"

#include <algorithm>

namespace orb60 {

void TextLayout::ResetMode() {
  // Drops a buffered line without printing it; user-defined characters and the cached turned
  // glyphs are kept.
  mode_ = TextMode();
  items_.clear();
  cursor_ = 0;
}

// A margin beyond the paper is clamped to the last dot, so the area always starts on the paper.
int TextLayout::AreaLeft() const { return std::clamp(mode_.left_margin, 0, kPaperWidth - 1); }

int TextLayout::AreaWidth() const {
  // The width is limited to what lies right of AreaLeft; a negative width gives 0.
  return std::clamp(mode_.print_width, 0, kPaperWidth - AreaLeft());
}

// Returns null when the byte is below the user range or has no definition, so PrintByte falls back
// to the built-in glyph.
std::shared_ptr<const Glyph> TextLayout::UserGlyph(CharFont font, uint8_t byte, bool bold, bool rotated) {
  if (byte < kUserCharFirst) return nullptr;
  UserChar& user = user_chars_[int(font)][byte - kUserCharFirst];
  const std::shared_ptr<const Glyph>& plain = user.forms[0];
  if (!plain) return nullptr;
  // The index is 1 for bold, 2 for turned and 3 for both; forms[0] is the plain definition. Each
  // form is made once and then reused.
  std::shared_ptr<const Glyph>& form = user.forms[int(bold) | int(rotated) << 1];
  if (!form) {
    // Bold is applied before turning, so a bold turned form is the turned copy of the bold glyph.
    Glyph made = bold ? plain->Emboldened() : *plain;
    if (rotated) made = made.RotatedClockwise();
    form = std::make_shared<const Glyph>(std::move(made));
  }
  return form;
}

// The cache is keyed by the source's address, and owned_ is a deque, so push_back leaves earlier
// returned references valid.
const Glyph& TextLayout::Turned(const Glyph& source, bool rotated) {
  if (!rotated) return source;
  auto found = turned_.find(&source);
  if (found != turned_.end()) return *found->second;
  owned_.push_back(source.RotatedClockwise());
  turned_.emplace(&source, &owned_.back());
  return owned_.back();
}

void TextLayout::PrintByte(uint8_t byte) {
  // Turned characters are not underlined.
  int underline = mode_.underline && !mode_.rotated ? mode_.underline_thickness : 0;
  if (mode_.user_chars) {
    if (std::shared_ptr<const Glyph> user = UserGlyph(mode_.font, byte, mode_.bold, mode_.rotated)) {
      const Glyph& glyph = *user;
      // The shared pointer goes into the Item, so the glyph outlives a redefinition made while the
      // line is still buffered.
      Place(glyph, mode_.width_scale, mode_.height_scale, 0, mode_.right_spacing, underline, std::move(user));
      return;
    }
  }
  // Rebuilt for every byte, so a code page or charset change made between bytes applies to the
  // next one.
  table_.Build(code_page_, mode_.charset);
  const Glyph& built_in =
      fonts_.Get(mode_.font, mode_.bold ? Weight::kBold : Weight::kNormal, table_[byte]);
  Place(Turned(built_in, mode_.rotated), mode_.width_scale, mode_.height_scale, 0,
        mode_.right_spacing, underline);
}

void TextLayout::PrintKanji(uint8_t first, uint8_t second) {
  // Kanji use their own double-width and double-height flags instead of width_scale and
  // height_scale, plus left and right spacing.
  const Glyph& glyph = fonts_.GetWide(mode_.font, DecodeKanji(mode_.kanji_code_system, first, second));
  int underline = mode_.kanji_underline ? mode_.kanji_underline_thickness : 0;
  Place(Turned(glyph, mode_.rotated), mode_.kanji_double_width ? 2 : 1,
        mode_.kanji_double_height ? 2 : 1, mode_.kanji_left_spacing, mode_.kanji_right_spacing,
        underline);
}

void TextLayout::Place(const Glyph& glyph, int width_scale, int height_scale, int spacing_before,
                       int spacing_after, int underline, std::shared_ptr<const Glyph> keep) {
  // All spacing is scaled by width_scale. For example, a 12-dot glyph at scale 2 with right
  // spacing 1 gives width 24 and advance 26.
  int before = spacing_before * width_scale;
  int width = glyph.width * width_scale;
  int advance = before + width + spacing_after * width_scale;
  // A character that does not fit prints the line first; on an empty line it goes anyway.
  if (cursor_ > 0 && cursor_ + before + width > AreaWidth()) LineFeed();
  items_.push_back({cursor_, before, &glyph, width_scale, height_scale, advance, underline,
                    mode_.reverse, std::move(keep)});
  cursor_ += advance;
}

void TextLayout::PlaceImage(Glyph image, int width_scale, int height_scale) {
  // Room is counted in unscaled image columns. For example, area 384, cursor 100 and scale 2 give
  // room 142; a wider image keeps only its first 142 columns and never wraps.
  int room = (AreaWidth() - cursor_) / width_scale;
  if (room <= 0 || image.width <= 0 || image.height <= 0) return;
  if (image.width > room) {
    Glyph cut(room, image.height);
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < room; ++x) cut.Set(x, y, image.At(x, y));
    image = std::move(cut);
  }
  auto kept = std::make_shared<const Glyph>(std::move(image));
  int advance = kept->width * width_scale;
  items_.push_back({cursor_, 0, kept.get(), width_scale, height_scale, advance, 0, false, kept});
  cursor_ += advance;
}

void TextLayout::MoveTo(int dots) {
  // A position equal to the area width or beyond it, or a negative one, leaves the cursor where it
  // was.
  if (dots >= 0 && dots < AreaWidth()) cursor_ = dots;
}

void TextLayout::MoveBy(int dots) { MoveTo(cursor_ + dots); }

void TextLayout::Tab() {
  // Tab stops count columns of one cell plus right spacing, scaled. With a 12-dot column, stops 8
  // and 16 lie at 96 and 192, so a cursor at 100 jumps to 192. When no stop lies past the cursor,
  // nothing happens.
  int column = (CellWidth(mode_.font) + mode_.right_spacing) * mode_.width_scale;
  if (column <= 0) return;
  for (int stop : mode_.tab_stops) {
    int x = stop * column;
    if (x <= cursor_) continue;
    // A stop beyond the print area sends the next character to the next line.
    cursor_ = std::min(x, AreaWidth());
    return;
  }
}

void TextLayout::LineFeed() { PrintLine(mode_.line_spacing); }

void TextLayout::FeedDots(int dots) { PrintLine(dots); }

void TextLayout::FlushLine() {
  // The cursor is reset even on an empty line, so a move with no characters after it is discarded.
  if (!items_.empty()) PrintLine(0);
  cursor_ = 0;
}

void TextLayout::PrintLine(int feed) {
  // An empty buffer prints nothing and only feeds the paper.
  if (items_.empty()) {
    cursor_ = 0;
    paper_.Feed(feed);
    return;
  }
  int height = 0;
  // The line is as tall as its tallest scaled glyph; shorter items are aligned to the bottom
  // through top below.
  for (const Item& item : items_) height = std::max(height, item.glyph->height * item.height_scale);
  canvas_.assign(size_t(kPaperWidth) * height, 0);
  int left = AreaLeft(), area = AreaWidth();
  int shift = 0;
  // cursor_ serves as the line's used width. With area 384 and cursor 84, centering shifts by 150
  // and right justification shifts by 300.
  if (mode_.justification != Justification::kLeft && cursor_ < area)
    shift = mode_.justification == Justification::kCenter ? (area - cursor_) / 2 : area - cursor_;
  // Dots outside the canvas are dropped, so oversize cells and underlines are clipped.
  auto plot = [&](int x, int y, uint8_t dot = 1) {
    if (x >= 0 && x < kPaperWidth && y >= 0 && y < height) canvas_[size_t(y) * kPaperWidth + x] = dot;
  };
  for (const Item& item : items_) {
    const Glyph& g = *item.glyph;
    int top = height - g.height * item.height_scale;
    int x0 = left + shift;
    int glyph_x = x0 + item.x + item.glyph_offset;
    // Reverse: the whole cell black, the character's dots left white.
    if (item.reverse)
      for (int y = top; y < height; ++y)
        for (int x = 0; x < item.advance; ++x) plot(x0 + item.x + x, y);
    // On a reversed cell, ink 0 clears the character's dots out of the black fill.
    const uint8_t ink = item.reverse ? 0 : 1;
    for (int gy = 0; gy < g.height; ++gy)
      for (int gx = 0; gx < g.width; ++gx) {
        if (!g.At(gx, gy)) continue;
        for (int sy = 0; sy < item.height_scale; ++sy)
          for (int sx = 0; sx < item.width_scale; ++sx)
            plot(glyph_x + gx * item.width_scale + sx, top + gy * item.height_scale + sy, ink);
      }
    if (item.reverse) continue;
    // The underline takes the bottom rows of the line across the whole advance, spacing included.
    for (int t = 0; t < item.underline; ++t)
      for (int x = 0; x < item.advance; ++x) plot(x0 + item.x + x, height - 1 - t);
  }
  if (mode_.upside_down) {
    // Only columns inside the area are mirrored, and rows are reversed. With left 10 and area 100,
    // right is 110, so column 10 lands at 109. The max keeps the range at least one dot wide when
    // the area width is 0.
    int right = std::max(left + area, left + 1);
    std::vector<uint8_t> turned(canvas_.size(), 0);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < kPaperWidth; ++x) {
        int tx = x >= left && x < right ? left + right - 1 - x : x;
        turned[size_t(height - 1 - y) * kPaperWidth + tx] = canvas_[size_t(y) * kPaperWidth + x];
      }
    canvas_.swap(turned);
  }
  int top = paper_.Position();
  // The paper is extended to the line's bottom first; rows still past Height are skipped.
  paper_.Reach(top + height);
  for (int y = 0; y < height && top + y < paper_.Height(); ++y) {
    uint8_t* row = paper_.MutableRow(top + y);
    const uint8_t* line = canvas_.data() + size_t(y) * kPaperWidth;
    for (int x = 0; x < kPaperWidth; ++x)
      if (line[x]) row[x / 8] |= uint8_t(0x80 >> (x % 8));
  }
  // The paper always moves at least the line's height, so lines never overlap.
  paper_.Feed(std::max(feed, height));
  items_.clear();
  cursor_ = 0;
}

void TextLayout::DefineUserChar(CharFont font, int code, std::span<const uint8_t> bytes) {
  // Codes outside the user range and byte spans shorter than a full glyph are ignored.
  if (code < kUserCharFirst || code > 255 || bytes.size() < size_t(GlyphBytes(font))) return;
  // Font A rows take two bytes each and font B rows take one; bytes are read row by row from the
  // top.
  int width = CellWidth(font), height = CellHeight(font), per_row = font == CharFont::kA ? 2 : 1;
  Glyph glyph(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (bytes[size_t(y) * per_row + x / 8] & (0x80 >> (x % 8))) glyph.Set(x, y);
  UserChar& user = user_chars_[int(font)][code - kUserCharFirst];
  // The whole entry is reset so bold and turned forms of the old definition are rebuilt from the
  // new one.
  user = UserChar();
  user.forms[0] = std::make_shared<const Glyph>(std::move(glyph));
}

void TextLayout::ForgetUserChar(CharFont font, int code) {
  if (code >= kUserCharFirst && code <= 255) user_chars_[int(font)][code - kUserCharFirst] = UserChar();
}

void TextLayout::ClearUserChars(CharFont font) { user_chars_[int(font)].fill(UserChar()); }

// Counts every turned font glyph in owned_ plus every user form that has been made.
size_t TextLayout::GlyphsKept() const {
  size_t kept = owned_.size();
  for (const auto& font : user_chars_)
    for (const UserChar& user : font)
      for (const auto& form : user.forms) kept += form != nullptr;
  return kept;
}

// Each font is cleared first; a character is loaded only if it is marked defined and its bytes are
// all present in the stored glyphs.
void TextLayout::LoadUserChars(const PrinterState& state) {
  for (int f = 0; f < 2; ++f) {
    CharFont font = CharFont(f);
    ClearUserChars(font);
    const UserFont& user = state.user_fonts[f];
    size_t size = GlyphBytes(font);
    for (int i = 0; i < kUserCharCount; ++i)
      if (user.defined[i] && user.glyphs.size() >= (i + 1) * size)
        DefineUserChar(font, i + kUserCharFirst,
                       std::span<const uint8_t>(user.glyphs.data() + i * size, size));
  }
}

// Draws straight onto the paper in normal weight, ignoring user-defined characters, scales and the
// line buffer, and advances by each glyph's own width.
void TextLayout::DrawString(int x, int y, std::string_view text, CharFont font) {
  table_.Build(code_page_, mode_.charset);
  for (unsigned char byte : text) {
    const Glyph& g = fonts_.Get(font, Weight::kNormal, table_[byte]);
    for (int gy = 0; gy < g.height; ++gy)
      for (int gx = 0; gx < g.width; ++gx)
        if (g.At(gx, gy)) paper_.SetDot(x + gx, y + gy);
    x += g.width;
  }
}

int TextLayout::StringWidth(std::string_view text, CharFont font) const {
  // Counts each byte as one unscaled cell of the font.
  return int(text.size()) * CellWidth(font);
}

}  // namespace orb60
