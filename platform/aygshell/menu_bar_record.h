// The menu-bar record: a data resource (RCDATA) of 16-bit little-endian words that lays out
// a menu bar: the menu id, the button count, then per button seven words: image (0xFFFE:
// none), command, state, style, string id, 0, and the position of the button's popup in the
// menu (0xFFFF: none).
#pragma once

#include <span>
#include <vector>

#include "ce/types.h"
#include "kernel/result.h"

namespace ce::aygshell {

inline constexpr WORD kNoPopup = 0xFFFF;
inline constexpr size_t kMaxMenuBarButtons = 64;

struct MenuBarButtonRecord {
  int image = 0;  // the word read as signed: 0xFFFE is I_IMAGENONE (-2)
  WORD command = 0;
  BYTE state = 0;
  BYTE style = 0;
  WORD string_id = 0;
  WORD popup = kNoPopup;
};

struct MenuBarRecord {
  WORD menu_id = 0;
  std::vector<MenuBarButtonRecord> buttons;
};

// A record shorter than its button count says, or with more than kMaxMenuBarButtons
// buttons, fails with ERROR_INVALID_DATA; bytes after the last button are ignored.
Result<MenuBarRecord> ParseMenuBarRecord(std::span<const BYTE> bytes);

}  // namespace ce::aygshell
