// What another platform module may include from the window system: its exports.
#include "user/window.h"

bool FloorsPlatformSide(HWND hwnd) { return ce::user::FindWindowObject(hwnd) != nullptr; }
