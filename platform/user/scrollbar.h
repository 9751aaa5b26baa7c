// Scroll bars: the two standard bars of a window (WS_HSCROLL, WS_VSCROLL) and the SCROLLBAR
// control share one record, one geometry and one way of turning stylus input into
// WM_HSCROLL/WM_VSCROLL codes.
#pragma once

#include "user/window.h"

namespace ce::user {

struct ScrollBarState {
  int min = 0;
  int max = 0;
  UINT page = 0;
  int pos = 0;
  int track = 0;
  bool enabled = true;
  // Stylus tracking
  int held_code = -1;     // the SB_ code being repeated, or SB_THUMBTRACK while dragging
  int drag_offset = 0;    // where in the thumb the stylus took it
};

enum class Orientation { Horizontal, Vertical };

// The parts of a bar laid out in a rectangle: two arrow buttons as long as the bar is wide,
// the thumb between them (never shorter than 8 pixels) in proportion to the page.
struct ScrollBarLayout {
  RECT bar;
  RECT first_arrow;
  RECT second_arrow;
  RECT thumb;  // empty when there is nothing to scroll
};
ScrollBarLayout LayOutScrollBar(const ScrollBarState& state, const RECT& bar, Orientation orientation);

// The largest position the page allows.
int MaxScrollPos(const ScrollBarState& state);
// Applies a SCROLLINFO record, keeping page and position in range. Returns the new position.
int ApplyScrollInfo(ScrollBarState& state, const SCROLLINFO& info);
// Whether the bar has something to scroll.
bool ScrollBarNeeded(const ScrollBarState& state);

// Stylus on a bar: WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP at a point in the bar's
// coordinates. Sends the scroll message to `target` with `control` as lParam.
void ScrollBarStylus(ScrollBarState& state, const RECT& bar, Orientation orientation, UINT message, POINT point,
                     HWND target, HWND control);

void PaintScrollBar(HDC dc, const ScrollBarState& state, const RECT& bar, Orientation orientation);

// The record of a window's own bar (SB_HORZ or SB_VERT), made on first use.
ScrollBarState& WindowScrollBar(HWND hwnd, int bar);
bool HasWindowScrollBar(HWND hwnd, int bar);
// Where a window's own bar lies, in the window's own coordinates (0, 0 at its top-left).
RECT WindowScrollBarRect(HWND hwnd, int bar);

// For the input router: a stylus message at a screen point that falls on one of the
// window's own bars is handled here (WM_VSCROLL/WM_HSCROLL to the window) and true returned.
// While the stylus is held on a bar, its moves and release come here too.
bool RouteStylusToWindowScrollBar(HWND hwnd, UINT message, POINT screen);
// For the non-client painter: draws the window's bars on its window DC.
void PaintWindowScrollBars(HWND hwnd, HDC window_dc);

}  // namespace ce::user
