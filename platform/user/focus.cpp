// Focus, activation, enabling, capture and the key state of the user-interface thread.
#include <algorithm>

#include "user/window.h"
#include "ce/user_shell_hook.h"

namespace ce::user {

namespace {
// A window that never activates (the taskbar, menus, a combo box's list) is passed over.
bool CanTakeActivation(const Window& window, HWND leaving) {
  // A window qualifies only when it is visible, enabled, not WS_EX_NOACTIVATE and not being
  // destroyed, and it is neither the window being left nor a window owned by it.
  return window.hwnd != leaving && (window.style & WS_VISIBLE) && !(window.style & WS_DISABLED) &&
         !(window.ex_style & WS_EX_NOACTIVATE) && !window.destroying && window.owner != leaving;
}
}  // namespace

// Picks the next active window in a fixed order. The leaving window's owner comes first, then the
// desktop's top-level children in their stored order, and the first one that qualifies wins. When
// none qualifies, activation goes to nothing, and SetActiveWindow then clears the focus as well.
void ActivateAnotherWindow(HWND leaving) {
  auto window = FindWindowObject(leaving);
  if (window && window->owner) {
    auto owner = FindWindowObject(window->owner);
    if (owner && CanTakeActivation(*owner, leaving)) {
      SetActiveWindow(owner->hwnd);
      return;
    }
  }
  if (auto desktop = FindWindowObject(State().desktop)) {
    std::vector<HWND> tops = desktop->children;
    for (HWND hwnd : tops) {
      auto other = FindWindowObject(hwnd);
      if (other && CanTakeActivation(*other, leaving)) {
        SetActiveWindow(hwnd);
        return;
      }
    }
  }
  SetActiveWindow(nullptr);
}

// Acts only when the focus is hwnd itself or one of its descendants. A child window hands the
// focus to its parent, which may also activate that parent's top level. A top-level window leaves
// no window with the focus.
void FocusAwayFrom(HWND hwnd) {
  HWND focus = State().focus;
  if (!focus || (focus != hwnd && !IsChild(hwnd, focus))) return;
  auto window = FindWindowObject(hwnd);
  if (window && (window->style & WS_CHILD))
    SetFocus(window->parent);
  else
    SetFocus(nullptr);
}

void UpdateKeyState(const MSG& msg) {
  auto& keys = State().key_state;
  if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
    // The table is indexed by the low byte of the key code, so any wParam lands in 0..255.
    uint8_t& key = keys[msg.wParam & 0xFF];
    // Bit 0x01 is the toggle and flips only on the up-to-down transition, so auto-repeat presses
    // leave it alone. For example, 0x00 becomes 0x81 on a press, stays 0x81 on a repeat, becomes
    // 0x01 on release, and becomes 0x80 on the next press.
    if (!(key & 0x80)) key ^= 0x01;
    key |= 0x80;
  } else if (msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP) {
    keys[msg.wParam & 0xFF] &= static_cast<uint8_t>(~0x80);
  }
}

}  // namespace ce::user

using namespace ce;
using namespace ce::user;

extern "C" HWND GetFocus() { return State().focus; }
extern "C" HWND GetActiveWindow() { return State().active; }
// Falls back to the active window while no foreground window is recorded.
extern "C" HWND GetForegroundWindow() { return State().foreground ? State().foreground : State().active; }
extern "C" HWND GetCapture() { return State().capture; }

