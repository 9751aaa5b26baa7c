#include "applet/symbol_draw.h"

namespace applet {

// The grid's drawing and editing arrive with the font editor; until then it is a plain window.
LRESULT CALLBACK SymbolDrawProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

}  // namespace applet
