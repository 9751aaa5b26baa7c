// What the shell keeps for the process: its taskbar, the notification icons shown there, the
// input panel, and per window the full-screen wishes and the input-panel preference. The
// handheld's shell is one program for the whole device; here each GUI process has a shell of
// its own, made on first use, so that its taskbar is a window of the process like any other.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "ce/aygshell.h"
#include "ce/user.h"

namespace ce::aygshell {

struct NotifyIcon {
  HWND owner = nullptr;
  UINT id = 0;
  UINT callback_message = 0;  // 0: none given
  HICON icon = nullptr;
  std::u16string tip;
};

// What a window asked of the bars with SHFullScreen and SHSipPreference.
struct WindowWishes {
  bool hide_taskbar = false;
  bool hide_sip_button = false;
  bool hide_start_icon = false;
  SIPSTATE sip_preference = SIP_UNCHANGED;
};

struct InputPanel {
  bool shown = false;
  bool docked = true;
  bool locked = false;
};

struct ShellState {
  HWND taskbar = nullptr;
  // What the taskbar shows besides its title.
  bool start_icon_shown = true;
  bool sip_button_shown = true;
  bool done_pressed = false;  // the stylus is down on the Done button
  // The window whose SHSetNavBarText the taskbar shows: the text stays while it or a window
  // it owns is in front.
  HWND nav_text_requester = nullptr;
  std::vector<NotifyIcon> icons;  // in the order they were added, first at the right
  InputPanel input_panel;
  std::map<HWND, WindowWishes> wishes;
};

ShellState& State();

// Forgets everything the shell of this process knows (the windows themselves belong to the
// window system): what a test starts from.
void ResetShellState();

// The taskbar of this process, made (and "TaskbarCreated" posted to the process's top-level
// windows) when there is none yet.
HWND EnsureTaskbar();

// The wishes of a live window, made on first use; windows that are gone are dropped.
WindowWishes& WishesOf(HWND hwnd);

// Applies the wishes of the window to the bars, as the shell does for the window in front.
void ApplyWishes(HWND hwnd);

}  // namespace ce::aygshell
