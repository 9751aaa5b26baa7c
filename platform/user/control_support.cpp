// Shared pieces of the standard controls.
#include "user/control_support.h"

#include <algorithm>

namespace ce::user {

void NotifyParent(HWND control, WORD code) {
  HWND parent = GetParent(control);
  if (!parent) return;
  // The control's identifier goes in the low word of wParam and the code in the high word; lParam
  // is the control itself.
  SendMessageW(parent, WM_COMMAND, MAKELONG(GetDlgCtrlID(control), code), reinterpret_cast<LPARAM>(control));
}

LRESULT SendNotify(HWND from, HWND to, NMHDR* header, UINT code) {
  header->hwndFrom = from;
  header->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(from));
  header->code = code;
  // The header is filled even when there is no receiver.
  if (!to) return 0;
  return SendMessageW(to, WM_NOTIFY, header->idFrom, reinterpret_cast<LPARAM>(header));
}

bool IsClass(HWND hwnd, std::u16string_view name) {
  auto window = FindWindowObject(hwnd);
  // False for a handle that has no window object.
  return window && FoldCase(window->cls->name) == FoldCase(name);
}

HFONT ControlFont(HFONT chosen) {
  // Without a chosen font, the stock SYSTEM_FONT is used.
  return chosen ? chosen : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

namespace {

// One memory DC for measuring, kept for the process.
HDC MeasuringDC() {
  // Created on the first call; C++ initializes the static only once, even when several threads
  // call.
  static HDC dc = CreateCompatibleDC(nullptr);
  return dc;
}

}  // namespace

int TextWidth(HFONT font, std::u16string_view text) {
  if (text.empty()) return 0;
  HDC dc = MeasuringDC();
  // Each measuring helper selects the font and then puts back the previous object, so the shared
  // DC keeps no font between calls.
  HGDIOBJ old = SelectObject(dc, ControlFont(font));
  SIZE size{};
  GetTextExtentExPointW(dc, text.data(), static_cast<int>(text.size()), 0, nullptr, nullptr, &size);
  SelectObject(dc, old);
  return size.cx;
}

int LineHeight(HFONT font) {
  HDC dc = MeasuringDC();
  HGDIOBJ old = SelectObject(dc, ControlFont(font));
  TEXTMETRICW metrics{};
  // Falls back to 13 pixels when the metrics cannot be read; the result is never below 1.
  int height = GetTextMetricsW(dc, &metrics) ? metrics.tmHeight : 13;
  SelectObject(dc, old);
  return std::max(height, 1);
}

size_t CharacterAt(HFONT font, std::u16string_view text, int x) {
  if (x <= 0 || text.empty()) return 0;
  HDC dc = MeasuringDC();
  HGDIOBJ old = SelectObject(dc, ControlFont(font));
  std::vector<INT> ends(text.size());
  SIZE size{};
  int fit = 0;
  // ends[i] receives the width of characters 0 to i together; the very large maximum extent lets
  // every character be measured.
  GetTextExtentExPointW(dc, text.data(), static_cast<int>(text.size()), 0x7FFFFFF, &fit, ends.data(), &size);
  SelectObject(dc, old);
  for (size_t i = 0; i < text.size(); ++i) {
    int start = i ? ends[i - 1] : 0;
    // x lands on character i while it is left of that character's midpoint. With ends 6, 12, 20
    // and x = 8: i = 0 has midpoint 3, i = 1 has (6 + 12 + 1) / 2 = 9, so the answer is 1. Past
    // the last midpoint the answer is the text length.
    if (x < (start + ends[i] + 1) / 2) return i;
  }
  return text.size();
}

POINT PointOf(LPARAM lparam) {
  // The casts to short keep points left of or above the window negative, as a captured stylus can
  // report: a low word of 0xFFFB gives x = -5.
  return {static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))};
}

void FillWhite(HDC dc, const RECT& rect) { FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))); }

void FillBlack(HDC dc, const RECT& rect) { FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))); }

void FillSolid(HDC dc, const RECT& rect, COLORREF color) {
  // A new brush is made for each fill and deleted after use.
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

void FrameSolid(HDC dc, const RECT& rect, COLORREF color) {
  // Draws nothing for an empty rectangle; otherwise it draws four 1-pixel strips along the edges.
  if (IsRectEmpty(&rect)) return;
  FillSolid(dc, RECT{rect.left, rect.top, rect.right, rect.top + 1}, color);
  FillSolid(dc, RECT{rect.left, rect.bottom - 1, rect.right, rect.bottom}, color);
  FillSolid(dc, RECT{rect.left, rect.top, rect.left + 1, rect.bottom}, color);
  FillSolid(dc, RECT{rect.right - 1, rect.top, rect.right, rect.bottom}, color);
}

void FrameBlack(HDC dc, const RECT& rect) { FrameSolid(dc, rect, RGB(0, 0, 0)); }

void InvertArea(HDC dc, const RECT& rect) {
  // DSTINVERT inverts whatever is already there, so inverting the same area twice restores it.
  PatBlt(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, DSTINVERT);
}

void DrawDottedFocus(HDC dc, const RECT& rect) {
  // Every other pixel of the outline, inverted, so that it shows on any ground.
  for (LONG x = rect.left; x < rect.right; x += 2) {
    PatBlt(dc, x, rect.top, 1, 1, DSTINVERT);
    PatBlt(dc, x, rect.bottom - 1, 1, 1, DSTINVERT);
  }
  // The side columns start two pixels below the top and stop above the bottom row, so no corner is
  // inverted twice and cancelled; drawing the same focus again erases it.
  for (LONG y = rect.top + 2; y < rect.bottom - 1; y += 2) {
    PatBlt(dc, rect.left, y, 1, 1, DSTINVERT);
    PatBlt(dc, rect.right - 1, y, 1, 1, DSTINVERT);
  }
}

void DrawLabel(HDC dc, HFONT font, std::u16string_view text, RECT rect, UINT format, Ink ink) {
  COLORREF color = ink == Ink::White ? RGB(255, 255, 255) : ink == Ink::Gray ? RGB(128, 128, 128) : RGB(0, 0, 0);
  DrawPlainText(dc, font, text, rect, format, color);
}

void DrawPlainText(HDC dc, HFONT font, std::u16string_view text, RECT rect, UINT format, COLORREF color) {
  if (text.empty()) return;
  HGDIOBJ old = SelectObject(dc, ControlFont(font));
  // The transparent background lets the fill beneath show between the letters; the mode, colour
  // and font are restored afterwards.
  int old_mode = SetBkMode(dc, TRANSPARENT);
  COLORREF old_color = SetTextColor(dc, color);
  DrawTextW(dc, text.data(), static_cast<int>(text.size()), &rect, format);
  SetTextColor(dc, old_color);
  SetBkMode(dc, old_mode);
  SelectObject(dc, old);
}

}  // namespace ce::user

namespace ce::user {

void RequestRepaint(HWND hwnd) {
  auto window = FindWindowObject(hwnd);
  // Nothing is invalidated for an unknown handle, a window with redraw off, or a hidden window;
  // TRUE also erases the background.
  if (!window || !window->redraw || !IsWindowVisible(hwnd)) return;
  InvalidateRect(hwnd, nullptr, TRUE);
}

}  // namespace ce::user
