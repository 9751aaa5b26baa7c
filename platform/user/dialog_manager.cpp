// The dialog manager's keyboard interface: tab order, groups and arrow keys, the default
// button on Enter and Cancel on Escape.
#include <algorithm>

#include "user/dialog.h"

namespace ce::user {
namespace {

// Children come in GW_CHILD then GW_HWNDNEXT order, and both tab and group navigation treat that
// order as the dialog's order. The list is taken fresh on every call.
std::vector<HWND> Controls(HWND dialog) {
  std::vector<HWND> controls;
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    controls.push_back(child);
  return controls;
}

// A control's own style decides, so that the tab order is known before the dialog shows.
bool Usable(HWND hwnd) {
  LONG style = GetWindowLongW(hwnd, GWL_STYLE);
  return (style & WS_VISIBLE) && !(style & WS_DISABLED);
}

LONG StyleOf(HWND hwnd) { return GetWindowLongW(hwnd, GWL_STYLE); }

// The control of the dialog that holds hwnd (hwnd itself or one of its ancestors).
HWND DirectChild(HWND dialog, HWND hwnd) {
  // Climbs from a nested window up to the dialog's own child. Reaching a window without WS_CHILD
  // means hwnd is not inside the dialog, so the answer is null; a null start also gives null.
  while (hwnd && GetParent(hwnd) != dialog) {
    if (!(StyleOf(hwnd) & WS_CHILD)) return nullptr;
    hwnd = GetParent(hwnd);
  }
  return hwnd;
}

}  // namespace
}  // namespace ce::user

using namespace ce;
using namespace ce::user;

// Returns the next usable WS_TABSTOP control in child order, or the previous one with bPrevious,
// wrapping around. When none qualifies, the control holding hCtl comes back, which is null if hCtl
// was null or outside the dialog.
extern "C" HWND GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
  if (!GetWindowObject(hDlg)) return nullptr;
  std::vector<HWND> controls = Controls(hDlg);
  if (controls.empty()) return nullptr;
  auto tab_stop = [](HWND hwnd) { return Usable(hwnd) && (StyleOf(hwnd) & WS_TABSTOP); };
  HWND start = hCtl ? DirectChild(hDlg, hCtl) : nullptr;
  auto at = std::find(controls.begin(), controls.end(), start);
  size_t n = controls.size();
  // With no known start, the index sits just outside the wanted end. Forward starts at n - 1, so
  // the first step wraps to control 0; backward starts at 0, so the first step lands on n - 1.
  // With 4 controls and no start, forward tries 0,1,2,3 and backward tries 3,2,1,0.
  size_t index = at == controls.end() ? (bPrevious ? 0 : n - 1) : static_cast<size_t>(at - controls.begin());
  // Each control is tried at most once. The n-th step returns to the start itself, so a lone tab
  // stop finds itself.
  for (size_t step = 1; step <= n; ++step) {
    size_t i = bPrevious ? (index + n - step) % n : (index + step) % n;
    if (tab_stop(controls[i])) return controls[i];
  }
  return start;
}

// Moves within the group that holds hCtl, wrapping inside it. Group members need only be visible
// and enabled, not tab stops.
extern "C" HWND GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
  if (!GetWindowObject(hDlg)) return nullptr;
  std::vector<HWND> controls = Controls(hDlg);
  if (controls.empty()) return nullptr;
  HWND start = hCtl ? DirectChild(hDlg, hCtl) : controls.front();
  auto at = std::find(controls.begin(), controls.end(), start);
  // A window that is not among the dialog's controls gives null.
  if (at == controls.end()) return nullptr;
  size_t index = static_cast<size_t>(at - controls.begin());
  size_t first = index;
  while (first > 0 && !(StyleOf(controls[first]) & WS_GROUP)) --first;
  // A group runs from the nearest control at or before index with WS_GROUP (or control 0) up to,
  // but not including, the next WS_GROUP after index. The search starts past index so the start's
  // own WS_GROUP does not end its group. With A(WS_GROUP) B C D(WS_GROUP) and start C, first is 0
  // and last is 3, so forward from C gives A.
  size_t last = index + 1;
  while (last < controls.size() && !(StyleOf(controls[last]) & WS_GROUP)) ++last;
  size_t n = last - first;
  size_t offset = index - first;
  for (size_t step = 1; step <= n; ++step) {
    size_t i = first + (bPrevious ? (offset + n - step) % n : (offset + step) % n);
    if (Usable(controls[i])) return controls[i];
  }
  return start;
}

