// The text-mode settings the host changes with its commands. They belong to the job: every
// job starts from the printer's power-on values (the host sends its setup block first).
#pragma once

#include <vector>

#include "driver/virtual/printer_state.h"

namespace orb60 {

enum class Justification { kLeft = 0, kCenter = 1, kRight = 2 };
enum class HriPosition { kNone = 0, kAbove = 1, kBelow = 2, kBoth = 3 };

constexpr int kDefaultLineSpacing = 34;  // 1/6 inch at 203 dpi

struct TextMode {
  CharFont font = CharFont::kA;
  bool bold = false;
  bool underline = false;
  int underline_thickness = 1;
  int width_scale = 1;   // 1-8
  int height_scale = 1;  // 1-8
  int left_margin = 0;
  int print_width = 384;
  int line_spacing = kDefaultLineSpacing;
  int right_spacing = 0;
  int charset = 0;
  std::vector<int> tab_stops = DefaultTabStops();  // in character columns, ascending
  bool rotated = false;      // 90 degrees clockwise
  bool upside_down = false;  // the whole line turned 180 degrees
  bool user_chars = false;   // user-defined characters replace the built-in ones
  bool reverse = false;      // white characters on black
  Justification justification = Justification::kLeft;

  bool kanji = false;
  int kanji_code_system = 0;  // 0 JIS, 1 Shift JIS
  bool kanji_double_width = false;
  bool kanji_double_height = false;
  bool kanji_underline = false;
  int kanji_underline_thickness = 1;
  int kanji_left_spacing = 0;
  int kanji_right_spacing = 0;

  int barcode_module = 3;    // 2-6 dots
  int barcode_height = 162;  // 1-255 dots
  CharFont hri_font = CharFont::kA;
  HriPosition hri_position = HriPosition::kNone;

  static std::vector<int> DefaultTabStops() {
    std::vector<int> stops;
    for (int t = 8; t < 256; t += 8) stops.push_back(t);
    return stops;
  }
};

}  // namespace orb60
