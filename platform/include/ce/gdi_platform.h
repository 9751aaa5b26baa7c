// What the graphics system offers the rest of the platform and the tests beyond the
// handheld's API: PNG export, the recorded beeps, the screen for the window system.
#pragma once

#include <filesystem>
#include <functional>
#include <vector>

#include "ce/gdi.h"
#include "kernel/result.h"

namespace ce {

// Writes a bitmap's pixels as an 8-bit RGB PNG file (colour tables and masks applied).
Status SaveBitmapPng(HBITMAP bitmap, const std::filesystem::path& file);
// Writes what a DC shows: its selected bitmap, or the part of the screen a window DC covers.
Status SaveDCPng(HDC dc, const std::filesystem::path& file);
// Reads a PNG file into a new 24-bit top-down DIB section (the caller deletes it). Files are
// outside input: their size is limited and broken files fail cleanly.
Result<HBITMAP> LoadPngBitmap(const std::filesystem::path& file);
Result<HBITMAP> LoadPngBitmapFromMemory(const void* data, size_t size);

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
