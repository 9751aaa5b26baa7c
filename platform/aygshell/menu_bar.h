// The menu bar: a top-level window 240 x 26 at the bottom of the screen, owned by the
// window it serves. It is a toolbar (every TB_ message a dialog sends to its bar works) whose
// buttons come from a menu-bar record; a drop-down button opens a popup of the menu the record
// names, and every command reaches the owner.
#pragma once

#include <map>
#include <memory>

#include "ce/aygshell.h"

namespace ce::aygshell {

inline constexpr BYTE kButtonEnabled = 0x04;  // TBSTATE_ENABLED
inline constexpr BYTE kButtonDropDown = 0x08;  // TBSTYLE_DROPDOWN
inline constexpr BYTE kButtonAutoSize = 0x10;  // TBSTYLE_AUTOSIZE

struct MenuBar {
  HWND window = nullptr;
  HWND owner = nullptr;
  HMENU menu = nullptr;  // the menu the bar was made from, destroyed with the bar; null: none
  std::map<int, HMENU> popups;  // the drop-down menu of each button, by command
  bool sip_button_shown = true;
};

// The bar behind a menu-bar window, else null.
std::shared_ptr<MenuBar> FindMenuBar(HWND window);

void RegisterMenuBarClass();
// Repaints every bar after a change of what bars show.
void RefreshMenuBars();
// Forgets every bar (with ResetShellState).
void ForgetMenuBars();

}  // namespace ce::aygshell
