// What painting offers the rest of the window system: WM_PAINT for the queue, the reaction
// to windows that moved or changed visibility, and the default drawing of DefWindowProcW.
#pragma once

#include <algorithm>

#include "user/window.h"

namespace ce::user {

// WM_PAINT for the first window, in painting order, that waits for painting and passes the
// filter (as PeekMessageW filters). Frames due on the way are drawn.
bool NextPaintMessage(MSG* out, HWND filter, UINT min, UINT max);
bool AnyPaintWaiting();

// After SetWindowPos changed a window: the area it left and the area it now covers are
// painted again.
void WindowPlacementChanged(HWND hwnd, const RECT& old_window_rect, bool was_visible);

// Marks an area of the screen (screen coordinates) for painting in `from` and every window
// painted after it; the whole screen's windows when `from` is the desktop.
enum class EraseWith { Paint, Background };
void InvalidateScreenArea(HWND from, const RECT& area, EraseWith erase);

// Default processing of DefWindowProcW.
LRESULT DefaultPaint(HWND hwnd);
LRESULT DefaultEraseBackground(HWND hwnd, HDC hdc);
LRESULT DefaultControlColor(UINT message, HDC hdc);

// The visible part of a window on the screen: its rectangle clipped by its ancestors' client
// areas and the screen. Empty when the window or an ancestor is hidden.
RECT VisibleWindowRect(const Window& window);
RECT VisibleClientRect(const Window& window);

// Set whenever something may have been drawn on the screen; the display takes it.
void MarkScreenChanged();
bool TakeScreenChanged();

}  // namespace ce::user

namespace ce::user::rects {

// The rectangle helpers of the API, as values.
inline bool Empty(const RECT& r) { return IsRectEmpty(&r); }
inline RECT Intersect(const RECT& a, const RECT& b) {
  RECT r;
  IntersectRect(&r, &a, &b);
  return r;
}
// The bounds of both; an empty rectangle adds nothing.
inline RECT Bounds(const RECT& a, const RECT& b) {
  RECT r;
  UnionRect(&r, &a, &b);
  return r;
}
inline RECT Offset(RECT r, LONG dx, LONG dy) {
  OffsetRect(&r, dx, dy);
  return r;
}
inline bool Contains(const RECT& r, POINT p) { return PtInRect(&r, p); }

}  // namespace ce::user::rects
