// Downloading user-defined characters (ESC &): 0x30 and 0x31 clear font A or B, 0x32 and
// 0x33 define the codes c1 to c2 of font A or B, each by its glyph rows (GlyphBytes).
#include "driver/virtual/interpreter.h"

namespace orb60 {

size_t Interpreter::DefineUserChars(std::span<const uint8_t> rest) {
  if (rest.size() < 3) return 0;
  uint8_t kind = rest[2];
  if (kind == 0x30 || kind == 0x31) {
    CharFont font = kind == 0x30 ? CharFont::kA : CharFont::kB;
    layout_.ClearUserChars(font);
    UpdateState([&](PrinterState& s) {
      s.user_fonts[int(font)].defined.fill(false);
      std::fill(s.user_fonts[int(font)].glyphs.begin(), s.user_fonts[int(font)].glyphs.end(), 0);
    });
    return 3;
  }
  if (kind == 0x32 || kind == 0x33) {
    if (rest.size() < 5) return 0;
    CharFont font = kind == 0x32 ? CharFont::kA : CharFont::kB;
    int first = rest[3], last = rest[4];
    size_t count = last >= first ? size_t(last - first + 1) : 0;
    size_t size = GlyphBytes(font);
    size_t total = 5 + count * size;
    if (rest.size() < total) return 0;
    if (count == 0) return total;
    std::span<const uint8_t> glyphs = rest.subspan(5, count * size);
    for (size_t i = 0; i < count; ++i)
      layout_.DefineUserChar(font, first + int(i), glyphs.subspan(i * size, size));
    UpdateState([&](PrinterState& s) {
      UserFont& user = s.user_fonts[int(font)];
      for (size_t i = 0; i < count; ++i) {
        int code = first + int(i);
        if (code < kUserCharFirst) continue;
        int index = code - kUserCharFirst;
        user.defined[index] = true;
        std::copy_n(glyphs.begin() + i * size, size, user.glyphs.begin() + index * size);
      }
    });
    return total;
  }
  if (kind >= 1 && kind <= 3) {
    // The common form with a width before each character: taken, not used.
    if (rest.size() < 5) return 0;
    int first = rest[3], last = rest[4];
    size_t at = 5;
    for (int code = first; code <= last; ++code) {
      if (rest.size() < at + 1) return 0;
      at += 1 + size_t(kind) * rest[at];
    }
    return rest.size() < at ? 0 : at;
  }
  return 3;
}

}  // namespace orb60
