// The default processing every window procedure falls back on.
#include <algorithm>

#include "user/paint.h"
#include "ce/user_hit_test.h"
#include "ce/user_shell_hook.h"
#include "user/window.h"

using namespace ce;
using namespace ce::user;

// An unknown handle returns 0, and so does any message without a case here.
extern "C" LRESULT DefWindowProcW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  auto window = FindWindowObject(hWnd);
  if (!window) return 0;
  switch (Msg) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      // An integer-resource name leaves the text as it is.
      if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) window->text = ToU16(cs->lpszName);
      return TRUE;
    }
    case WM_SETTEXT: {
      auto* text = reinterpret_cast<LPCWSTR>(lParam);
      // A null or integer-resource pointer clears the text.
      window->text = (text && !IS_INTRESOURCE(text)) ? ToU16(text) : std::u16string();
      // Only top-level titles are shared, so only they republish this process's window list and
      // notify shell hooks.
      if (IsTopLevel(*window)) {
        PublishTopLevelWindows();
        NotifyShellHooks(HSHELL_REDRAW, hWnd);
      }
      return TRUE;
    }
    case WM_GETTEXT: {
      auto* buffer = reinterpret_cast<LPWSTR>(lParam);
      if (!buffer || wParam == 0) return 0;
      // wParam is the buffer size, terminator included. Text "Hello" with wParam 4 copies "Hel"
      // and returns 3.
      size_t count = std::min(window->text.size(), static_cast<size_t>(wParam) - 1);
      std::copy(window->text.begin(), window->text.begin() + static_cast<long>(count), buffer);
      buffer[count] = 0;
      return static_cast<LRESULT>(count);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(window->text.size());
    case WM_CLOSE:
      DestroyWindow(hWnd);
      return 0;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0) == SC_CLOSE) SendMessageW(hWnd, WM_CLOSE, 0, 0);
      if ((wParam & 0xFFF0) == SC_MINIMIZE) ShowWindow(hWnd, SW_MINIMIZE);
      if ((wParam & 0xFFF0) == SC_RESTORE) ShowWindow(hWnd, SW_RESTORE);
      return 0;
    case WM_ACTIVATE:
      // Focus is taken only on activation with a zero high word.
      if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) SetFocus(hWnd);
      return 0;
    case WM_WINDOWPOSCHANGED: {
      auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
      if (!pos) return 0;
      if (!(pos->flags & SWP_NOMOVE)) {
        // The client origin in screen coordinates, converted to the parent's client coordinates
        // for a child window, becomes the WM_MOVE position.
        POINT origin{0, 0};
        ClientToScreen(hWnd, &origin);
        if (window->style & WS_CHILD) ScreenToClient(window->parent, &origin);
        SendMessageW(hWnd, WM_MOVE, 0, MAKELONG(origin.x, origin.y));
      }
      if (!(pos->flags & SWP_NOSIZE)) {
        RECT client;
        GetClientRect(hWnd, &client);
        // The client rect starts at 0,0, so right and bottom are the client width and height.
        SendMessageW(hWnd, WM_SIZE, window->minimized ? SIZE_MINIMIZED : SIZE_RESTORED,
                     MAKELONG(client.right, client.bottom));
      }
      return 0;
    }
    case WM_SETREDRAW:
      window->redraw = wParam != 0;
      return 0;
    case WM_PAINT:
      return DefaultPaint(hWnd);
    case WM_ERASEBKGND:
      return DefaultEraseBackground(hWnd, reinterpret_cast<HDC>(wParam));
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      return DefaultControlColor(Msg, reinterpret_cast<HDC>(wParam));
    case WM_GETDLGCODE:
    case WM_NOTIFY:
      return 0;
    case WM_MOUSEACTIVATE:
      // A child asks its parent first; a window that never activates says so.
      if (window->style & WS_CHILD) {
        // A nonzero answer from the parent is final; zero falls through to this window's own
        // answer.
        if (LRESULT answer = SendMessageW(window->parent, Msg, wParam, lParam)) return answer;
      }
      return (window->ex_style & WS_EX_NOACTIVATE) ? MA_NOACTIVATE : MA_ACTIVATE;
    case WM_NCHITTEST: {
      // Cast through SHORT so positions left of or above the screen origin stay negative.
      POINT screen{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
      RECT client = ClientRectOnScreen(*window);
      // The client area is tested first. Edges are half-open: right and bottom are outside.
      if (screen.x >= client.left && screen.x < client.right && screen.y >= client.top && screen.y < client.bottom)
        return HTCLIENT;
      RECT outer = WindowRectOnScreen(*window);
      if (screen.x >= outer.left && screen.x < outer.right && screen.y >= outer.top && screen.y < outer.bottom)
        return HTBORDER;
      return HTNOWHERE;
    }
    default:
      return 0;
  }
}
