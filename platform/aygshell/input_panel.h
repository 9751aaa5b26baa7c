// The input panel (the on-screen keyboard): 240 x 80 just above the menu bar when shown.
#pragma once

#include "ce/aygshell.h"

namespace ce::aygshell {

inline constexpr RECT kInputPanelRect{0, 214, 240, 294};

void RegisterSipPrefClass();

}  // namespace ce::aygshell
