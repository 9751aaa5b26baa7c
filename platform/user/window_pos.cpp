// Geometry and visibility: Z order, SetWindowPos and ShowWindow, coordinates, metrics.
#include <algorithm>

#include "user/paint.h"
#include "user/window.h"

namespace ce::user {

namespace {
// An unknown handle counts as not topmost.
bool IsTopmost(HWND hwnd) {
  auto window = FindWindowObject(hwnd);
  return window && (window->ex_style & WS_EX_TOPMOST);
}
}  // namespace

// The parent's children run top first, and among top-level windows the topmost band comes before
// the rest. The window is removed first so its old slot does not count. With siblings [T
// (topmost), A, B], a plain window C placed after A lands at index 2, giving [T, A, C, B]. The
// same C with HWND_TOP lands after the band, giving [T, C, A, B]. An insert_after that is not
// found counts as 0. Without a parent nothing changes.
void PlaceInZOrder(Window& window, HWND insert_after) {
  auto parent = FindWindowObject(window.parent);
  if (!parent) return;
  auto& siblings = parent->children;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), window.hwnd), siblings.end());
  bool top_level = IsTopLevel(window);
  auto band_start = [&]() {
    // First position below the topmost windows.
    size_t at = 0;
    while (at < siblings.size() && IsTopmost(siblings[at])) ++at;
    return at;
  };
  size_t at = 0;
  if (insert_after == HWND_TOPMOST) {
    if (top_level) window.ex_style |= WS_EX_TOPMOST;
    at = 0;
  } else if (insert_after == HWND_NOTOPMOST) {
    if (top_level) window.ex_style &= ~WS_EX_TOPMOST;
    at = top_level ? band_start() : 0;
  } else if (insert_after == HWND_TOP) {
    at = (top_level && !(window.ex_style & WS_EX_TOPMOST)) ? band_start() : 0;
  } else if (insert_after == HWND_BOTTOM) {
    if (top_level) window.ex_style &= ~WS_EX_TOPMOST;
    at = siblings.size();
  } else {
    auto found = std::find(siblings.begin(), siblings.end(), insert_after);
    at = found == siblings.end() ? 0 : static_cast<size_t>(found - siblings.begin()) + 1;
    if (top_level) {
      size_t band = band_start();
      if (window.ex_style & WS_EX_TOPMOST)
        at = std::min(at, band);
      else
        at = std::max(at, band);
    }
  }
  siblings.insert(siblings.begin() + static_cast<long>(std::min(at, siblings.size())), window.hwnd);

  // Owned windows stay above their owner.
  if (top_level && (insert_after == HWND_TOP || insert_after == HWND_TOPMOST)) {
    std::vector<HWND> owned;
    for (HWND sibling : siblings) {
      auto s = FindWindowObject(sibling);
      if (s && s->owner == window.hwnd) owned.push_back(sibling);
    }
    for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
      auto s = FindWindowObject(*it);
      if (!s) continue;
      siblings.erase(std::remove(siblings.begin(), siblings.end(), *it), siblings.end());
      auto self = std::find(siblings.begin(), siblings.end(), window.hwnd);
      siblings.insert(self, *it);
    }
  }
}

}  // namespace ce::user

using namespace ce;
using namespace ce::user;

