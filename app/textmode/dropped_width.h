// Drop-down lists whose items are wider than the closed list open as wide as their widest item.
#pragma once

#include "ce/user.h"

namespace vostrel {

// The dropped width: the widest item's text in the list's font plus twice the edge width,
// minus the scroll bar's width (the screen's width less the scroll bar when the list cannot
// be measured).
void FitDroppedWidth(HWND list);

}  // namespace vostrel
