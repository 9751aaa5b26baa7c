// The rectangle helpers. Null pointers fail; a result that would be empty is all zero.
#include <algorithm>

#include "ce/rects.h"

// Nothing is checked: left may exceed right, and such a rectangle is simply empty to IsRectEmpty.
extern "C" BOOL SetRect(LPRECT lprc, int xLeft, int yTop, int xRight, int yBottom) {
  if (!lprc) return FALSE;
  *lprc = RECT{xLeft, yTop, xRight, yBottom};
  return TRUE;
}

extern "C" BOOL SetRectEmpty(LPRECT lprc) { return SetRect(lprc, 0, 0, 0, 0); }

extern "C" BOOL CopyRect(LPRECT lprcDst, const RECT* lprcSrc) {
  if (!lprcDst || !lprcSrc) return FALSE;
  *lprcDst = *lprcSrc;
  return TRUE;
}

// Negative amounts shrink: {10,10,20,20} with dx -6 becomes left 16, right 14, which IsRectEmpty
// then treats as empty.
extern "C" BOOL InflateRect(LPRECT lprc, int dx, int dy) {
  if (!lprc) return FALSE;
  lprc->left -= dx, lprc->right += dx, lprc->top -= dy, lprc->bottom += dy;
  return TRUE;
}

extern "C" BOOL OffsetRect(LPRECT lprc, int dx, int dy) {
  if (!lprc) return FALSE;
  lprc->left += dx, lprc->right += dx, lprc->top += dy, lprc->bottom += dy;
  return TRUE;
}

extern "C" BOOL IsRectEmpty(const RECT* lprc) {
  // A null pointer counts as empty, as does zero or negative width or height.
  return !lprc || lprc->right <= lprc->left || lprc->bottom <= lprc->top;
}

extern "C" BOOL EqualRect(const RECT* lprc1, const RECT* lprc2) {
  if (!lprc1 || !lprc2) return FALSE;
  // Fields are compared exactly, so two different empty rectangles are unequal.
  return lprc1->left == lprc2->left && lprc1->top == lprc2->top && lprc1->right == lprc2->right &&
         lprc1->bottom == lprc2->bottom;
}

// {0,0,10,10} and {5,5,20,20} give {5,5,10,10}. Rectangles that only share an edge, such as
// {0,0,10,10} and {10,0,20,10}, give all zeros and FALSE.
extern "C" BOOL IntersectRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2) {
  if (!lprcDst || !lprcSrc1 || !lprcSrc2) return FALSE;
  RECT overlap{std::max(lprcSrc1->left, lprcSrc2->left), std::max(lprcSrc1->top, lprcSrc2->top),
               std::min(lprcSrc1->right, lprcSrc2->right), std::min(lprcSrc1->bottom, lprcSrc2->bottom)};
  if (IsRectEmpty(lprcSrc1) || IsRectEmpty(lprcSrc2) || IsRectEmpty(&overlap)) {
    SetRectEmpty(lprcDst);
    return FALSE;
  }
  *lprcDst = overlap;
  return TRUE;
}

extern "C" BOOL UnionRect(LPRECT lprcDst, const RECT* lprcSrc1, const RECT* lprcSrc2) {
  if (!lprcDst || !lprcSrc1 || !lprcSrc2) return FALSE;
  const bool first_empty = IsRectEmpty(lprcSrc1), second_empty = IsRectEmpty(lprcSrc2);
  if (first_empty && second_empty) {
    SetRectEmpty(lprcDst);
    return FALSE;
  }
  // An empty input is ignored instead of stretching the union toward it: {0,0,0,0} with {5,5,8,8}
  // gives {5,5,8,8}.
  if (first_empty || second_empty) {
    *lprcDst = first_empty ? *lprcSrc2 : *lprcSrc1;
    return TRUE;
  }
  *lprcDst = RECT{std::min(lprcSrc1->left, lprcSrc2->left), std::min(lprcSrc1->top, lprcSrc2->top),
                  std::max(lprcSrc1->right, lprcSrc2->right), std::max(lprcSrc1->bottom, lprcSrc2->bottom)};
  return TRUE;
}

extern "C" BOOL PtInRect(const RECT* lprc, POINT pt) {
  // The right and bottom edges lie outside, matching IsRectEmpty's half-open rectangles.
  return lprc && pt.x >= lprc->left && pt.x < lprc->right && pt.y >= lprc->top && pt.y < lprc->bottom;
}
