// "STATICBITMAP": a child window that shows a bitmap at its natural size, with scroll bars
// when the bitmap is larger than the window, centred when it is smaller, and crossed out
// when there is none. The bitmap's handle is the window's only state (GWL_USERDATA); the
// control never deletes it: whoever hands a bitmap in keeps owning it.
//
//   STM_SETIMAGE (lParam: the bitmap or none)  -> the previous bitmap
//   STM_GETIMAGE                               -> the shown bitmap
//   WM_HSCROLL / WM_VSCROLL                    -> a page is a tenth of the scroll range
//   WM_PAINT (wParam: a DC to paint into, or 0)
//
// The application and the applet each build the control; they differ in how the input panel
// is put away at creation and in whether a bottom-up bitmap's negative height is taken as
// its size.
#pragma once

#include "ce/user.h"

namespace kit {

inline constexpr char16_t kBitmapViewClass[] = u"STATICBITMAP";

LRESULT CALLBACK BitmapViewProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
LRESULT CALLBACK AppletBitmapViewProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

// The class as both programs register it: CS_PARENTDC, no extra bytes, no icon or cursor,
// the window colour as background, no menu.
WNDCLASSW BitmapViewClass(HINSTANCE instance, WNDPROC procedure);
ATOM RegisterBitmapView(HINSTANCE instance, WNDPROC procedure = BitmapViewProc);
BOOL UnregisterBitmapView(HINSTANCE instance);

}  // namespace kit