extern "C" HWND SetFocus(HWND hWnd) {
  auto& state = State();
  HWND old = state.focus;
  if (!hWnd) {
    // Focus is cleared before WM_KILLFOCUS is sent, so the old window's handler already sees no
    // focus.
    state.focus = nullptr;
    if (old && FindWindowObject(old)) SendMessageW(old, WM_KILLFOCUS, 0, 0);
    return old;
  }
  auto window = GetWindowObject(hWnd);
  if (!window || hWnd == state.desktop) return nullptr;
  // Walks up from the window to its first non-child ancestor. Any disabled window on that chain
  // refuses the focus.
  for (auto w = window; w && w->hwnd != state.desktop; w = FindWindowObject(w->parent)) {
    if (w->style & WS_DISABLED) return nullptr;
    if (!(w->style & WS_CHILD)) break;
  }
  HWND top = TopLevelOf(hWnd);
  if (state.active != top) {
    SetActiveWindow(top);
    // Activation sends messages whose handlers may destroy the target or activate another window,
    // so both are checked again. The old focus is then read again, because activation may have
    // cleared it.
    if (state.active != top || !FindWindowObject(hWnd)) return nullptr;
    old = state.focus;
  }
  if (state.focus == hWnd) return old;
  state.focus = hWnd;
  // The new focus is recorded before WM_KILLFOCUS is sent. WM_SETFOCUS follows only if that
  // handler neither moved the focus elsewhere nor destroyed the target.
  if (old && FindWindowObject(old)) SendMessageW(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hWnd), 0);
  if (state.focus == hWnd && FindWindowObject(hWnd))
    SendMessageW(hWnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

extern "C" HWND SetActiveWindow(HWND hWnd) {
  auto& state = State();
  HWND old = state.active;
  if (hWnd) {
    auto window = GetWindowObject(hWnd);
    if (!window || hWnd == state.desktop) return nullptr;
    // A child handle is promoted to its top-level window.
    if (!IsTopLevel(*window)) hWnd = TopLevelOf(hWnd);
  }
  if (old == hWnd) return old;
  // The outgoing window is told while state.active still names it, and lParam carries the incoming
  // window.
  if (old && FindWindowObject(old))
    SendMessageW(old, WM_ACTIVATE, MAKELONG(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(hWnd));
  state.active = hWnd;
  state.foreground = hWnd;
  if (!hWnd) {
    if (state.focus) SetFocus(nullptr);
    return old;
  }
  auto window = FindWindowObject(hWnd);
  if (!window) return old;
  // The window is raised before WM_ACTIVATE. The high word of wParam is 1 for a minimized window.
  PlaceInZOrder(*window, HWND_TOP);
  SendMessageW(hWnd, WM_ACTIVATE, MAKELONG(WA_ACTIVE, window->minimized ? 1 : 0),
               reinterpret_cast<LPARAM>(old && FindWindowObject(old) ? old : nullptr));
  // If the window stayed active through WM_ACTIVATE and the focus lies outside it, the focus is
  // cleared rather than moved into it.
  if (state.active == hWnd && FindWindowObject(hWnd)) {
    HWND focus = state.focus;
    if (!focus || (focus != hWnd && !IsChild(hWnd, focus))) {
      if (focus) SetFocus(nullptr);
    }
  }
  if (state.active == hWnd) NotifyShellHooks(HSHELL_WINDOWACTIVATED, hWnd);
  return old;
}

extern "C" BOOL SetForegroundWindow(HWND hWnd) {
  // Bit 0 of the handle asks to bring the window's owned windows forward too; they always
  // follow their owner here.
  hWnd = ToHandle<HWND>(reinterpret_cast<uintptr_t>(hWnd) & ~static_cast<uintptr_t>(1));
  if (FindRemoteWindow(hWnd)) return TRUE;  // another process brings itself forward
  auto window = GetWindowObject(hWnd);
  if (!window) return FALSE;
  HWND top = TopLevelOf(hWnd);
  if (auto t = FindWindowObject(top)) PlaceInZOrder(*t, HWND_TOP);
  if (State().active != top) SetActiveWindow(top);
  // Set even if a WM_ACTIVATE handler activated some other window, so the foreground still names
  // top. The call succeeds for any valid handle.
  State().foreground = top;
  NotifyShellHooks(HSHELL_RUDEAPPACTIVATED, top);
  return TRUE;
}

extern "C" BOOL EnableWindow(HWND hWnd, BOOL bEnable) {
  auto window = GetWindowObject(hWnd);
  if (!window) return FALSE;
  // The return value is the previous disabled state, not whether anything changed.
  bool was_disabled = (window->style & WS_DISABLED) != 0;
  if (bEnable && was_disabled) {
    window->style &= ~WS_DISABLED;
    SendMessageW(hWnd, WM_ENABLE, TRUE, 0);
  } else if (!bEnable && !was_disabled) {
    // WM_CANCELMODE goes out while the window is still enabled. Its handler may destroy the
    // window, so the object is looked up again.
    SendMessageW(hWnd, WM_CANCELMODE, 0, 0);
    window = FindWindowObject(hWnd);
    if (!window) return FALSE;
    window->style |= WS_DISABLED;
    HWND focus = State().focus;
    if (focus == hWnd || IsChild(hWnd, focus)) SetFocus(nullptr);
    // Capture is dropped directly, so no WM_CAPTURECHANGED is sent here.
    if (State().capture == hWnd) State().capture = nullptr;
    SendMessageW(hWnd, WM_ENABLE, FALSE, 0);
  }
  return was_disabled ? TRUE : FALSE;
}

extern "C" BOOL IsWindowEnabled(HWND hWnd) {
  auto window = FindWindowObject(hWnd);
  if (!window) return Fail(ERROR_INVALID_WINDOW_HANDLE);
  return (window->style & WS_DISABLED) ? FALSE : TRUE;
}

extern "C" HWND SetCapture(HWND hWnd) {
  HWND old = State().capture;
  if (hWnd && !GetWindowObject(hWnd)) return nullptr;
  State().capture = hWnd;
  // Capture is updated before the message. A window that captures again receives nothing, and a
  // null hWnd releases capture, which the previous holder hears about.
  if (old && old != hWnd && FindWindowObject(old))
    SendMessageW(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hWnd));
  return old;
}

extern "C" BOOL ReleaseCapture() {
  HWND old = State().capture;
  State().capture = nullptr;
  if (old && FindWindowObject(old)) SendMessageW(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

extern "C" SHORT GetKeyState(int nVirtKey) {
  uint8_t key = State().key_state[static_cast<size_t>(nVirtKey) & 0xFF];
  // The down bit becomes 0x8000 and the toggle stays in bit 0. For example, a stored 0x81 returns
  // 0x8001.
  return static_cast<SHORT>(((key & 0x80) ? 0x8000 : 0) | (key & 0x01));
}

extern "C" SHORT GetAsyncKeyState(int vKey) {
  uint8_t key = State().key_state[static_cast<size_t>(vKey) & 0xFF];
  // Reads the same table that UpdateKeyState fills, so it reflects key messages already processed
  // rather than live hardware.
  return static_cast<SHORT>((key & 0x80) ? 0x8000 : 0);
}
