// Hot keys, device-wide: a key combination registered by a window of one process cannot be
// registered by any other window (ERROR_HOTKEY_ALREADY_REGISTERED) until it is unregistered,
// the window is destroyed or the process ends. The hardware keys arrive as WM_HOTKEY with
// wParam the identifier and lParam MAKELONG(modifiers, virtual key), in whichever process of
// the device holds them.
#pragma once

#include "ce/types.h"

#define MOD_ALT 0x0001
#define MOD_CONTROL 0x0002
#define MOD_SHIFT 0x0004
#define MOD_WIN 0x0008
#define MOD_KEYUP 0x1000

extern "C" {

BOOL RegisterHotKey(HWND hWnd, int id, UINT fsModifiers, UINT vk);
BOOL UnregisterHotKey(HWND hWnd, int id);

}  // extern "C"
