// The printer's character generator: fonts A (12 x 24) and B (8 x 16) drawn from the Terminus
// bitmap faces (Katakana and Kanji from a Japanese outline face), and the character table that maps the bytes the host sends to characters:
// the international character set for the twelve national positions of ASCII, the configured
// code page for 0x80-0xFF.
#pragma once

#include <array>
#include <map>
#include <memory>

#include "driver/virtual/glyph.h"
#include "driver/virtual/printer_state.h"

namespace orb60 {

enum class Weight { kNormal, kBold };

class FontSet {
 public:
  FontSet();
  ~FontSet();
  FontSet(const FontSet&) = delete;
  FontSet& operator=(const FontSet&) = delete;

  // The glyph of a character in a font's cell; a hollow box for characters the faces lack.
  const Glyph& Get(CharFont font, Weight weight, char32_t character);
  // A Kanji character: a full-width cell (24 x 24 in font A, 16 x 16 in font B).
  const Glyph& GetWide(CharFont font, char32_t character);

 private:
  struct Faces;
  std::unique_ptr<Faces> faces_;
  std::map<uint64_t, Glyph> cache_;
};

// International character sets 0-13 (U.S.A. ... Korea), as ESC R selects them.
constexpr int kCharsetCount = 14;

// Byte to character for the bytes 0x20-0xFF, built once per change of setting.
class CharacterTable {
 public:
  CharacterTable() { Build(1252, 0); }
  void Build(int code_page, int charset);
  char32_t operator[](uint8_t byte) const { return map_[byte]; }
  int code_page() const { return code_page_; }
  int charset() const { return charset_; }

 private:
  std::array<char32_t, 256> map_{};
  int code_page_ = -1;
  int charset_ = -1;
};

// The characters of a Kanji pair in the given code system (0: JIS, 1: Shift JIS); 0 if the
// pair is not a character.
char32_t DecodeKanji(int code_system, uint8_t first, uint8_t second);

}  // namespace orb60