// The desktop cannot be positioned. A null handle fails with ERROR_INVALID_WINDOW_HANDLE, while a
// non-null unknown one returns FALSE with the error GetWindowObject set. A named insert-after
// window must exist. If it is the window itself or has another parent, the Z-order step is skipped
// without failing.
extern "C" BOOL SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy,
                             UINT uFlags) {
  auto window = GetWindowObject(hWnd);
  if (!window || hWnd == State().desktop) return hWnd ? FALSE : Fail(ERROR_INVALID_WINDOW_HANDLE);
  if (!(uFlags & SWP_NOZORDER) && hWndInsertAfter != HWND_TOP && hWndInsertAfter != HWND_BOTTOM &&
      hWndInsertAfter != HWND_TOPMOST && hWndInsertAfter != HWND_NOTOPMOST) {
    auto after = FindWindowObject(hWndInsertAfter);
    if (!after) return Fail(ERROR_INVALID_WINDOW_HANDLE);
    if (after->parent != window->parent || hWndInsertAfter == hWnd) uFlags |= SWP_NOZORDER;
  }

  // NOMOVE and NOSIZE are added when the values already match, so WM_WINDOWPOSCHANGING sees only
  // real changes. A rect of {10,20,110,70} with X 10, Y 20, cx 100 and cy 50 gets both flags.
  WINDOWPOS pos{hWnd, hWndInsertAfter, X, Y, cx, cy, uFlags};
  if ((window->rect.left == X && window->rect.top == Y) || (uFlags & SWP_NOMOVE)) pos.flags |= SWP_NOMOVE;
  if ((window->rect.right - window->rect.left == cx && window->rect.bottom - window->rect.top == cy) ||
      (uFlags & SWP_NOSIZE))
    pos.flags |= SWP_NOSIZE;
  if (pos.flags & SWP_NOMOVE) {
    pos.x = window->rect.left;
    pos.y = window->rect.top;
  }
  if (pos.flags & SWP_NOSIZE) {
    pos.cx = window->rect.right - window->rect.left;
    pos.cy = window->rect.bottom - window->rect.top;
  }
  if (!(pos.flags & SWP_NOSENDCHANGING))
    SendMessageW(hWnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
  // The procedure may have edited pos or destroyed the window, so the window is looked up again
  // and later steps read only pos.
  window = FindWindowObject(hWnd);
  if (!window) return Fail(ERROR_INVALID_WINDOW_HANDLE);

  // The earlier visibility and screen rectangle let WindowPlacementChanged work out what to
  // repaint.
  bool visible_before = (window->style & WS_VISIBLE) != 0;
  bool seen_before = IsWindowVisible(hWnd) != FALSE;
  RECT rect_before = WindowRectOnScreen(*window);
  bool changed = false;
  if (!(pos.flags & SWP_NOMOVE) || !(pos.flags & SWP_NOSIZE)) {
    RECT old = window->rect;
    // A cx of -5 becomes 0. The flags are checked again because the clamped size may equal the old
    // one.
    int w = std::clamp(pos.cx, 0, 0x7FFF), h = std::clamp(pos.cy, 0, 0x7FFF);
    window->rect = {pos.x, pos.y, pos.x + w, pos.y + h};
    if (old.left == window->rect.left && old.top == window->rect.top) pos.flags |= SWP_NOMOVE;
    if (old.right - old.left == w && old.bottom - old.top == h) pos.flags |= SWP_NOSIZE;
    changed |= !(pos.flags & SWP_NOMOVE) || !(pos.flags & SWP_NOSIZE);
  }
  // Comparing the sibling list and ex_style before and after tells a real restack from a no-op. A
  // window already on top ends up with SWP_NOZORDER.
  if (!(pos.flags & SWP_NOZORDER)) {
    auto parent = FindWindowObject(window->parent);
    std::vector<HWND> before = parent ? parent->children : std::vector<HWND>{};
    DWORD ex_before = window->ex_style;
    PlaceInZOrder(*window, pos.hwndInsertAfter);
    if (parent && parent->children == before && ex_before == window->ex_style)
      pos.flags |= SWP_NOZORDER;
    else
      changed = true;
  }
  // SWP_SHOWWINDOW and SWP_HIDEWINDOW survive only when they change WS_VISIBLE.
  if ((pos.flags & SWP_SHOWWINDOW) && !visible_before) {
    window->style |= WS_VISIBLE;
    changed = true;
  } else if ((pos.flags & SWP_HIDEWINDOW) && visible_before) {
    window->style &= ~WS_VISIBLE;
    changed = true;
  } else {
    pos.flags &= ~(SWP_SHOWWINDOW | SWP_HIDEWINDOW);
  }
  if (pos.flags & SWP_FRAMECHANGED) changed = true;

  if (changed) {
    WindowPlacementChanged(hWnd, rect_before, seen_before);
    SendMessageW(hWnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
  }
  // WM_WINDOWPOSCHANGED may destroy the window; the call still succeeds.
  window = FindWindowObject(hWnd);
  if (!window) return TRUE;

  // Hiding the active top-level window moves activation elsewhere. Otherwise a visible top-level
  // window is activated unless SWP_NOACTIVATE is given. Hiding a child sends focus to its parent
  // if focus was in the hidden subtree.
  if (IsTopLevel(*window)) {
    if ((pos.flags & SWP_HIDEWINDOW) && visible_before && State().active == hWnd)
      ActivateAnotherWindow(hWnd);
    else if (!(uFlags & SWP_NOACTIVATE) && (window->style & WS_VISIBLE) && !(uFlags & SWP_HIDEWINDOW))
      SetActiveWindow(hWnd);
  } else if ((pos.flags & SWP_HIDEWINDOW) && visible_before) {
    HWND focus = State().focus;
    if (focus == hWnd || IsChild(hWnd, focus)) SetFocus(window->parent);
  }
  return TRUE;
}

// The repaint argument is ignored, and the call never restacks or activates.
extern "C" BOOL MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL) {
  return SetWindowPos(hWnd, nullptr, X, Y, nWidth, nHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

// No SWP_NOACTIVATE is passed, so a visible top-level window is also activated.
extern "C" BOOL BringWindowToTop(HWND hWnd) {
  return SetWindowPos(hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// Returns the earlier WS_VISIBLE state. Minimizing sets minimized and hides the window, while any
// show clears it. The default commands restack and activate top-level windows only.
extern "C" BOOL ShowWindow(HWND hWnd, int nCmdShow) {
  auto window = GetWindowObject(hWnd);
  if (!window) return FALSE;
  bool was_visible = (window->style & WS_VISIBLE) != 0;
  bool top_level = IsTopLevel(*window);
  UINT flags = SWP_NOMOVE | SWP_NOSIZE;
  bool show;
  switch (nCmdShow) {
    case SW_HIDE:
      show = false;
      flags |= SWP_NOZORDER | SWP_NOACTIVATE;
      break;
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case SW_SHOWMINIMIZED:
      // A minimized window of this device is out of sight until it is restored.
      window->minimized = true;
      show = false;
      flags |= SWP_NOZORDER | SWP_NOACTIVATE;
      break;
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE:
      window->minimized = false;
      show = true;
      flags |= SWP_NOACTIVATE | SWP_NOZORDER;
      break;
    default:
      window->minimized = false;
      show = true;
      if (!top_level) flags |= SWP_NOACTIVATE | SWP_NOZORDER;
      break;
  }
  // If visibility is unchanged, no message is sent. SW_SHOW on a visible but inactive top-level
  // window still activates it.
  if (show == was_visible) {
    if (show && top_level && !(flags & SWP_NOACTIVATE) && State().active != hWnd) SetActiveWindow(hWnd);
    return was_visible ? TRUE : FALSE;
  }
  // WM_SHOWWINDOW goes out before the change, and a window destroyed while handling it is left
  // alone.
  SendMessageW(hWnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
  if (!FindWindowObject(hWnd)) return was_visible ? TRUE : FALSE;
  SetWindowPos(hWnd, HWND_TOP, 0, 0, 0, 0, flags | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
  return was_visible ? TRUE : FALSE;
}

// Walks up through WS_CHILD ancestors. Every window up to the first non-child must have
// WS_VISIBLE, and a missing parent gives FALSE.
extern "C" BOOL IsWindowVisible(HWND hWnd) {
  auto window = FindWindowObject(hWnd);
  while (window) {
    if (!(window->style & WS_VISIBLE)) return FALSE;
    if (!(window->style & WS_CHILD)) return TRUE;
    window = FindWindowObject(window->parent);
  }
  return FALSE;
}

extern "C" BOOL GetWindowRect(HWND hWnd, LPRECT lpRect) {
  auto window = GetWindowObject(hWnd);
  if (!window) return FALSE;
  if (!lpRect) return Fail(ERROR_INVALID_PARAMETER);
  *lpRect = WindowRectOnScreen(*window);
  return TRUE;
}

extern "C" BOOL GetClientRect(HWND hWnd, LPRECT lpRect) {
  auto window = GetWindowObject(hWnd);
  if (!window) return FALSE;
  if (!lpRect) return Fail(ERROR_INVALID_PARAMETER);
  RECT client = ClientRectOnScreen(*window);
  *lpRect = {0, 0, client.right - client.left, client.bottom - client.top};
  return TRUE;
}

extern "C" BOOL ClientToScreen(HWND hWnd, LPPOINT lpPoint) {
  auto window = GetWindowObject(hWnd);
  if (!window) return FALSE;
  if (!lpPoint) return Fail(ERROR_INVALID_PARAMETER);
  RECT client = ClientRectOnScreen(*window);
  lpPoint->x += client.left;
  lpPoint->y += client.top;
  return TRUE;
}

extern "C" BOOL ScreenToClient(HWND hWnd, LPPOINT lpPoint) {
  auto window = GetWindowObject(hWnd);
  if (!window) return FALSE;
  if (!lpPoint) return Fail(ERROR_INVALID_PARAMETER);
  RECT client = ClientRectOnScreen(*window);
  lpPoint->x -= client.left;
  lpPoint->y -= client.top;
  return TRUE;
}

// A null handle stands for the screen, with origin 0,0. From a client at (10,40) to one at (0,26)
// gives dx 10 and dy 14, returned as 0x000E000A. ERROR_SUCCESS lets a caller tell a zero offset
// from a failure.
extern "C" int MapWindowPoints(HWND hWndFrom, HWND hWndTo, LPPOINT lpPoints, UINT cPoints) {
  POINT from{0, 0}, to{0, 0};
  if (hWndFrom) {
    auto window = GetWindowObject(hWndFrom);
    if (!window) return 0;
    RECT client = ClientRectOnScreen(*window);
    from = {client.left, client.top};
  }
  if (hWndTo) {
    auto window = GetWindowObject(hWndTo);
    if (!window) return 0;
    RECT client = ClientRectOnScreen(*window);
    to = {client.left, client.top};
  }
  LONG dx = from.x - to.x, dy = from.y - to.y;
  for (UINT i = 0; lpPoints && i < cPoints; ++i) {
    lpPoints[i].x += dx;
    lpPoints[i].y += dy;
  }
  SetLastError(ERROR_SUCCESS);
  return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

// Fixed values for the one screen; any index not listed gives 0.
extern "C" int GetSystemMetrics(int nIndex) {
  // The handheld's portrait screen with its flat, thin-framed look.
  switch (nIndex) {
    case SM_CXSCREEN: return 240;
    case SM_CYSCREEN: return 320;
    case SM_CXVSCROLL: return 13;
    case SM_CYHSCROLL: return 13;
    case SM_CYVSCROLL: return 13;
    case SM_CXHSCROLL: return 13;
    case SM_CYCAPTION: return 26;
    case SM_CXBORDER: return 1;
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME: return 1;
    case SM_CYDLGFRAME: return 1;
    case SM_CYVTHUMB: return 13;
    case SM_CXHTHUMB: return 13;
    case SM_CXICON: return 32;
    case SM_CYICON: return 32;
    case SM_CXCURSOR: return 32;
    case SM_CYCURSOR: return 32;
    case SM_CYMENU: return 26;
    case SM_CXFULLSCREEN: return 240;
    case SM_CYFULLSCREEN: return 268;
    case SM_MOUSEPRESENT: return 0;
    case SM_DEBUG: return 0;
    case SM_CXDOUBLECLK: return 4;
    case SM_CYDOUBLECLK: return 4;
    case SM_CXICONSPACING: return 75;
    case SM_CYICONSPACING: return 75;
    case SM_CXEDGE: return 2;
    case SM_CYEDGE: return 2;
    case SM_CXSMICON: return 16;
    case SM_CYSMICON: return 16;
    case SM_CXDRAG: return 2;
    case SM_CYDRAG: return 2;
    case SM_CMONITORS: return 1;
    default: return 0;
  }
}
