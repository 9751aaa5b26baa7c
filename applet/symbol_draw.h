// "SYMBOLDRAW": the font editor's drawing grid. Each stylus tap toggles one cell; the grid
// keeps a saved copy against which changes are measured, packs itself into glyph bytes and
// back, and makes a 1-bit preview. After every change it sends its parent WM_NOTIFY (its id
// as wParam, code 0) before the message that changed it returns.
//
// The grid is process-wide state, as everything in the applet: one such control at a time.
#pragma once

#include "ce/user.h"

namespace applet {

inline constexpr char16_t kSymbolDrawClass[] = u"SYMBOLDRAW";

// lParam: width in the low word, height in the high word; all cells clear, saved copy equal.
inline constexpr UINT SDM_SETSIZE = WM_USER + 100;
// wParam: bytes per row in the low word, a nonzero high word inverts; lParam: the bytes.
inline constexpr UINT SDM_GETBITS = WM_USER + 101;
inline constexpr UINT SDM_SETBITS = WM_USER + 102;
// Replies a new top-down 1-bit bitmap of the grid (clear cells black), or none.
inline constexpr UINT SDM_MAKEPREVIEW = WM_USER + 103;
inline constexpr UINT SDM_CLEAR = WM_USER + 104;
inline constexpr UINT SDM_FILL = WM_USER + 105;
inline constexpr UINT SDM_REVERT = WM_USER + 106;
inline constexpr UINT SDM_STORE = WM_USER + 107;
inline constexpr UINT SDM_INVERT = WM_USER + 108;
inline constexpr UINT SDM_BOX = WM_USER + 109;
inline constexpr UINT SDM_ISCHANGED = WM_USER + 110;

LRESULT CALLBACK SymbolDrawProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace applet
