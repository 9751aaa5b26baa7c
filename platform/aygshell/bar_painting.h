// How the shell's bars look, drawn into any DC: the window system's paint DC when the bars
// paint themselves, or a bitmap for a screenshot.
#pragma once

#include <string>
#include <vector>

#include "aygshell/menu_bar.h"
#include "aygshell/taskbar.h"
#include "ce/gdi.h"

namespace ce::aygshell {

struct TaskbarLook {
  std::u16string title;
  bool enabled = true;
  bool start_icon = true;
  DoneButton done = DoneButton::None;
  bool done_pressed = false;
  std::vector<HICON> icons;  // in State().icons order
};

// What the taskbar of this process shows now.
TaskbarLook CurrentTaskbarLook();

// Both draw into the rectangle (0, 0, 240, 26) of the DC.
void PaintTaskbar(HDC dc, const TaskbarLook& look);
// The bar's toolbar buttons, then the input panel's button at the right.
void PaintMenuBar(HDC dc, HWND window, const MenuBar& bar);

}  // namespace ce::aygshell
