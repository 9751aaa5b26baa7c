// The shell's general services: notification icons in the taskbar, special folders and
// shortcut files.
//
// Records that carry a size in their first field accept the handheld's size as well as this
// platform's own: NOTIFYICONDATAW 152. On this platform the record is laid out naturally
// (handles and pointers are 64 bits wide), so callers written for the handheld may set the
// field either way.
#pragma once

#include "ce/types.h"
#include "ce/errors.h"

// Shell_NotifyIconW operations.
#define NIM_ADD 0x00000000
#define NIM_MODIFY 0x00000001
#define NIM_DELETE 0x00000002

// Which fields of NOTIFYICONDATAW are valid.
#define NIF_MESSAGE 0x00000001
#define NIF_ICON 0x00000002
#define NIF_TIP 0x00000004

typedef struct _NOTIFYICONDATAW {
  DWORD cbSize;
  HWND hWnd;
  UINT uID;
  UINT uFlags;
  UINT uCallbackMessage;
  HICON hIcon;
  WCHAR szTip[64];
} NOTIFYICONDATAW, *PNOTIFYICONDATAW;
typedef NOTIFYICONDATAW NOTIFYICONDATA;

// The handheld's size of NOTIFYICONDATAW.
#define NOTIFYICONDATAW_HANDHELD_SIZE 152

// Special folders.
#define CSIDL_DESKTOP 0x0000
#define CSIDL_PROGRAMS 0x0002
#define CSIDL_PERSONAL 0x0005
#define CSIDL_FAVORITES 0x0006
#define CSIDL_STARTUP 0x0007
#define CSIDL_RECENT 0x0008
#define CSIDL_STARTMENU 0x000B
#define CSIDL_MYMUSIC 0x000D
#define CSIDL_MYVIDEO 0x000E
#define CSIDL_DESKTOPDIRECTORY 0x0010
#define CSIDL_FONTS 0x0014
#define CSIDL_APPDATA 0x001A
#define CSIDL_WINDOWS 0x0024
#define CSIDL_PROGRAM_FILES 0x0026
#define CSIDL_MYPICTURES 0x0027

extern "C" {

BOOL Shell_NotifyIconW(DWORD dwMessage, PNOTIFYICONDATAW lpData);

// Copies the folder's path (at most MAX_PATH characters with the terminating zero) into
// lpszPath. A folder that does not exist is made when fCreate is true, else the call fails
// with ERROR_PATH_NOT_FOUND.
BOOL SHGetSpecialFolderPath(HWND hwndOwner, LPWSTR lpszPath, int nFolder, BOOL fCreate);

// Shortcut files hold 8-bit text in the system's ANSI code page: the number of characters
// that follow, "#", and the target command line, e.g. 19#\Windows\ctlpnl.exe or
// 21#"\Windows\a b.exe" /x. SHCreateShortcut writes the target as given (quote a program
// whose name has blanks); it fails (ERROR_FILE_EXISTS) when the file is there already.
// SHGetShortcutTarget reads the target back into a buffer of cbMax characters; a file that is
// not a shortcut is refused with ERROR_INVALID_DATA.
DWORD SHCreateShortcut(LPWSTR szShortcut, LPWSTR szTarget);
BOOL SHGetShortcutTarget(LPCWSTR szShortcut, LPWSTR szTarget, int cbMax);

}  // extern "C"
