// "SYMBOLDRAW": the font editor's drawing grid, registered with the library so that the font
// editor's template (105) can hold it.
#pragma once

#include "ce/user.h"

namespace applet {

inline constexpr char16_t kSymbolDrawClass[] = u"SYMBOLDRAW";

LRESULT CALLBACK SymbolDrawProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace applet
