// What the graphics system offers the rest of the platform and the tests beyond the
// handheld's API: the recorded beeps, the screen for the window system.
#pragma once

#include <functional>
#include <vector>

#include "ce/gdi.h"

namespace ce {

// Every MessageBeep of the process, oldest first, for tests to see which beep sounded.
std::vector<UINT> RecordedBeeps();
void ClearRecordedBeeps();
// The display, when one runs, makes beeps audible through this.
void SetBeepSink(std::function<void(UINT)> sink);

// The screen's pixels (240 x 320, 16 bits) as a bitmap handle, for the window system.
HBITMAP ScreenBitmap();
// A DC drawing into the screen with its origin at `origin` (screen coordinates), limited to
// `bounds` (screen coordinates): the window system's window DCs. Released with ReleaseDC or
// DeleteDC.
HDC CreateScreenDC(POINT origin, RECT bounds);
// The window system answers GetDC/GetWindowDC for a window through this; without it, only
// GetDC(NULL) works.
enum class WindowDCArea { Client, Window };
void SetWindowDCProvider(std::function<HDC(HWND, WindowDCArea)> provider);

}  // namespace ce
