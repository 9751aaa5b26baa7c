// The shell's windows hear of top-level windows through the registered message "SHELLHOOK":
// wParam the event, lParam the window. Message boxes show their own caption and are not told
// of. A window that its program brings forward (SetForegroundWindow) is told of as
// HSHELL_RUDEAPPACTIVATED, whether it was in front already or not.
#pragma once

#include "ce/user.h"

#define HSHELL_WINDOWACTIVATED 4
#define HSHELL_REDRAW 6
#define HSHELL_RUDEAPPACTIVATED 0x8004

#ifdef __cplusplus
extern "C" {
#endif

BOOL RegisterShellHookWindow(HWND hwnd);
BOOL DeregisterShellHookWindow(HWND hwnd);

#ifdef __cplusplus
}
#endif
