// Modules: the program itself, the platform's built-in libraries and shared objects loaded by
// name, with their exported procedures.
#pragma once

#include "ce/types.h"
#include "ce/errors.h"

// A procedure of unknown type, cast to its real type before the call. Written with no result,
// the one function type that casts to any other without a compiler warning.
typedef void(WINAPI* FARPROC)();

// Reasons a library's entry point is called with.
#define DLL_PROCESS_DETACH 0
#define DLL_PROCESS_ATTACH 1
#define DLL_THREAD_ATTACH 2
#define DLL_THREAD_DETACH 3

// The entry point a shared object may export under the name "DllMain".
typedef BOOL(WINAPI* PDLL_ENTRY_POINT)(HANDLE hinstDLL, DWORD dwReason, LPVOID lpvReserved);

extern "C" {
HMODULE GetModuleHandleW(LPCWSTR lpModuleName);
HMODULE LoadLibraryW(LPCWSTR lpLibFileName);
BOOL FreeLibrary(HMODULE hLibModule);
// lpProcName is a name, or an ordinal given as a number below 0x10000 (MAKEINTRESOURCE).
FARPROC GetProcAddressW(HMODULE hModule, LPCWSTR lpProcName);
DWORD GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize);
BOOL DisableThreadLibraryCalls(HMODULE hLibModule);
}
