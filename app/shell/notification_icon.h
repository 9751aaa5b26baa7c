// The main dialog's icon in the taskbar's notification area: added when the dialog starts
// and whenever the taskbar is made again, removed when the dialog goes; a tap on it brings
// the dialog back from minimized.
#pragma once

#include "ce/types.h"

namespace vostrel {

inline constexpr UINT kNotificationIconId = 1001;
inline constexpr UINT kNotificationCallback = 0x8064;  // WM_APP + 100
inline constexpr char16_t kNotificationTip[] = u"Waiting";

enum class IconOperation : DWORD { Add = 0, Remove = 2 };

// Hands the shell a fresh record for `dialog` with `icon`; gives the shell's result.
BOOL ChangeNotificationIcon(HWND dialog, HICON icon, IconOperation operation);

// The callback: a tap or double tap (lParam WM_LBUTTONDOWN or WM_LBUTTONDBLCLK) shows the
// dialog maximized and brings the application's window to the front with what it owns.
void OnNotificationIconEvent(HWND dialog, HWND main_window, LPARAM mouse_message);

}  // namespace vostrel
