// What the standard and the common controls share: their state records, notifications to
// the parent, the control font and text measuring, and the flat handheld look (white ground,
// black 1-pixel frames, inverted when pressed).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "ce/gdi.h"
#include "user/controls.h"

namespace ce::user {

// The control's state record, made on first use and kept beside its window.
template <class T>
T& ControlState(Window& window) {
  if (!window.control) window.control = std::make_shared<T>();
  return *static_cast<T*>(window.control.get());
}
// The same by handle, null without a window. The pointer keeps the record alive while a
// notification runs code that may destroy the window.
template <class T>
std::shared_ptr<T> StateOf(HWND hwnd) {
  auto window = FindWindowObject(hwnd);
  if (!window) return nullptr;
  if (!window->control) window->control = std::make_shared<T>();
  return std::shared_ptr<T>(window->control, static_cast<T*>(window->control.get()));
}

// WM_COMMAND with the control's identifier and the code, sent to the parent.
void NotifyParent(HWND control, WORD code);
// Fills the header and sends WM_NOTIFY to `to`; the answer of the receiver, 0 without one.
LRESULT SendNotify(HWND from, HWND to, NMHDR* header, UINT code);

// Whether a class name is the control's own (window class names compare without case).
bool IsClass(HWND hwnd, std::u16string_view name);

// The dialog font (Tahoma 8) when the control was given none.
HFONT ControlFont(HFONT chosen);
// Width of the text in the font, in pixels.
int TextWidth(HFONT font, std::u16string_view text);
// Height of a line of the font, in pixels.
int LineHeight(HFONT font);
// How many characters of the text fit before x (nearest boundary).
size_t CharacterAt(HFONT font, std::u16string_view text, int x);

// Signed coordinates of a mouse message's lParam.
POINT PointOf(LPARAM lparam);

// Drawing in the flat look, inside a paint or window DC.
void FillSolid(HDC dc, const RECT& rect, COLORREF color);
void FrameSolid(HDC dc, const RECT& rect, COLORREF color);
void FillWhite(HDC dc, const RECT& rect);
void FillBlack(HDC dc, const RECT& rect);
void FrameBlack(HDC dc, const RECT& rect);
void InvertArea(HDC dc, const RECT& rect);
void DrawDottedFocus(HDC dc, const RECT& rect);
// Text in the control font with DrawTextW flags; black on white or white on black.
enum class Ink { Black, White, Gray };
void DrawLabel(HDC dc, HFONT font, std::u16string_view text, RECT rect, UINT format, Ink ink);
// The same in any colour.
void DrawPlainText(HDC dc, HFONT font, std::u16string_view text, RECT rect, UINT format, COLORREF color);


}  // namespace ce::user

namespace ce::user {

// Runs a control's painter for WM_PAINT (on the window's DC) or WM_PRINTCLIENT (on the DC it
// carries).
template <class Painter>
void PaintMessage(HWND hwnd, UINT message, WPARAM wparam, Painter&& painter) {
  if (message == WM_PRINTCLIENT) {
    if (wparam) painter(reinterpret_cast<HDC>(wparam));
    return;
  }
  // BeginPaint validates the update area; without it WM_PAINT would come back for ever.
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(hwnd, &paint);
  if (!dc) return;
  painter(dc);
  EndPaint(hwnd, &paint);
}

// Asks for the control to be drawn again after a change of its state.
void RequestRepaint(HWND hwnd);

// What the standard controls answer alike: the font they were given (kept in `font`), a repaint
// when their text or enabled state changes, painting through the painter; DefWindowProcW for
// the rest. A control's own procedure handles first the messages where it differs, and passes
// every other message here.
template <class Painter>
LRESULT DefControlProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam, HFONT& font,
                       Painter&& painter) {
  switch (message) {
    case WM_SETFONT:
      font = reinterpret_cast<HFONT>(wparam);
      if (LOWORD(lparam)) RequestRepaint(hwnd);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(font);
    case WM_SETTEXT:
      DefWindowProcW(hwnd, message, wparam, lparam);
      RequestRepaint(hwnd);
      return TRUE;
    case WM_ENABLE:
      RequestRepaint(hwnd);
      return 0;
    case WM_PAINT:
    case WM_PRINTCLIENT:
      PaintMessage(hwnd, message, wparam, painter);
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wparam, lparam);
  }
}

}  // namespace ce::user
