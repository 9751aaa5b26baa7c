// Pens, brushes, shapes, icons and beeps.
#pragma once

#include "ce/gdi_types.h"

extern "C" {

// iStyle takes the PS_ styles of gdi_types.h, and color is a COLORREF as RGB builds it.
HPEN CreatePen(int iStyle, int cWidth, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* plpen);
HBRUSH CreateSolidBrush(COLORREF color);
// nIndex is one of the COLOR_ indexes of gdi_types.h; GetSysColor takes the same indexes.
HBRUSH GetSysColorBrush(int nIndex);
DWORD GetSysColor(int nIndex);

// The shapes take the corners of their bounding box.
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC hdc, int left, int top, int right, int bottom, int width, int height);
BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);
int FillRect(HDC hDC, const RECT* lprc, HBRUSH hbr);
BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT lppt);
BOOL LineTo(HDC hdc, int x, int y);
// cpt is the number of points apt holds.
BOOL Polyline(HDC hdc, const POINT* apt, int cpt);
BOOL Polygon(HDC hdc, const POINT* apt, int cpt);

// rop2 is one of the R2_ mix modes.
int SetROP2(HDC hdc, int rop2);
int GetROP2(HDC hdc);
COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF GetBkColor(HDC hdc);
// mode is TRANSPARENT or OPAQUE.
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);

// Icons.
HANDLE LoadImageW(HINSTANCE hInst, LPCWSTR name, UINT type, int cx, int cy, UINT fuLoad);
// lpIconName may be a numbered name such as IDI_APPLICATION.
HICON LoadIconW(HINSTANCE hInstance, LPCWSTR lpIconName);
// A bitmap resource at the screen's depth (the window system's library provides it).
HBITMAP LoadBitmapW(HINSTANCE hInstance, LPCWSTR lpBitmapName);
// diFlags combines DI_ flags, and DI_NORMAL draws mask and image together.
BOOL DrawIconEx(HDC hdc, int xLeft, int yTop, HICON hIcon, int cxWidth, int cyWidth,
                UINT istepIfAniCur, HBRUSH hbrFlickerFreeDraw, UINT diFlags);
BOOL DrawIcon(HDC hdc, int x, int y, HICON hIcon);
BOOL DestroyIcon(HICON hIcon);
BOOL GetIconInfo(HICON hIcon, PICONINFO piconinfo);

// uType is one of the MB_ values; these are the values RecordedBeeps lists.
BOOL MessageBeep(UINT uType);

}  // extern "C"
