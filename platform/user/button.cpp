// The button family as the dialog manager needs it: push and default push buttons, check
// boxes, radio buttons and group boxes, with their states, notifications and dialog codes.
// Drawing comes with the screen.
#include "user/controls.h"

namespace ce::user {
namespace {

// Per-button state kept in the window's control slot: check holds BST_UNCHECKED, BST_CHECKED or
// BST_INDETERMINATE, and state the pushed and focus bits that BM_GETSTATE ORs with it.
struct ButtonState {
  UINT check = BST_UNCHECKED;
  UINT state = 0;  // BST_PUSHED, BST_FOCUS
};

// Creates the state on first use, so any button message works on a window whose control slot is
// still empty.
ButtonState& StateOf(Window& window) {
  if (!window.control) window.control = std::make_shared<ButtonState>();
  return *static_cast<ButtonState*>(window.control.get());
}

DWORD TypeOf(const Window& window) { return window.style & BS_TYPEMASK; }

// WM_COMMAND carries the control ID in the low word and the notification code in the high word of
// wParam; a button without a parent notifies no one.
void Notify(HWND hwnd, WORD code) {
  HWND parent = GetParent(hwnd);
  if (parent)
    SendMessageW(parent, WM_COMMAND, MAKELONG(GetDlgCtrlID(hwnd), code), reinterpret_cast<LPARAM>(hwnd));
}

void UncheckOtherRadios(HWND hwnd) {
  HWND parent = GetParent(hwnd);
  if (!parent) return;
  HWND start = hwnd;
  // The group runs from the WS_GROUP item at or before this one up to the next WS_GROUP item.
  for (HWND at = hwnd; at; at = GetWindow(at, GW_HWNDPREV)) {
    start = at;
    if (GetWindowLongW(at, GWL_STYLE) & WS_GROUP) break;
  }
  for (HWND at = start; at; at = GetWindow(at, GW_HWNDNEXT)) {
    if (at != start && (GetWindowLongW(at, GWL_STYLE) & WS_GROUP)) break;
    if (at == hwnd) continue;
    auto other = FindWindowObject(at);
    // Only automatic radio buttons are cleared; plain BS_RADIOBUTTON siblings keep their check.
    if (other && other->cls->name == u"BUTTON" && TypeOf(*other) == BS_AUTORADIOBUTTON)
      SendMessageW(at, BM_SETCHECK, BST_UNCHECKED, 0);
  }
}

void Click(HWND hwnd) {
  auto window = FindWindowObject(hwnd);
  if (!window || (window->style & WS_DISABLED)) return;
  ButtonState& state = StateOf(*window);
  switch (TypeOf(*window)) {
    case BS_AUTOCHECKBOX:
      SendMessageW(hwnd, BM_SETCHECK, state.check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
      break;
    case BS_AUTO3STATE:
      // Cycles unchecked (0), checked (1), indeterminate (2), then back to 0.
      SendMessageW(hwnd, BM_SETCHECK, (state.check + 1) % 3, 0);
      break;
    case BS_AUTORADIOBUTTON:
      SendMessageW(hwnd, BM_SETCHECK, BST_CHECKED, 0);
      UncheckOtherRadios(hwnd);
      break;
    default:
      break;
  }
  // Sent after the check has changed, so a parent reading BM_GETCHECK in its handler sees the new
  // state; push buttons only reach this notification.
  Notify(hwnd, BN_CLICKED);
}

LRESULT CALLBACK ButtonProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto window = FindWindowObject(hwnd);
  if (!window) return 0;
  ButtonState& state = StateOf(*window);
  DWORD type = TypeOf(*window);
  switch (message) {
    case WM_GETDLGCODE:
      switch (type) {
        case BS_PUSHBUTTON: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case BS_GROUPBOX: return DLGC_STATIC;
        default: return DLGC_BUTTON;
      }
    case BM_GETCHECK:
      return state.check;
    case BM_SETCHECK:
      if (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_GROUPBOX ||
          type == BS_OWNERDRAW)
        return 0;
      // BST_INDETERMINATE is kept only by three-state types; on any other button it counts as
      // nonzero and becomes BST_CHECKED.
      state.check = (wparam == BST_INDETERMINATE && (type == BS_3STATE || type == BS_AUTO3STATE))
                        ? BST_INDETERMINATE
                        : (wparam ? BST_CHECKED : BST_UNCHECKED);
      return 0;
    case BM_GETSTATE:
      return state.check | state.state;
    case BM_SETSTATE:
      if (wparam)
        state.state |= BST_PUSHED;
      else
        state.state &= ~BST_PUSHED;
      return 0;
    case BM_SETSTYLE:
      // The high word with the WS_ bits stays; the low word, holding the BS_ type and button
      // styles, is replaced.
      window->style = (window->style & ~0xFFFFu) | (static_cast<DWORD>(wparam) & 0xFFFF);
      return 0;
    case BM_CLICK:
      Click(hwnd);
      return 0;
    case WM_KEYDOWN:
      if (wparam == VK_SPACE) state.state |= BST_PUSHED;
      return 0;
    case WM_KEYUP:
      // The click fires on release only if the key press was seen here, so a key-up alone does
      // nothing.
      if (wparam == VK_SPACE && (state.state & BST_PUSHED)) {
        state.state &= ~BST_PUSHED;
        Click(hwnd);
      }
      return 0;
    case WM_LBUTTONDOWN:
      state.state |= BST_PUSHED;
      // Capture sends the matching button-up here even when the stylus leaves the button before
      // lifting.
      SetCapture(hwnd);
      if (type != BS_GROUPBOX) SetFocus(hwnd);
      return 0;
    case WM_LBUTTONUP: {
      bool pushed = (state.state & BST_PUSHED) != 0;
      state.state &= ~BST_PUSHED;
      if (GetCapture() == hwnd) ReleaseCapture();
      RECT client;
      GetClientRect(hwnd, &client);
      // Coordinates are signed 16-bit, so a release left of the button (0xFFFD, that is -3) counts
      // as outside and cancels the click.
      int x = static_cast<short>(LOWORD(lparam)), y = static_cast<short>(HIWORD(lparam));
      if (pushed && x >= 0 && y >= 0 && x < client.right && y < client.bottom) Click(hwnd);
      return 0;
    }
    case WM_SETFOCUS:
      state.state |= BST_FOCUS;
      if (window->style & BS_NOTIFY) Notify(hwnd, BN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      // Losing focus also drops a pending push, so a later space key-up does not click.
      state.state &= ~(BST_FOCUS | BST_PUSHED);
      if (window->style & BS_NOTIFY) Notify(hwnd, BN_KILLFOCUS);
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wparam, lparam);
  }
}

}  // namespace

void RegisterButtonClass() {
  WNDCLASSW wc{};
  wc.style = CS_DBLCLKS | CS_PARENTDC;
  wc.lpfnWndProc = ButtonProc;
  wc.lpszClassName = u"BUTTON";
  (void)AddBuiltInClass(wc, 0);
}

}  // namespace ce::user
