// The navigation bar, full-screen wishes and the Done button.
#include "aygshell/shell_state.h"
#include "aygshell/taskbar.h"
#include "kernel/result.h"

using namespace ce;
using namespace ce::aygshell;

namespace {

// The only bits SHFullScreen acts on; anything else is masked away before the checks.
constexpr DWORD kFullScreenFlags = SHFS_SHOWTASKBAR | SHFS_HIDETASKBAR | SHFS_SHOWSIPBUTTON |
                                   SHFS_HIDESIPBUTTON | SHFS_SHOWSTARTICON | SHFS_HIDESTARTICON;

// Show and hide of the same thing at once contradict each other.
bool Contradicts(DWORD state, DWORD show, DWORD hide) {
  return (state & show) && (state & hide);
}

// Show clears the flag and hide sets it; with neither bit the earlier wish stands. Both bits at
// once never get here, because SHFullScreen rejects that combination first.
void Apply(DWORD state, DWORD show, DWORD hide, bool* hidden) {
  if (state & show) *hidden = false;
  if (state & hide) *hidden = true;
}

}  // namespace

extern "C" BOOL SHSetNavBarText(HWND hwndRequester, LPCWSTR pszText) {
  if (!IsWindow(hwndRequester)) return Fail(ERROR_INVALID_WINDOW_HANDLE);
  if (!pszText) return Fail(ERROR_INVALID_PARAMETER);
  HWND taskbar = EnsureTaskbar();
  if (!taskbar) return FALSE;
  // The text is set before the requester is recorded, so a failed set leaves the previous
  // requester in place.
  if (!SetWindowTextW(taskbar, pszText)) return FALSE;
  // While this window or one it owns stays in front, the taskbar keeps this text instead of
  // following the front window's title.
  State().nav_text_requester = hwndRequester;
  RefreshTaskbar();
  return TRUE;
}

extern "C" BOOL SHFullScreen(HWND hwndRequester, DWORD dwState) {
  if (!IsWindow(hwndRequester)) return Fail(ERROR_INVALID_WINDOW_HANDLE);
  // Bits the shell does not know are left alone, as the handheld does.
  dwState &= kFullScreenFlags;
  if (Contradicts(dwState, SHFS_SHOWTASKBAR, SHFS_HIDETASKBAR) ||
      Contradicts(dwState, SHFS_SHOWSIPBUTTON, SHFS_HIDESIPBUTTON) ||
      Contradicts(dwState, SHFS_SHOWSTARTICON, SHFS_HIDESTARTICON))
    return Fail(ERROR_INVALID_PARAMETER);
  WindowWishes& wishes = WishesOf(hwndRequester);
  // Example: SHFS_HIDETASKBAR together with SHFS_SHOWSIPBUTTON sets hide_taskbar, clears
  // hide_sip_button and leaves hide_start_icon as it was.
  Apply(dwState, SHFS_SHOWTASKBAR, SHFS_HIDETASKBAR, &wishes.hide_taskbar);
  Apply(dwState, SHFS_SHOWSIPBUTTON, SHFS_HIDESIPBUTTON, &wishes.hide_sip_button);
  Apply(dwState, SHFS_SHOWSTARTICON, SHFS_HIDESTARTICON, &wishes.hide_start_icon);
  // The bars change at once, whether or not this window is in front.
  ApplyWishes(hwndRequester);
  return TRUE;
}

extern "C" BOOL SHDoneButton(HWND hwndRequester, DWORD dwState) {
  if (!IsWindow(hwndRequester)) return Fail(ERROR_INVALID_WINDOW_HANDLE);
  if (dwState != SHDB_SHOW && dwState != SHDB_HIDE) return Fail(ERROR_INVALID_PARAMETER);
  DWORD ex_style = static_cast<DWORD>(GetWindowLongW(hwndRequester, GWL_EXSTYLE));
  ex_style = dwState == SHDB_SHOW ? (ex_style | WS_EX_CAPTIONOKBTN) : (ex_style & ~WS_EX_CAPTIONOKBTN);
  // SetWindowLongW returns the previous value, which can be 0 on success; clearing the last error
  // first lets a zero return be told apart from a failure.
  SetLastError(ERROR_SUCCESS);
  if (!SetWindowLongW(hwndRequester, GWL_EXSTYLE, static_cast<LONG>(ex_style)) &&
      GetLastError() != ERROR_SUCCESS)
    return FALSE;
  // The Done button is read from the front window's extended style when the taskbar paints, so the
  // taskbar is made if needed and repainted; a missing taskbar does not fail the call.
  EnsureTaskbar();
  RefreshTaskbar();
  return TRUE;
}
