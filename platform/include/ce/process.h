// Processes and threads.
//
// Programs. CreateProcessW(lpApplicationName, lpCommandLine, ...) looks a plain name such as
// "ctlpnl.exe" up in the device's \Windows folder (then its root; ".exe" is added to a name
// without one); a name with a backslash is a path in the device. The entries of \Windows are
// links the device made to our built programs (see kernel/program_links.h). A program that
// is not there fails with ERROR_FILE_NOT_FOUND. With no application name, the first word of
// the command line (quoted or not) names the program.
//
// Command line convention. As on the handheld, the command line a program receives holds the
// arguments only, never the program's own name. The started Linux process gets it as ONE
// argument, argv[1], in UTF-8 (an empty string when there is none); argv[0] is the program's
// file. A program reads it back with ce::ProcessCommandLine() below (several arguments, as
// when a program is started by hand from a shell, are joined with blanks). The child inherits
// CE_ROOT, so it joins the same device.
//
// Exit codes. A process started by this process (a child) reports the code it passed to
// exit() or ExitProcess (32 bits, kept in an exit record, see below), or the 8-bit status the
// host saw. Any process of the device (a non-child opened with OpenProcess) writes an exit
// record into the device's runtime folder when it ends through exit()/ExitProcess or is ended
// with TerminateProcess, so that every waiter reads its code. Limit: a process killed from
// outside the platform (a signal, a crash) leaves no record: a child then reports 128 + the
// signal number, a non-child ce::kUnknownExitCode.
//
// Pseudo handles, as on the handheld: GetCurrentThread() is 0x41 and GetCurrentProcess() 0x42;
// they need no closing and name the caller wherever a thread or process handle is taken.
//
// Priorities use the handheld's eight levels (THREAD_PRIORITY_TIME_CRITICAL 0 ... IDLE 7,
// NORMAL 3); CeSetThreadPriority uses its 256 levels, 248 + n being level n. A level is
// recorded per thread and applied to the Linux thread's nice value (relative to the nice value
// the process started with) as far as Linux allows; a refused raise is recorded all the same.
#pragma once

#include <string>

#include "ce/types.h"
#include "ce/errors.h"

#define STILL_ACTIVE 259

#define PROCESS_TERMINATE 0x0001
#define PROCESS_QUERY_INFORMATION 0x0400
#define PROCESS_ALL_ACCESS 0x001F0FFFL

#define CREATE_SUSPENDED 0x00000004
#define CREATE_NEW_CONSOLE 0x00000010
#define INHERIT_CALLER_PRIORITY 0x00020000

#define THREAD_PRIORITY_TIME_CRITICAL 0
#define THREAD_PRIORITY_HIGHEST 1
#define THREAD_PRIORITY_ABOVE_NORMAL 2
#define THREAD_PRIORITY_NORMAL 3
#define THREAD_PRIORITY_BELOW_NORMAL 4
#define THREAD_PRIORITY_LOWEST 5
#define THREAD_PRIORITY_ABOVE_IDLE 6
#define THREAD_PRIORITY_IDLE 7
#define THREAD_PRIORITY_ERROR_RETURN 0x7FFFFFFF

typedef struct _PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
} PROCESS_INFORMATION, *LPPROCESS_INFORMATION;

// Accepted and ignored (the handheld takes none).
typedef struct _STARTUPINFOW {
  DWORD cb;
  LPWSTR lpReserved;
  LPWSTR lpDesktop;
  LPWSTR lpTitle;
  DWORD dwX;
  DWORD dwY;
  DWORD dwXSize;
  DWORD dwYSize;
  DWORD dwXCountChars;
  DWORD dwYCountChars;
  DWORD dwFillAttribute;
  DWORD dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  LPBYTE lpReserved2;
  HANDLE hStdInput;
  HANDLE hStdOutput;
  HANDLE hStdError;
} STARTUPINFOW, *LPSTARTUPINFOW;

extern "C" {

BOOL CreateProcessW(LPCWSTR lpApplicationName, LPCWSTR lpCommandLine,
                    LPSECURITY_ATTRIBUTES lpProcessAttributes, LPSECURITY_ATTRIBUTES lpThreadAttributes,
                    BOOL bInheritHandles, DWORD dwCreationFlags, LPVOID lpEnvironment,
                    LPCWSTR lpCurrentDirectory, LPSTARTUPINFOW lpStartupInfo,
                    LPPROCESS_INFORMATION lpProcessInformation);
// Any process of the host can be opened and waited on; an unknown identifier fails with
// ERROR_INVALID_PARAMETER.
HANDLE OpenProcess(DWORD dwDesiredAccess, BOOL bInheritHandle, DWORD dwProcessId);
BOOL GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode);
// Records uExitCode as the process's exit code, then ends it at once.
BOOL TerminateProcess(HANDLE hProcess, UINT uExitCode);
void ExitProcess(UINT uExitCode);

HANDLE GetCurrentProcess();
HANDLE GetCurrentThread();
DWORD GetCurrentProcessId();
DWORD GetCurrentThreadId();

int GetThreadPriority(HANDLE hThread);
BOOL SetThreadPriority(HANDLE hThread, int nPriority);
int CeGetThreadPriority(HANDLE hThread);
BOOL CeSetThreadPriority(HANDLE hThread, int nPriority);

}  // extern "C"

namespace ce {

// The exit code of a process that ended without telling how (see above).
constexpr DWORD kUnknownExitCode = 0xFFFFFFFFu;

// The command line this program was started with, without the program's name.
std::u16string ProcessCommandLine();
std::u16string ProcessCommandLine(int argc, const char* const* argv);

}  // namespace ce
