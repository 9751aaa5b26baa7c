// The taskbar, class "HHTaskBar": a top-level window 240 x 26 at the top of the screen. From
// the left: the Start icon, the navigation-bar title (the window's own text), the
// notification icons from the right edge leftwards, and at the right edge the Done button of
// the window in front: "ok" for a window with the caption's OK, else "X", which closes it. A
// disabled taskbar takes no taps.
#pragma once

#include <optional>

#include "aygshell/shell_state.h"

namespace ce::aygshell {

inline constexpr int kTaskbarWidth = 240;
inline constexpr int kStartIconWidth = 26;
inline constexpr int kDoneButtonWidth = 26;
inline constexpr int kNotifyIconWidth = 20;

enum class DoneButton { None, Ok, Close };

// The Done button the taskbar shows: that of the window in front. Message boxes have buttons
// of their own; a window may ask for no "X" (WS_NONAVDONEBUTTON), and there is none while
// the window or the taskbar is disabled (a busy stretch).
DoneButton ShownDoneButton();

// Where things are on the taskbar, in its client coordinates.
RECT StartIconRect();
RECT DoneButtonRect();
// The place of the notification icon at that position of State().icons; none when it does
// not fit.
std::optional<RECT> NotifyIconRect(size_t index);

void RegisterTaskbarClass();
// Repaints the taskbar after a change of what it shows.
void RefreshTaskbar();

}  // namespace ce::aygshell
