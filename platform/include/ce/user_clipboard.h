// The clipboard, device-wide: one clipboard shared by every process of the device.
//
// Ownership follows the handheld's rules:
// - A block handed to SetClipboardData belongs to the clipboard from then on: the caller
//   must not free it or write to it any more (the clipboard frees it when it is emptied).
//   A bitmap handed in as CF_BITMAP belongs to the clipboard too; it is kept as a packed
//   device-independent bitmap and deleted.
// - What GetClipboardData gives belongs to the clipboard and stays valid until the
//   clipboard is emptied or closed by this process; copy what you need before
//   CloseClipboard. For CF_BITMAP it is a bitmap made from the stored picture.
// - Only one window of the device has the clipboard open at a time; OpenClipboard fails
//   with ERROR_ACCESS_DENIED while another process holds it.
// Memory blocks are those of LocalAlloc (fixed memory: the handle is the pointer).
// Formats are kept as they were given, in the order given; nothing is converted.
#pragma once

#include "ce/types.h"

#define CF_TEXT 1
#define CF_BITMAP 2
#define CF_METAFILEPICT 3
#define CF_SYLK 4
#define CF_DIF 5
#define CF_TIFF 6
#define CF_OEMTEXT 7
#define CF_DIB 8
#define CF_PALETTE 9
#define CF_PENDATA 10
#define CF_RIFF 11
#define CF_WAVE 12
#define CF_UNICODETEXT 13

#define LMEM_FIXED 0x0000
#define LMEM_MOVEABLE 0x0002
#define LMEM_ZEROINIT 0x0040
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)
#define LHND (LMEM_MOVEABLE | LMEM_ZEROINIT)

#define ERROR_CLIPBOARD_NOT_OPEN 1418L

extern "C" {

BOOL OpenClipboard(HWND hWndNewOwner);
BOOL CloseClipboard();
BOOL EmptyClipboard();
HANDLE SetClipboardData(UINT uFormat, HANDLE hMem);
HANDLE GetClipboardData(UINT uFormat);
BOOL IsClipboardFormatAvailable(UINT format);
UINT EnumClipboardFormats(UINT format);
int CountClipboardFormats();
HWND GetClipboardOwner();
HWND GetOpenClipboardWindow();
UINT RegisterClipboardFormatW(LPCWSTR lpszFormat);

// Local memory.
HLOCAL LocalAlloc(UINT uFlags, UINT uBytes);
HLOCAL LocalFree(HLOCAL hMem);
UINT LocalSize(HLOCAL hMem);
HLOCAL LocalReAlloc(HLOCAL hMem, UINT uBytes, UINT uFlags);

}  // extern "C"
