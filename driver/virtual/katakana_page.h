// The graphics characters of the ESC/POS Katakana page (ESC t 1). Its 0xA1-0xDF are the
// half-width Katakana of JIS X 0201, which the one-byte half of Shift JIS decodes; the rest of
// the upper half is the printer's own: block elements, box drawing, card suits and a few
// Kanji for dates, times and prices, which no code page converter knows. Written from the
// published character chart of that page; 0xA0 and 0xFF print blank.
#pragma once

#include <cstdint>

namespace orb60 {

struct PageCharacter {
  uint8_t byte;
  char32_t character;
};

inline constexpr PageCharacter kKatakanaGraphics[] = {
    // Lower blocks from one eighth to full, left blocks from one eighth to seven eighths.
    {0x80, U'▁'}, {0x81, U'▂'}, {0x82, U'▃'}, {0x83, U'▄'}, {0x84, U'▅'}, {0x85, U'▆'}, {0x86, U'▇'},
    {0x87, U'█'}, {0x88, U'▏'}, {0x89, U'▎'}, {0x8A, U'▍'}, {0x8B, U'▌'}, {0x8C, U'▋'}, {0x8D, U'▊'},
    {0x8E, U'▉'},
    // Single-line box drawing, the upper and right eighths, round corners.
    {0x8F, U'┼'}, {0x90, U'┴'}, {0x91, U'┬'}, {0x92, U'┤'}, {0x93, U'├'}, {0x94, U'▔'}, {0x95, U'─'},
    {0x96, U'│'}, {0x97, U'▕'}, {0x98, U'┌'}, {0x99, U'┐'}, {0x9A, U'└'}, {0x9B, U'┘'}, {0x9C, U'╭'},
    {0x9D, U'╮'}, {0x9E, U'╰'}, {0x9F, U'╯'},
    {0xA0, U' '},
    // Double-line joins, triangles, suits, circles, diagonals.
    {0xE0, U'═'}, {0xE1, U'╞'}, {0xE2, U'╪'}, {0xE3, U'╡'}, {0xE4, U'◢'}, {0xE5, U'◣'}, {0xE6, U'◥'},
    {0xE7, U'◤'}, {0xE8, U'♠'}, {0xE9, U'♥'}, {0xEA, U'♦'}, {0xEB, U'♣'}, {0xEC, U'●'}, {0xED, U'○'},
    {0xEE, U'╱'}, {0xEF, U'╲'}, {0xF0, U'╳'},
    // Yen, year, month, day, hour, minute, second, postal mark, city, ward, town, village, person.
    {0xF1, U'円'}, {0xF2, U'年'}, {0xF3, U'月'}, {0xF4, U'日'}, {0xF5, U'時'}, {0xF6, U'分'}, {0xF7, U'秒'},
    {0xF8, U'〒'}, {0xF9, U'市'}, {0xFA, U'区'}, {0xFB, U'町'}, {0xFC, U'村'}, {0xFD, U'人'},
    {0xFE, U'▓'}, {0xFF, U' '},
};

}  // namespace orb60
