#include "aygshell/taskbar.h"

#include "aygshell/bar_painting.h"
#include "ce/user_paint.h"
#include "ce/user_hit_test.h"
#include "ce/user_shell_hook.h"
#include "user/window.h"

namespace ce::aygshell {
namespace {

// On the handheld the taskbar belongs to the shell's own program, which repaints it while the
// program in front is busy and takes no messages (printing): here it paints at once.
void RepaintNow(HWND taskbar) {
  InvalidateRect(taskbar, nullptr, FALSE);
  UpdateWindow(taskbar);
}

// A tap on an icon goes to its owner as the callback message, wParam the icon's id and
// lParam the stylus message, as the mouse messages would.
void TapNotifyIcon(POINT at, UINT stylus_message) {
  auto& icons = State().icons;
  for (size_t i = 0; i < icons.size(); ++i) {
    std::optional<RECT> place = NotifyIconRect(i);
    if (!place || !PtInRect(&*place, at)) continue;
    const NotifyIcon& icon = icons[i];
    if (icon.callback_message && IsWindow(icon.owner))
      PostMessageW(icon.owner, icon.callback_message, icon.id, stylus_message);
    return;
  }
}

// The Done button is a button: pressed while the stylus is down on it, and it acts only when
// the stylus leaves the screen on it. It answers for the window in front, which keeps the
// focus: the taskbar never activates. "ok" confirms the window as its own OK button would;
// "X" asks it to close.
void PressDoneButton(HWND taskbar, POINT at) {
  const RECT done = DoneButtonRect();
  if (ShownDoneButton() == DoneButton::None || !PtInRect(&done, at)) return;
  State().done_pressed = true;
  SetCapture(taskbar);
  RepaintNow(taskbar);
}

void ReleaseDoneButton(HWND taskbar, POINT at) {
  if (!State().done_pressed) return;
  State().done_pressed = false;
  if (GetCapture() == taskbar) ReleaseCapture();
  RepaintNow(taskbar);
  HWND front = GetForegroundWindow();
  const RECT done = DoneButtonRect();
  if (!front || front == taskbar || !PtInRect(&done, at)) return;
  switch (ShownDoneButton()) {
    case DoneButton::Ok: PostMessageW(front, WM_COMMAND, MAKELONG(IDOK, BN_CLICKED), 0); break;
    case DoneButton::Close: PostMessageW(front, WM_CLOSE, 0, 0); break;
    case DoneButton::None: break;
  }
}

// Whether the window is the requester of the navigation-bar text or owned by it.
bool ServesTextRequester(HWND hwnd) {
  HWND requester = State().nav_text_requester;
  if (!requester || !IsWindow(requester)) return false;
  for (int depth = 0; hwnd && depth < 32; ++depth, hwnd = GetWindow(hwnd, GW_OWNER))
    if (hwnd == requester) return true;
  return false;
}

enum class TextRequest { Keep, Drop };

// The title is that of the window in front, unless a program said otherwise (SHSetNavBarText)
// and its window, or one it owns (its progress dialog), is still in front. A window brought
// forward by its program shows its own title again: that is how a busy stretch ends.
void FollowWindow(HWND taskbar, HWND front, TextRequest request) {
  if (!front || front == taskbar || !IsWindow(front)) return;
  if (request == TextRequest::Keep && ServesTextRequester(front)) {
    RepaintNow(taskbar);
    return;
  }
  State().nav_text_requester = nullptr;
  WCHAR title[256] = {};
  GetWindowTextW(front, title, 256);
  DefWindowProcW(taskbar, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(title));
  RepaintNow(taskbar);
}

LRESULT CALLBACK TaskbarProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message >= 0xC000 && message == RegisterWindowMessageW(u"SHELLHOOK")) {
    HWND about = reinterpret_cast<HWND>(lparam);
    if (wparam == HSHELL_WINDOWACTIVATED) FollowWindow(hwnd, about, TextRequest::Keep);
    if (wparam == HSHELL_RUDEAPPACTIVATED) FollowWindow(hwnd, about, TextRequest::Drop);
    if (wparam == HSHELL_REDRAW && about == GetForegroundWindow()) FollowWindow(hwnd, about, TextRequest::Keep);
    return 0;
  }
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK: {
      POINT at{static_cast<SHORT>(LOWORD(lparam)), static_cast<SHORT>(HIWORD(lparam))};
      if (message == WM_LBUTTONUP) ReleaseDoneButton(hwnd, at);
      if (!IsWindowEnabled(hwnd)) return 0;
      TapNotifyIcon(at, message);
      if (message != WM_LBUTTONUP) PressDoneButton(hwnd, at);
      return 0;
    }
    case WM_CAPTURECHANGED:
      if (State().done_pressed && reinterpret_cast<HWND>(lparam) != hwnd) {
        State().done_pressed = false;
        RepaintNow(hwnd);
      }
      return 0;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;  // a tap on the taskbar leaves the window in front in front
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
      RepaintNow(hwnd);
      return result;
    }
    default:
      return DefWindowProcW(hwnd, message, wparam, lparam);
  }
}

}  // namespace

DoneButton ShownDoneButton() {
  HWND front = GetForegroundWindow();
  if (!front || front == State().taskbar || user::IsMessageBoxWindow(front))
    return DoneButton::None;
  if (static_cast<DWORD>(GetWindowLongW(front, GWL_EXSTYLE)) & WS_EX_CAPTIONOKBTN) return DoneButton::Ok;
  // Nothing to close while the window or the taskbar is held by a busy stretch.
  DWORD style = static_cast<DWORD>(GetWindowLongW(front, GWL_STYLE));
  HWND taskbar = State().taskbar;
  if ((style & (WS_NONAVDONEBUTTON | WS_DISABLED)) || (taskbar && !IsWindowEnabled(taskbar))) return DoneButton::None;
  return DoneButton::Close;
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
  if (taskbar && IsWindow(taskbar)) RepaintNow(taskbar);
  RefreshMenuBars();
}

}  // namespace ce::aygshell
