// Notification icons in the taskbar.
#include <algorithm>

#include "aygshell/shell_state.h"
#include "aygshell/taskbar.h"
#include "kernel/result.h"

using namespace ce;
using namespace ce::aygshell;

namespace {

// The tip buffer size in characters; at most one less is kept.
constexpr size_t kTipLength = 64;

// Accepts the full structure size and the handheld's shorter layout; any other cbSize is rejected.
bool IsKnownSize(DWORD size) {
  return size == sizeof(NOTIFYICONDATAW) || size == NOTIFYICONDATAW_HANDHELD_SIZE;
}

std::vector<NotifyIcon>::iterator FindIcon(HWND owner, UINT id) {
  auto& icons = State().icons;
  return std::find_if(icons.begin(), icons.end(),
                      [&](const NotifyIcon& icon) { return icon.owner == owner && icon.id == id; });
}

// Only fields whose NIF_ bits are set are copied, so NIM_MODIFY with NIF_TIP alone keeps the icon
// and callback. Example: a 64-character tip with no terminator keeps its first 63 characters.
void TakeFields(const NOTIFYICONDATAW& data, NotifyIcon* icon) {
  if (data.uFlags & NIF_MESSAGE) icon->callback_message = data.uCallbackMessage;
  if (data.uFlags & NIF_ICON) icon->icon = data.hIcon;
  if (data.uFlags & NIF_TIP) {
    size_t length = 0;
    while (length < kTipLength - 1 && data.szTip[length]) ++length;  // unterminated: cut
    icon->tip.assign(data.szTip, length);
  }
}

}  // namespace

extern "C" BOOL Shell_NotifyIconW(DWORD dwMessage, PNOTIFYICONDATAW lpData) {
  if (!lpData || !IsKnownSize(lpData->cbSize)) return Fail(ERROR_INVALID_PARAMETER);
  if (!IsWindow(lpData->hWnd)) return Fail(ERROR_INVALID_WINDOW_HANDLE);
  // This runs before the lookup because making a new taskbar clears State().icons, which would
  // leave the found iterator dangling.
  if (!EnsureTaskbar()) return FALSE;
  auto& icons = State().icons;
  // Icons are keyed by owner window and uID together, so the same uID under two windows gives two
  // icons.
  auto found = FindIcon(lpData->hWnd, lpData->uID);
  switch (dwMessage) {
    case NIM_ADD: {
      if (found != icons.end()) return Fail(ERROR_ALREADY_EXISTS);
      // An icon added without NIF_MESSAGE keeps callback_message at 0, and taps on it post
      // nothing.
      NotifyIcon icon;
      icon.owner = lpData->hWnd;
      icon.id = lpData->uID;
      TakeFields(*lpData, &icon);
      icons.push_back(std::move(icon));
      break;
    }
    case NIM_MODIFY:
      if (found == icons.end()) return Fail(ERROR_FILE_NOT_FOUND);
      TakeFields(*lpData, &*found);
      break;
    case NIM_DELETE:
      if (found == icons.end()) return Fail(ERROR_FILE_NOT_FOUND);
      icons.erase(found);
      break;
    default:
      return Fail(ERROR_INVALID_PARAMETER);
  }
  RefreshTaskbar();
  return TRUE;
}
