#include "driver/virtual/text_layout.h"

#include <algorithm>

namespace orb60 {

void TextLayout::ResetMode() {
  mode_ = TextMode();
  items_.clear();
  cursor_ = 0;
}

int TextLayout::AreaLeft() const { return std::clamp(mode_.left_margin, 0, kPaperWidth - 1); }

int TextLayout::AreaWidth() const {
  return std::clamp(mode_.print_width, 0, kPaperWidth - AreaLeft());
}

const Glyph* TextLayout::UserGlyph(CharFont font, uint8_t byte) const {
  if (byte < kUserCharFirst) return nullptr;
  return user_glyphs_[int(font)][byte - kUserCharFirst];
}

const Glyph& TextLayout::Variant(const Glyph& source, bool bold, bool rotated) {
  if (!bold && !rotated) return source;
  auto key = std::make_pair(&source, int(bold) | int(rotated) << 1);
  auto found = variants_.find(key);
  if (found != variants_.end()) return *found->second;
  Glyph made = bold ? source.Emboldened() : source;
  if (rotated) made = made.RotatedClockwise();
  owned_.push_back(std::move(made));
  variants_.emplace(key, &owned_.back());
  return owned_.back();
}

void TextLayout::PrintByte(uint8_t byte) {
  const Glyph* glyph = mode_.user_chars ? UserGlyph(mode_.font, byte) : nullptr;
  if (glyph) {
    glyph = &Variant(*glyph, mode_.bold, mode_.rotated);
  } else {
    table_.Build(code_page_, mode_.charset);
    const Glyph& built_in =
        fonts_.Get(mode_.font, mode_.bold ? Weight::kBold : Weight::kNormal, table_[byte]);
    glyph = &Variant(built_in, false, mode_.rotated);
  }
  // Turned characters are not underlined.
  int underline = mode_.underline && !mode_.rotated ? mode_.underline_thickness : 0;
  Place(*glyph, mode_.width_scale, mode_.height_scale, 0, mode_.right_spacing, underline);
}

void TextLayout::PrintKanji(uint8_t first, uint8_t second) {
  const Glyph& glyph = fonts_.GetWide(mode_.font, DecodeKanji(mode_.kanji_code_system, first, second));
  int underline = mode_.kanji_underline ? mode_.kanji_underline_thickness : 0;
  Place(Variant(glyph, false, mode_.rotated), mode_.kanji_double_width ? 2 : 1,
        mode_.kanji_double_height ? 2 : 1, mode_.kanji_left_spacing, mode_.kanji_right_spacing,
        underline);
}

void TextLayout::Place(const Glyph& glyph, int width_scale, int height_scale, int spacing_before,
                       int spacing_after, int underline) {
  int before = spacing_before * width_scale;
  int width = glyph.width * width_scale;
  int advance = before + width + spacing_after * width_scale;
  // A character that does not fit prints the line first; on an empty line it goes anyway.
  if (cursor_ > 0 && cursor_ + before + width > AreaWidth()) LineFeed();
  items_.push_back({cursor_, before, &glyph, width_scale, height_scale, advance, underline});
  cursor_ += advance;
}

void TextLayout::Tab() {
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
  if (!items_.empty()) PrintLine(0);
  cursor_ = 0;
}

void TextLayout::PrintLine(int feed) {
  if (items_.empty()) {
    cursor_ = 0;
    paper_.Feed(feed);
    return;
  }
  int height = 0;
  for (const Item& item : items_) height = std::max(height, item.glyph->height * item.height_scale);
  canvas_.assign(size_t(kPaperWidth) * height, 0);
  int left = AreaLeft(), area = AreaWidth();
  int shift = 0;
  if (mode_.justification != Justification::kLeft && cursor_ < area)
    shift = mode_.justification == Justification::kCenter ? (area - cursor_) / 2 : area - cursor_;
  auto plot = [&](int x, int y) {
    if (x >= 0 && x < kPaperWidth && y >= 0 && y < height) canvas_[size_t(y) * kPaperWidth + x] = 1;
  };
  for (const Item& item : items_) {
    const Glyph& g = *item.glyph;
    int top = height - g.height * item.height_scale;
    int x0 = left + shift;
    int glyph_x = x0 + item.x + item.glyph_offset;
    for (int gy = 0; gy < g.height; ++gy)
      for (int gx = 0; gx < g.width; ++gx) {
        if (!g.At(gx, gy)) continue;
        for (int sy = 0; sy < item.height_scale; ++sy)
          for (int sx = 0; sx < item.width_scale; ++sx)
            plot(glyph_x + gx * item.width_scale + sx, top + gy * item.height_scale + sy);
      }
    for (int t = 0; t < item.underline; ++t)
      for (int x = 0; x < item.advance; ++x) plot(x0 + item.x + x, height - 1 - t);
  }
  if (mode_.upside_down) {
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
  paper_.Reach(top + height);
  for (int y = 0; y < height && top + y < paper_.Height(); ++y) {
    uint8_t* row = paper_.MutableRow(top + y);
    const uint8_t* line = canvas_.data() + size_t(y) * kPaperWidth;
    for (int x = 0; x < kPaperWidth; ++x)
      if (line[x]) row[x / 8] |= uint8_t(0x80 >> (x % 8));
  }
  paper_.Feed(std::max(feed, height));
  items_.clear();
  cursor_ = 0;
}

void TextLayout::DefineUserChar(CharFont font, int code, std::span<const uint8_t> bytes) {
  if (code < kUserCharFirst || code > 255 || bytes.size() < size_t(GlyphBytes(font))) return;
  int width = CellWidth(font), height = CellHeight(font), per_row = font == CharFont::kA ? 2 : 1;
  Glyph glyph(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (bytes[size_t(y) * per_row + x / 8] & (0x80 >> (x % 8))) glyph.Set(x, y);
  owned_.push_back(std::move(glyph));
  user_glyphs_[int(font)][code - kUserCharFirst] = &owned_.back();
}

void TextLayout::ClearUserChars(CharFont font) { user_glyphs_[int(font)].fill(nullptr); }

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
  return int(text.size()) * CellWidth(font);
}

}  // namespace orb60
