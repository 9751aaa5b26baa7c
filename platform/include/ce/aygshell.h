// The handheld's shell: the taskbar with its navigation-bar title, Start icon, notification
// icons and Done button; dialog initialisation; menu bars; the input panel; special folders,
// shortcuts, image loaders and closing programs (ce/shellapi.h has the general part).
//
// Records that carry a size in their first field accept the handheld's size as well as this
// platform's own (SHMENUBARINFO 32, SIPINFO 48): on this platform handles and pointers are
// 64 bits wide and the records are laid out naturally, so callers written for the handheld
// may set the field either way.
#pragma once

#include "ce/types.h"
#include "ce/errors.h"
#include "ce/shellapi.h"
#include "ce/user_messages.h"

// The shell's window classes.
#define TASKBAR_CLASSW u"HHTaskBar"
#define MENUBAR_CLASSW u"MenuBar"
#define SIPPREF_CLASSW u"SIPPREF"
#define TTBUTTON_CLASSW u"TTButton"

// Screen layout of the shell's bars, in pixels.
#define SH_TASKBAR_HEIGHT 26
#define SH_MENUBAR_HEIGHT 26

// SHInitDialog
#define SHIDIM_FLAGS 0x0001
#define SHIDIF_DONEBUTTON 0x0001
#define SHIDIF_SIZEDLG 0x0002
#define SHIDIF_SIZEDLGFULLSCREEN 0x0004
#define SHIDIF_SIPDOWN 0x0008
#define SHIDIF_FULLSCREENNOMENUBAR 0x0010

typedef struct tagSHINITDLGINFO {
  DWORD dwMask;
  HWND hDlg;
  DWORD dwFlags;
} SHINITDLGINFO, *PSHINITDLGINFO;

// SHFullScreen: what the taskbar and the menu bar show while the window is in front.
#define SHFS_SHOWTASKBAR 0x0001
#define SHFS_HIDETASKBAR 0x0002
#define SHFS_SHOWSIPBUTTON 0x0004
#define SHFS_HIDESIPBUTTON 0x0008
#define SHFS_SHOWSTARTICON 0x0010
#define SHFS_HIDESTARTICON 0x0020

// SHDoneButton: the "ok" button in the taskbar, kept as WS_EX_CAPTIONOKBTN of the window.
// Without it the taskbar shows "X", unless the window's style asks for none.
#define SHDB_SHOW 0x0001
#define SHDB_HIDE 0x0002
#define WS_NONAVDONEBUTTON 0x00020000L  // the bit of WS_MINIMIZEBOX, which the handheld has no use for

// SHCreateMenuBar
#define SHCMBF_EMPTYBAR 0x0001
#define SHCMBF_HIDDEN 0x0002
#define SHCMBF_HIDESIPBUTTON 0x0004
#define SHCMBF_COLORBK 0x0008
#define SHCMBF_HMENU 0x0010

typedef struct tagSHMENUBARINFO {
  DWORD cbSize;
  HWND hwndParent;
  DWORD dwFlags;
  UINT nToolBarId;
  HINSTANCE hInstRes;
  int nBmpId;
  int cBmpImages;
  HWND hwndMB;
} SHMENUBARINFO, *PSHMENUBARINFO;

#define SHMENUBARINFO_HANDHELD_SIZE 32

// Messages of the menu bar. The menu bar also answers the toolbar's button messages
// TB_ENABLEBUTTON, TB_ISBUTTONENABLED, TB_SETSTATE, TB_GETSTATE, TB_DELETEBUTTON,
// TB_BUTTONCOUNT, TB_COMMANDTOINDEX and TB_BUTTONSTRUCTSIZE.
#define SHCMBM_SETSUBMENU (WM_USER + 400)  // wParam button command, lParam menu: old menu
#define SHCMBM_GETSUBMENU (WM_USER + 401)  // lParam button command: its drop-down menu
#define SHCMBM_GETMENU (WM_USER + 402)     // the whole menu the bar was made from

// The input panel.
#define SIPF_OFF 0x00000000
#define SIPF_ON 0x00000001
#define SIPF_DOCKED 0x00000002
#define SIPF_LOCKED 0x00000004

#define SPI_SETSIPINFO 224
#define SPI_GETSIPINFO 225

typedef struct tagSIPINFO {
  DWORD cbSize;
  DWORD fdwFlags;
  RECT rcVisibleDesktop;
  RECT rcSipRect;
  DWORD dwImDataSize;
  void* pvImData;
} SIPINFO, *PSIPINFO;

#define SIPINFO_HANDHELD_SIZE 48

// Callers pass any number here; a fixed type keeps every one of them a value the function can refuse.
typedef enum tagSIPSTATE : int {
  SIP_UP = 0,
  SIP_DOWN = 1,
  SIP_FORCEDOWN = 2,
  SIP_UNCHANGED = 3,
  SIP_INPUTDIALOG = 4,
} SIPSTATE;

extern "C" {

BOOL SHInitDialog(PSHINITDLGINFO pshidi);
BOOL SHInitExtraControls();
BOOL SHCreateMenuBar(SHMENUBARINFO* pmbi);
BOOL SHFullScreen(HWND hwndRequester, DWORD dwState);
BOOL SHDoneButton(HWND hwndRequester, DWORD dwState);
// Shows the text in the navigation bar, where the title of the window in front stands.
BOOL SHSetNavBarText(HWND hwndRequester, LPCWSTR pszText);

BOOL SipShowIM(DWORD dwFlag);
BOOL SipGetInfo(SIPINFO* pSipInfo);
BOOL SipSetInfo(SIPINFO* pSipInfo);
// uiAction SPI_GETSIPINFO or SPI_SETSIPINFO with a SIPINFO record at pvParam.
BOOL SHSipInfo(UINT uiAction, UINT uiParam, PVOID pvParam, UINT fWinIni);
BOOL SHSipPreference(HWND hwnd, SIPSTATE st);

// Asks running programs to close until dwMemSought bytes are free; on this device memory
// is never short, so nothing needs to close and the answer is TRUE.
BOOL SHCloseApps(DWORD dwMemSought);

// Image loaders, making bitmaps at the screen's depth: SHLoadDIBitmap reads BMP files (2-bit
// ones included); SHLoadImageFile (ordinal 75) reads every format of the image decompressor
// (PNG, JPEG, GIF, BMP, XBM) whatever the extension; SHLoadImageResource (ordinal 64) reads
// bitmap resources and data resources holding a picture. Data of no known format fails with
// ERROR_NOT_SUPPORTED, damaged data with ERROR_INVALID_DATA.
HBITMAP SHLoadDIBitmap(LPCWSTR szFileName);
HBITMAP SHLoadImageFile(LPCWSTR pszFileName);
HBITMAP SHLoadImageResource(HINSTANCE hinst, UINT uIdGif);

}  // extern "C"
