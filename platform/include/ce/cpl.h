// Control-panel applets: a library exporting CPlApplet, which the control panel (ctlpnl.exe)
// calls with these messages.
#pragma once

#include "ce/types.h"

#define CPL_INIT 1
#define CPL_GETCOUNT 2
#define CPL_INQUIRE 3
#define CPL_SELECT 4
#define CPL_DBLCLK 5
#define CPL_STOP 6
#define CPL_EXIT 7
#define CPL_NEWINQUIRE 8
// The applet's identifier name into lParam2 (32 characters).
#define CPL_IDNAME 100

typedef LONG(WINAPI* APPLET_PROC)(HWND hwndCpl, UINT msg, LPARAM lParam1, LPARAM lParam2);

// What CPL_NEWINQUIRE fills. On the handheld the record is 468 bytes (its dwSize); here handles
// are pointer-sized, so the record is larger and dwSize still says 468.
typedef struct tagNEWCPLINFOW {
  DWORD dwSize;
  DWORD dwFlags;
  DWORD dwHelpContext;
  LONG_PTR lData;
  HICON hIcon;
  WCHAR szName[32];
  WCHAR szInfo[64];
  WCHAR szHelpFile[128];
} NEWCPLINFOW, *LPNEWCPLINFOW;

#define NEWCPLINFOW_HANDHELD_SIZE 468
