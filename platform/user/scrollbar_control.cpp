// The SCROLLBAR control: a bar of its own (SBS_HORZ or SBS_VERT) that tells its parent of
// the stylus with WM_HSCROLL/WM_VSCROLL, its own window as lParam.
#include "user/control_support.h"
#include "user/scrollbar.h"

namespace ce::user {
namespace {

// Only the SBS_VERT style bit is tested, so a control without it is laid out, painted and driven
// as a horizontal bar.
Orientation OrientationOf(const Window& window) {
  return (window.style & SBS_VERT) ? Orientation::Vertical : Orientation::Horizontal;
}

// The bar fills the whole client area, so the stylus points from lParam and the painted layout use
// the same coordinates, with (0, 0) at the control's top-left.
RECT Bar(HWND hwnd) {
  RECT client;
  GetClientRect(hwnd, &client);
  return client;
}

// A null record changes nothing and returns the current position. Otherwise ApplyScrollInfo keeps
// page and position in range and its result is returned. The control is repainted only when the
// caller asked for a redraw.
LRESULT SetInfo(Window& window, const SCROLLINFO* info, bool redraw) {
  ScrollBarState& state = ControlState<ScrollBarState>(window);
  if (!info) return state.pos;
  int pos = ApplyScrollInfo(state, *info);
  if (redraw) RequestRepaint(window.hwnd);
  return pos;
}

// Only the fields that fMask asks for are written. SIF_TRACKPOS gives the dragged value only while
// the thumb is held (held_code is SB_THUMBTRACK), and otherwise the settled position.
LRESULT GetInfo(Window& window, SCROLLINFO* info) {
  if (!info) return FALSE;
  ScrollBarState& state = ControlState<ScrollBarState>(window);
  if (info->fMask & SIF_RANGE) {
    info->nMin = state.min;
    info->nMax = state.max;
  }
  if (info->fMask & SIF_PAGE) info->nPage = state.page;
  if (info->fMask & SIF_POS) info->nPos = state.pos;
  if (info->fMask & SIF_TRACKPOS) info->nTrackPos = state.held_code == SB_THUMBTRACK ? state.track : state.pos;
  return TRUE;
}

// Capture is taken on a press so that moves and the release still reach the control when the
// stylus leaves it. Capture is let go only after ScrollBarStylus has handled the release, so the
// parent gets its last scroll code first. The repaint after every message shows a pressed part or
// a moved thumb.
void Stylus(Window& window, UINT message, LPARAM lparam) {
  HWND hwnd = window.hwnd;
  if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) SetCapture(hwnd);
  ScrollBarState& state = ControlState<ScrollBarState>(window);
  ScrollBarStylus(state, Bar(hwnd), OrientationOf(window), message, PointOf(lparam), GetParent(hwnd), hwnd);
  if (message == WM_LBUTTONUP && GetCapture() == hwnd) ReleaseCapture();
  RequestRepaint(hwnd);
}

LRESULT CALLBACK ScrollBarProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto window = FindWindowObject(hwnd);
  if (!window) return 0;
  ScrollBarState& state = ControlState<ScrollBarState>(*window);
  switch (message) {
    case SBM_SETSCROLLINFO:
      // A nonzero wParam asks for a redraw.
      return SetInfo(*window, reinterpret_cast<const SCROLLINFO*>(lparam), wparam != 0);
    case SBM_GETSCROLLINFO:
      return GetInfo(*window, reinterpret_cast<SCROLLINFO*>(lparam));
    // The old position is returned rather than SetInfo's result. For example, at position 3,
    // SBM_SETPOS with 10 returns 3 whatever the range then allows. A nonzero lParam redraws.
    case SBM_SETPOS: {
      int before = state.pos;
      SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, static_cast<int>(wparam), 0};
      SetInfo(*window, &info, lparam != 0);
      return before;
    }
    case SBM_GETPOS:
      return state.pos;
    case SBM_SETRANGE:
    // wParam is the minimum and lParam the maximum. Only SBM_SETRANGEREDRAW repaints, and the
    // position from before the new range is returned.
    case SBM_SETRANGEREDRAW: {
      int before = state.pos;
      SCROLLINFO info{sizeof info, SIF_RANGE, static_cast<int>(wparam), static_cast<int>(lparam), 0, 0, 0};
      SetInfo(*window, &info, message == SBM_SETRANGEREDRAW);
      return before;
    }
    case SBM_GETRANGE:
      // Either pointer may be null, and then that value is skipped.
      if (wparam) *reinterpret_cast<LPINT>(wparam) = state.min;
      if (lparam) *reinterpret_cast<LPINT>(lparam) = state.max;
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
      Stylus(*window, message, lparam);
      return 0;
    case WM_ENABLE:
      // Only the enabled flag changes; it is read when the bar is painted.
      state.enabled = wparam != 0;
      RequestRepaint(hwnd);
      return 0;
    case WM_PAINT:
    case WM_PRINTCLIENT:
      PaintMessage(hwnd, message, wparam,
                   [&](HDC dc) { PaintScrollBar(dc, state, Bar(hwnd), OrientationOf(*window)); });
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wparam, lparam);
  }
}

}  // namespace

void RegisterScrollBarClass() {
  WNDCLASSW wc{};
  // With CS_DBLCLKS a quick second tap comes as WM_LBUTTONDBLCLK, which the procedure treats as a
  // press.
  wc.style = CS_DBLCLKS | CS_PARENTDC;
  wc.lpfnWndProc = ScrollBarProc;
  wc.lpszClassName = u"SCROLLBAR";
  (void)AddBuiltInClass(wc, 0x0084);
}

}  // namespace ce::user
