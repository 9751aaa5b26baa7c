// System services: time, local memory, memory status, version and platform information,
// system messages, and the kernel's I/O control.
//
// Time. GetTickCount counts milliseconds (wrapping after 49.7 days). Under the test clock
// (kernel/clock.h) it counts virtual milliseconds that Sleep and timed-out waits advance.
//
// Version and platform. By default the device reports Windows CE (platform 3) version 3.0
// build 11171, platform type "PocketPC" and OEM information "Emulated Handheld". Each can be set
// per device with ce::Device::SetSetting: "PlatformId", "OsMajor", "OsMinor", "OsBuild",
// "CsdVersion", "PlatformType", "OemInfo".
//
// Restart. KernelIoControl(IOCTL_HAL_REBOOT) restarts the DEVICE, never the host: the
// device's programs other than the caller are asked to close, then the Startup folder
// (\Windows\StartUp) runs again (see kernel/restart.h).
#pragma once

#include <cstdarg>

#include "ce/types.h"
#include "ce/errors.h"

// LocalAlloc flags. Blocks never move unless LocalReAlloc is given LMEM_MOVEABLE.
#define LMEM_FIXED 0x0000
#define LMEM_MOVEABLE 0x0002
#define LMEM_ZEROINIT 0x0040
#define LMEM_MODIFY 0x0080
#define LPTR (LMEM_FIXED | LMEM_ZEROINIT)
#define LHND (LMEM_MOVEABLE | LMEM_ZEROINIT)
#define NONZEROLHND LMEM_MOVEABLE
#define NONZEROLPTR LMEM_FIXED

// The handheld's 32-byte record: every field is 32 bits, sizes in bytes (clamped to 4 GB).
typedef struct _MEMORYSTATUS {
  DWORD dwLength;
  DWORD dwMemoryLoad;
  DWORD dwTotalPhys;
  DWORD dwAvailPhys;
  DWORD dwTotalPageFile;
  DWORD dwAvailPageFile;
  DWORD dwTotalVirtual;
  DWORD dwAvailVirtual;
} MEMORYSTATUS, *LPMEMORYSTATUS;

#define VER_PLATFORM_WIN32s 0
#define VER_PLATFORM_WIN32_WINDOWS 1
#define VER_PLATFORM_WIN32_NT 2
#define VER_PLATFORM_WIN32_CE 3

typedef struct _OSVERSIONINFOW {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  WCHAR szCSDVersion[128];
} OSVERSIONINFOW, *LPOSVERSIONINFOW, OSVERSIONINFO, *LPOSVERSIONINFO;

// SystemParametersInfoW requests of the platform. For the two texts, uiParam is the size of
// the caller's buffer in bytes, as the handheld's callers pass it (sizeof of a WCHAR array);
// a text that does not fit with its terminating zero fails with ERROR_INSUFFICIENT_BUFFER.
#define SPI_GETPLATFORMTYPE 257
#define SPI_GETOEMINFO 258

#define FORMAT_MESSAGE_ALLOCATE_BUFFER 0x00000100
#define FORMAT_MESSAGE_IGNORE_INSERTS 0x00000200
#define FORMAT_MESSAGE_FROM_STRING 0x00000400
#define FORMAT_MESSAGE_FROM_HMODULE 0x00000800
#define FORMAT_MESSAGE_FROM_SYSTEM 0x00001000
#define FORMAT_MESSAGE_ARGUMENT_ARRAY 0x00002000
#define FORMAT_MESSAGE_MAX_WIDTH_MASK 0x000000FF

#define LANG_NEUTRAL 0x00
#define LANG_ENGLISH 0x09
#define SUBLANG_NEUTRAL 0x00
#define SUBLANG_DEFAULT 0x01
#define SUBLANG_SYS_DEFAULT 0x02
#define MAKELANGID(p, s) ((((WORD)(s)) << 10) | (WORD)(p))
#define PRIMARYLANGID(lgid) ((WORD)(lgid) & 0x3ff)

// The kernel I/O control codes the platform answers.
#define IOCTL_HAL_REBOOT 0x0101003C

extern "C" {

DWORD GetTickCount();
void Sleep(DWORD dwMilliseconds);
void GetSystemTime(LPSYSTEMTIME lpSystemTime);
void GetLocalTime(LPSYSTEMTIME lpSystemTime);
BOOL SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, LPFILETIME lpFileTime);
BOOL FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime);

HLOCAL LocalAlloc(UINT uFlags, UINT uBytes);
// NULL on success; the handle itself when it is not a live block (ERROR_INVALID_HANDLE).
HLOCAL LocalFree(HLOCAL hMem);
HLOCAL LocalReAlloc(HLOCAL hMem, UINT uBytes, UINT uFlags);
UINT LocalSize(HLOCAL hMem);

void GlobalMemoryStatus(LPMEMORYSTATUS lpBuffer);

BOOL GetVersionExW(LPOSVERSIONINFOW lpVersionInformation);
BOOL SystemParametersInfoW(UINT uiAction, UINT uiParam, PVOID pvParam, UINT fWinIni);

// Messages come from the system's message table (FORMAT_MESSAGE_FROM_SYSTEM; an unknown id
// fails with ERROR_MR_MID_NOT_FOUND) or from lpSource (FORMAT_MESSAGE_FROM_STRING). Inserts
// %1 to %99 take an optional printf-style !format! (default !s!, a wide string); they are
// read from Arguments as a va_list, or as an array of DWORD_PTR values with
// FORMAT_MESSAGE_ARGUMENT_ARRAY. Escapes: %0 ends the message without a line break, %n a
// line break, %% %. %! %space a literal, %t a tab, %r a carriage return.
DWORD FormatMessageW(DWORD dwFlags, LPCVOID lpSource, DWORD dwMessageId, DWORD dwLanguageId,
                     LPWSTR lpBuffer, DWORD nSize, va_list* Arguments);

BOOL KernelIoControl(DWORD dwIoControlCode, LPVOID lpInBuf, DWORD nInBufSize, LPVOID lpOutBuf,
                     DWORD nOutBufSize, LPDWORD lpBytesReturned);

}  // extern "C"