// Returns FALSE only for a null lpMsg, a dead dialog, or a message for a window outside the
// dialog. Otherwise the message is either handled as navigation or translated and dispatched here,
// and TRUE comes back, so the caller must not dispatch it again.
extern "C" BOOL IsDialogMessageW(HWND hDlg, LPMSG lpMsg) {
  if (!lpMsg || !GetWindowObject(hDlg)) return FALSE;
  if (lpMsg->hwnd != hDlg && !IsChild(hDlg, lpMsg->hwnd)) return FALSE;

  UINT message = lpMsg->message;
  if (message == WM_KEYDOWN || message == WM_CHAR) {
    // The target control says which keys it keeps: DLGC_WANTMESSAGE keeps all of them, and each
    // other flag keeps only its own key group.
    LRESULT code = SendMessageW(lpMsg->hwnd, WM_GETDLGCODE, lpMsg->wParam, reinterpret_cast<LPARAM>(lpMsg));
    if (!(code & DLGC_WANTMESSAGE)) {
      WPARAM key = lpMsg->wParam;
      if (message == WM_KEYDOWN) {
        switch (key) {
          case VK_TAB:
            if (code & DLGC_WANTTAB) break;
            // WM_NEXTDLGCTL with lParam 0 reads wParam as a direction, and 1 (Shift held) moves
            // back.
            SendMessageW(hDlg, WM_NEXTDLGCTL, GetKeyState(VK_SHIFT) < 0 ? 1 : 0, 0);
            return TRUE;
          case VK_LEFT:
          case VK_UP:
          case VK_RIGHT:
          case VK_DOWN: {
            if (code & DLGC_WANTARROWS) break;
            bool previous = key == VK_LEFT || key == VK_UP;
            HWND next = GetNextDlgGroupItem(hDlg, lpMsg->hwnd, previous ? TRUE : FALSE);
            if (next && next != lpMsg->hwnd) {
              // lParam TRUE makes wParam the control handle itself. An automatic radio button is
              // then clicked, so the checked button follows the focus.
              SendMessageW(hDlg, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(next), TRUE);
              LRESULT next_code = SendMessageW(next, WM_GETDLGCODE, key, 0);
              if ((next_code & DLGC_RADIOBUTTON) && (StyleOf(next) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
                SendMessageW(next, BM_CLICK, 0, 0);
            }
            // Arrow keys are eaten even when the group has nowhere else to go.
            return TRUE;
          }
          case VK_RETURN: {
            // A focused default push button clicks itself; if it is disabled, the key is still
            // eaten.
            if (code & DLGC_DEFPUSHBUTTON) {
              if (IsWindowEnabled(lpMsg->hwnd))
                SendMessageW(hDlg, WM_COMMAND, MAKELONG(GetDlgCtrlID(lpMsg->hwnd), BN_CLICKED),
                             reinterpret_cast<LPARAM>(lpMsg->hwnd));
              return TRUE;
            }
            LRESULT def = SendMessageW(hDlg, DM_GETDEFID, 0, 0);
            // Without DC_HASDEFID in the high word, IDOK is the default. The command is sent even
            // when no control has that ID, with lParam null; only a present but disabled button
            // blocks it.
            int id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
            HWND button = GetDlgItem(hDlg, id);
            if (!button || IsWindowEnabled(button))
              SendMessageW(hDlg, WM_COMMAND, MAKELONG(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
            return TRUE;
          }
          case VK_ESCAPE: {
            HWND cancel = GetDlgItem(hDlg, IDCANCEL);
            if (!cancel || IsWindowEnabled(cancel))
              SendMessageW(hDlg, WM_COMMAND, MAKELONG(IDCANCEL, BN_CLICKED), reinterpret_cast<LPARAM>(cancel));
            return TRUE;
          }
          default:
            break;
        }
      } else {
        // The characters of the keys the dialog manager took never reach a control that does
        // not ask for them.
        if ((key == u'\t' && !(code & DLGC_WANTTAB)) || key == u'\r' || key == 0x1B) {
          // The Escape character is always eaten. The Tab character is eaten unless the control
          // wants tabs, and the Enter character unless the control wants characters.
          if (!(code & DLGC_WANTCHARS) || key != u'\r') return TRUE;
        }
      }
    }
  }
  TranslateMessage(lpMsg);
  DispatchMessageW(lpMsg);
  return TRUE;
}
