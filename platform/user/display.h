// The display and the input it gives, as the rest of the window system sees them.
#pragma once

#include "user/window.h"

namespace ce::user {

// Opens the display when one is wanted and there (see ce/user_display.h); once per process
// unless the display mode changes.
void OpenDisplayIfWanted();

// Key messages to the focus window (else the active window).
void PostKeyMessage(UINT vk, bool down);

// A character as the input panel gives it: WM_CHAR to the focus window (else the active
// window) once the program takes it, after the input before it.
void InjectCharacter(WCHAR character);

// A hardware key (0xC1-0xC4): WM_HOTKEY wherever on the device it is registered, else key
// messages (hotkey.cpp).
void HardwareKey(UINT vk, bool down);
// A window's hot keys go with it.
void ForgetWindowHotKeys(HWND hwnd);

// What a test starts from: no hot keys, the clipboard closed, no stylus down.
void ResetHotKeys();
void ResetClipboard();
void ResetInput();

}  // namespace ce::user
