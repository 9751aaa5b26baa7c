// Painting: update areas, WM_PAINT, paint and window DCs.
//
// Each process of the device has its own 240 x 320 screen at 16 bits per pixel; windows paint
// straight into it, parents before children and lower windows before higher ones. Update
// areas are rectangles: what is made invalid grows a window's update rectangle to the bounds
// of the old and the new area. Making an area invalid also makes it invalid in the windows
// painted after the window (its children and the windows above it), which is how windows
// drawn over each other stay in order. WM_PAINT is made when nothing else is posted, before
// timers; a window whose redrawing is switched off (WM_SETREDRAW) keeps its update area but
// gets no WM_PAINT until it is switched on again.
#pragma once

#include "ce/gdi_types.h"
#include "ce/types.h"

typedef struct tagPAINTSTRUCT {
  HDC hdc;
  BOOL fErase;
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[32];
} PAINTSTRUCT, *PPAINTSTRUCT, *LPPAINTSTRUCT;

extern "C" {

HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint);
BOOL EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint);
BOOL InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase);
BOOL ValidateRect(HWND hWnd, const RECT* lpRect);
BOOL GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase);
BOOL UpdateWindow(HWND hWnd);
HWND WindowFromPoint(POINT Point);
HWND ChildWindowFromPoint(HWND hWndParent, POINT Point);

}  // extern "C"

namespace ce {

// Sends WM_PAINT to every window that waits for it, in painting order.
void PaintWaitingWindows();

}  // namespace ce
