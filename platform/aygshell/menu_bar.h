// The menu bar: a top-level window 240 x 26 at the bottom of the screen, owned by the
// window it serves, with a row of buttons made from a menu-bar record; drop-down buttons
// open a popup of the menu the record names.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "aygshell/menu_template.h"
#include "ce/aygshell.h"

namespace ce::aygshell {

inline constexpr BYTE kButtonEnabled = 0x04;  // TBSTATE_ENABLED
inline constexpr BYTE kButtonDropDown = 0x08;  // TBSTYLE_DROPDOWN
inline constexpr BYTE kButtonAutoSize = 0x10;  // TBSTYLE_AUTOSIZE

struct MenuBarButton {
  int image = 0;
  WORD command = 0;
  BYTE state = 0;
  BYTE style = 0;
  std::u16string text;
  std::shared_ptr<Menu> popup;
};

struct MenuBar {
  HWND window = nullptr;
  HWND owner = nullptr;
  std::shared_ptr<Menu> menu;  // null: none
  std::vector<MenuBarButton> buttons;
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
