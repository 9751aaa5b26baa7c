// Regions: areas of pixels made of rectangles. A DC draws only inside its clip region; a
// window's DC also only where its window is visible.
#pragma once

#include <vector>

#include "ce/gdi.h"

#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5

extern "C" {
int CombineRgn(HRGN hrgnDest, HRGN hrgnSrc1, HRGN hrgnSrc2, int fnCombineMode);
int GetRgnBox(HRGN hrgn, LPRECT lprc);
int OffsetRgn(HRGN hrgn, int nXOffset, int nYOffset);
BOOL PtInRegion(HRGN hrgn, int X, int Y);
BOOL EqualRgn(HRGN hSrcRgn1, HRGN hSrcRgn2);
}

namespace ce {

// For the window system: a DC drawing into the screen with its origin at `origin`, limited
// to the rectangles of `visible` (screen coordinates, not overlapping): the part of a window
// that no other window covers.
HDC CreateScreenDC(POINT origin, const std::vector<RECT>& visible);

}  // namespace ce
