// Where the stylus lands: the hit test a window answers (WM_NCHITTEST, lParam the screen
// point), and whether a press activates its window (WM_MOUSEACTIVATE, wParam the top-level
// window, lParam the hit test and the stylus message). A window that answers HTTRANSPARENT
// (a group box) lets the stylus through to the windows below it.
#pragma once

#include "ce/user.h"

#define WM_NCHITTEST 0x0084

#define HTTRANSPARENT (-1)
#define HTNOWHERE 0
#define HTCLIENT 1
#define HTBORDER 18

#define MA_ACTIVATE 1
#define MA_ACTIVATEANDEAT 2
#define MA_NOACTIVATE 3
#define MA_NOACTIVATEANDEAT 4
