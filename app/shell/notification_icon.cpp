/*
 * Builds the shell record for the dialog's notification icon and handles taps on it. Each add or
 * remove sends a complete record with the same id, callback message and tip.
 */
#include "app/shell/notification_icon.h"

#include "ce/shellapi.h"
#include "ce/text.h"
#include "ce/user.h"

namespace vostrel {
namespace {

constexpr UINT kRecordFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
constexpr int kShowMaximized = 12;  // the platform's SW_MAXIMIZE
// The foreground call with the lowest bit of the handle set brings the owned windows too.
constexpr ULONG_PTR kWithOwnedWindows = 1;

}  // namespace

BOOL ChangeNotificationIcon(HWND dialog, HICON icon, IconOperation operation) {
  NOTIFYICONDATAW record{};
  // The handheld record size, not the size of the full structure.
  record.cbSize = NOTIFYICONDATAW_HANDHELD_SIZE;
  record.hWnd = dialog;
  record.uID = kNotificationIconId;
  record.uFlags = kRecordFlags;
  record.uCallbackMessage = kNotificationCallback;
  record.hIcon = icon;
  // At most capacity minus one characters are copied, and the zeroed record keeps the last slot a
  // terminator.
  wcsncpy(record.szTip, kNotificationTip, sizeof record.szTip / sizeof record.szTip[0] - 1);
  return Shell_NotifyIconW(static_cast<DWORD>(operation), &record);
}

void OnNotificationIconEvent(HWND dialog, HWND main_window, LPARAM mouse_message) {
  // All other mouse messages from the icon are ignored.
  if (mouse_message != WM_LBUTTONDOWN && mouse_message != WM_LBUTTONDBLCLK) return;
  ShowWindow(dialog, kShowMaximized);
  SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<ULONG_PTR>(main_window) | kWithOwnedWindows));
}

}  // namespace vostrel
