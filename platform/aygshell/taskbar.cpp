#include "aygshell/taskbar.h"

#include "aygshell/bar_painting.h"
#include "ce/user_paint.h"

namespace ce::aygshell {
namespace {

bool Contains(const RECT& r, POINT p) { return PtInRect(&r, p); }

// A tap on an icon goes to its owner as the callback message, wParam the icon's id and
// lParam the stylus message, as the mouse messages would.
void TapNotifyIcon(POINT at, UINT stylus_message) {
  auto& icons = State().icons;
  for (size_t i = 0; i < icons.size(); ++i) {
    std::optional<RECT> place = NotifyIconRect(i);
    if (!place || !Contains(*place, at)) continue;
    const NotifyIcon& icon = icons[i];
    if (icon.callback_message && IsWindow(icon.owner))
      PostMessageW(icon.owner, icon.callback_message, icon.id, stylus_message);
    return;
  }
}

void TapDoneButton(POINT at) {
  if (ShownDoneButton() == DoneButton::None || !Contains(DoneButtonRect(), at)) return;
  PostMessageW(GetForegroundWindow(), WM_COMMAND, MAKELONG(IDOK, BN_CLICKED), 0);
}

LRESULT CALLBACK TaskbarProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK: {
      if (!IsWindowEnabled(hwnd)) return 0;
      POINT at{static_cast<SHORT>(LOWORD(lparam)), static_cast<SHORT>(HIWORD(lparam))};
      TapNotifyIcon(at, message);
      if (message == WM_LBUTTONUP) TapDoneButton(at);
      return 0;
    }
    case WM_MOUSEACTIVATE:
      return 3;  // MA_NOACTIVATE: a tap on the taskbar leaves the window in front in front
    case WM_PAINT: {
      PAINTSTRUCT paint;
      if (HDC dc = BeginPaint(hwnd, &paint)) {
        PaintTaskbar(dc, CurrentTaskbarLook());
        EndPaint(hwnd, &paint);
      }
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;  // the paint covers it all
    case WM_ENABLE:
    case WM_SETTEXT: {
      LRESULT result = DefWindowProcW(hwnd, message, wparam, lparam);
      InvalidateRect(hwnd, nullptr, FALSE);
      return result;
    }
    default:
      return DefWindowProcW(hwnd, message, wparam, lparam);
  }
}

}  // namespace

DoneButton ShownDoneButton() {
  HWND front = GetForegroundWindow();
  if (!front || front == State().taskbar) return DoneButton::None;
  return (static_cast<DWORD>(GetWindowLongW(front, GWL_EXSTYLE)) & WS_EX_CAPTIONOKBTN)
             ? DoneButton::Ok
             : DoneButton::None;
}

RECT StartIconRect() { return RECT{0, 0, kStartIconWidth, SH_TASKBAR_HEIGHT}; }

RECT DoneButtonRect() {
  return RECT{kTaskbarWidth - kDoneButtonWidth, 0, kTaskbarWidth, SH_TASKBAR_HEIGHT};
}

std::optional<RECT> NotifyIconRect(size_t index) {
  if (index >= State().icons.size()) return std::nullopt;
  int right = ShownDoneButton() == DoneButton::None ? kTaskbarWidth : DoneButtonRect().left;
  right -= static_cast<int>(index) * kNotifyIconWidth;
  int left = right - kNotifyIconWidth;
  // The icons never cover the Start icon; those that do not fit are not shown.
  if (left < StartIconRect().right) return std::nullopt;
  return RECT{left, 0, right, SH_TASKBAR_HEIGHT};
}

void RegisterTaskbarClass() {
  WNDCLASSW existing{};
  if (GetClassInfoW(nullptr, TASKBAR_CLASSW, &existing)) return;
  WNDCLASSW wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = TaskbarProc;
  wc.lpszClassName = TASKBAR_CLASSW;
  RegisterClassW(&wc);
}

void RefreshTaskbar() {
  HWND taskbar = State().taskbar;
  if (taskbar && IsWindow(taskbar)) InvalidateRect(taskbar, nullptr, FALSE);
  RefreshMenuBars();
}

}  // namespace ce::aygshell
