// The toolbar ("ToolbarWindow32") as the rest of the platform uses it beyond its messages:
// the shell's menu bar is a toolbar whose buttons open menus.
//
// A menu bar may be made as a toolbar window directly, or as a class of its own whose
// procedure handles its own messages and hands every other one to ToolbarWindowProc. The
// toolbar keeps its state record with the window (user::Window::control), so such a class
// must not keep one of its own there.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ce/commctrl.h"

namespace ce::commctrl {

struct ToolbarButton {
  int command = 0;
  int image = I_IMAGENONE;
  BYTE state = 0;
  BYTE style = 0;
  DWORD_PTR data = 0;
  std::u16string text;  // the button's label, resolved from the toolbar's strings
  RECT rect{};          // in the toolbar's client coordinates; empty while hidden
};

// The toolbar's window procedure, for classes built on it.
LRESULT CALLBACK ToolbarWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

// The buttons in order (empty for a window that is not a toolbar).
std::vector<ToolbarButton> ToolbarButtons(HWND toolbar);
// The index of the button under a point of the toolbar's client area.
std::optional<int> ToolbarButtonAt(HWND toolbar, POINT point);
// The window that gets the toolbar's WM_COMMAND and WM_NOTIFY: its parent, or the window
// given with TB_SETPARENT.
HWND ToolbarNotifyWindow(HWND toolbar);
// Draws the toolbar into a DC whose origin is the toolbar's client area.
void PaintToolbar(HWND toolbar, HDC dc);

}  // namespace ce::commctrl
