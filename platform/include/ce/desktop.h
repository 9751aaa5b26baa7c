// What programs of the desktop use beyond the handheld's interface: the shell's execute call,
// the debugger's output, 8-bit message boxes and the current folder. On the desktop a file
// path is the host's own, written with "\" or "/" (a relative one is taken from the current
// folder); a desktop program's GetModuleFileNameW(NULL) is its host file.
#pragma once

#include "ce/types.h"
#include "ce/errors.h"

// ShellExecuteExW. The default action of a file is to run it: lpFile names the program as
// CreateProcessW takes it (on the desktop, by its host path) and lpParameters is its command
// line. No verb or "open" only (else ERROR_NO_ASSOCIATION); lpDirectory and nShow are not
// used. hInstApp is 33 on success; with SEE_MASK_NOCLOSEPROCESS hProcess is the process's
// handle, for the caller to wait on and close.
#define SEE_MASK_NOCLOSEPROCESS 0x00000040
#define ERROR_NO_ASSOCIATION 1155L

typedef struct _SHELLEXECUTEINFOW {
  DWORD cbSize;
  ULONG fMask;
  HWND hwnd;
  LPCWSTR lpVerb;
  LPCWSTR lpFile;
  LPCWSTR lpParameters;
  LPCWSTR lpDirectory;
  int nShow;
  HINSTANCE hInstApp;
  LPVOID lpIDList;
  LPCWSTR lpClass;
  HKEY hkeyClass;
  DWORD dwHotKey;
  HANDLE hIcon;
  HANDLE hProcess;
} SHELLEXECUTEINFOW, *LPSHELLEXECUTEINFOW;
typedef SHELLEXECUTEINFOW SHELLEXECUTEINFO;

// The size of SHELLEXECUTEINFOW in a 32-bit program, accepted as well as this platform's own.
#define SHELLEXECUTEINFOW_HANDHELD_SIZE 60

extern "C" {

BOOL ShellExecuteExW(LPSHELLEXECUTEINFOW lpExecInfo);

// The debugger's output is the process's stderr: the text as given (UTF-8; the 8-bit form in
// the system's ANSI code page), nothing added.
void OutputDebugStringW(LPCWSTR lpOutputString);
void OutputDebugStringA(LPCSTR lpOutputString);

// 8-bit texts in the system's ANSI code page; otherwise as MessageBoxW.
int MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);

// The process's current folder: on the desktop the host's, on the handheld (which has none)
// the root "\". Returns its length; a buffer too small gets nothing, and the result is the
// size needed with the terminating zero.
DWORD GetCurrentDirectoryW(DWORD nBufferLength, LPWSTR lpBuffer);

}  // extern "C"
