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
