// Rectangles and points: the handheld's helpers, for the platform's own code as much as for
// programs. A rectangle holds its left and top edges and not its right and bottom ones; one
// whose right is not beyond its left, or whose bottom is not below its top, is empty.
#pragma once

#include "ce/types.h"

extern "C" {

BOOL SetRect(LPRECT lprc, int xLeft, int yTop, int xRight, int yBottom);
BOOL SetRectEmpty(LPRECT lprc);
BOOL CopyRect(LPRECT lprcDst, const RECT* lprcSrc);
BOOL InflateRect(LPRECT lprc, int dx, int dy);
BOOL OffsetRect(LPRECT lprc, int dx, int dy);
BOOL IsRectEmpty(const RECT* lprc);
BOOL EqualRect(const RECT* lprc1, const RECT* lprc2);
// The overlap; an empty rectangle (all zero) and FALSE where there is none.
BOOL IntersectRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2);
// The bounds of both, an empty one adding nothing; all zero and FALSE when both are empty.
BOOL UnionRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2);
BOOL PtInRect(const RECT* lprc, POINT pt);

}  // extern "C"
