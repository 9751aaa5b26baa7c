// What every control of this module shares: its state record kept with the window, the
// notifications it sends, and the look of the flat handheld style.
#pragma once

#include <memory>
#include <string>

#include "ce/commctrl.h"
#include "ce/gdi.h"
#include "ce/user.h"
#include "user/window.h"

namespace ce::commctrl {

// The control's state record, made on first use and dropped with the window. The pointer
// keeps the record alive while a notification runs code that may destroy the window.
template <class State>
std::shared_ptr<State> StateOf(HWND hwnd) {
  auto window = user::FindWindowObject(hwnd);
  if (!window) return nullptr;
  if (!window->control) window->control = std::make_shared<State>();
  return std::shared_ptr<State>(window->control, static_cast<State*>(window->control.get()));
}

// Fills the header and sends WM_NOTIFY to `to`; the answer of the receiver, 0 without one.
LRESULT SendNotify(HWND from, HWND to, NMHDR* header, UINT code);

// A window's style bits.
inline DWORD StyleOf(HWND hwnd) { return static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)); }

// Text within a caller's buffer: copies at most capacity - 1 characters and ends them;
// returns the characters copied.
int CopyText(std::u16string_view text, LPWSTR buffer, int capacity);
// A zero-terminated text of outside origin, read up to a sane bound.
std::u16string ReadText(LPCWSTR text, size_t limit = 4096);

// Asks for the control to be drawn again.
void Invalidate(HWND hwnd);

// Runs a control's painter for WM_PAINT (between BeginPaint and EndPaint) or for
// WM_PRINTCLIENT (on the DC it carries).
template <class Painter>
void PaintMessage(HWND hwnd, UINT message, WPARAM wparam, Painter&& painter) {
  if (message == WM_PRINTCLIENT) {
    if (wparam) painter(reinterpret_cast<HDC>(wparam));
    return;
  }
  PAINTSTRUCT paint{};
  if (HDC dc = BeginPaint(hwnd, &paint)) painter(dc);
  EndPaint(hwnd, &paint);
}

// Drawing in the flat style: solid fills, one-pixel frames, system colours.
void FillSolid(HDC dc, const RECT& rect, COLORREF color);
void FrameSolid(HDC dc, const RECT& rect, COLORREF color);
COLORREF SystemColor(int index);
// Draws text in the given colour with a transparent background, in the control's font.
void DrawPlainText(HDC dc, HFONT font, std::u16string_view text, RECT rect, UINT format, COLORREF color);
int TextWidth(HFONT font, std::u16string_view text);
int TextHeight(HFONT font);

// The common controls' own classes, registered by InitCommonControlsEx.
void RegisterListViewClass();
void RegisterUpDownClass();
void RegisterTrackbarClass();
void RegisterToolbarClass();

}  // namespace ce::commctrl
