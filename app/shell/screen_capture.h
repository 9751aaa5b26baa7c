// The capture itself: the main dialog's answer to its hot key. The whole screen but its
// bottom row goes to the clipboard as a packed device-independent bitmap (CF_DIB) at the
// screen's own depth, and the device beeps.
#pragma once

#include "ce/types.h"

namespace vostrel {

// `hot_key` is the main dialog's chosen key. Gives 0 when the key was the capture key and
// the screen was captured (even when the clipboard could not be opened), 1 otherwise.
LRESULT CaptureScreen(HWND main_dialog, int hot_key, WPARAM id, LPARAM flags);

}  // namespace vostrel
