// Events and waits.
//
// Events are manual-reset or auto-reset. A named event is one object for every process of the
// device: a second CreateEventW with the same name (names are case-sensitive, at most MAX_PATH
// characters) gives a handle to the same event, keeps its type and state, and sets the last
// error to ERROR_ALREADY_EXISTS; a new event sets it to ERROR_SUCCESS.
//
// Waits are wait-any only (as on the handheld): WaitForMultipleObjects returns
// WAIT_OBJECT_0 + the lowest index of the signalled objects and takes only that one (an
// auto-reset event it picks is reset, the others are left alone). Events, process handles
// (signalled when the process has ended) and thread handles can be waited on. Waiting on
// GetCurrentThread() or GetCurrentProcess() lasts until the time-out, as a thread cannot see
// itself end. Closing: CloseHandle.
#pragma once

#include "ce/types.h"
#include "ce/errors.h"

#define INFINITE 0xFFFFFFFFu
#define WAIT_OBJECT_0 0x00000000L
#define WAIT_ABANDONED 0x00000080L
#define WAIT_ABANDONED_0 0x00000080L
#define WAIT_FAILED 0xFFFFFFFFu
#define MAXIMUM_WAIT_OBJECTS 64

// EventModify's functions.
#define EVENT_PULSE 1
#define EVENT_RESET 2
#define EVENT_SET 3

#define SYNCHRONIZE 0x00100000L
#define EVENT_MODIFY_STATE 0x0002
#define EVENT_ALL_ACCESS 0x001F0003L

extern "C" {

HANDLE CreateEventW(LPSECURITY_ATTRIBUTES lpEventAttributes, BOOL bManualReset, BOOL bInitialState,
                    LPCWSTR lpName);
// Opens an existing named event; ERROR_FILE_NOT_FOUND when no process holds one of that name.
HANDLE OpenEventW(DWORD dwDesiredAccess, BOOL bInheritHandle, LPCWSTR lpName);

// dwFunc: EVENT_SET, EVENT_RESET or EVENT_PULSE.
BOOL EventModify(HANDLE hEvent, DWORD dwFunc);
BOOL SetEvent(HANDLE hEvent);
BOOL ResetEvent(HANDLE hEvent);
// Releases the threads waiting at this moment (one for an auto-reset event) and leaves the
// event not signalled. As on every system that has it, a waiter that is just about to wait
// may miss a pulse: code that must not lose a signal uses SetEvent.
BOOL PulseEvent(HANDLE hEvent);

DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds);
// bWaitAll must be FALSE; nCount from 1 to MAXIMUM_WAIT_OBJECTS.
DWORD WaitForMultipleObjects(DWORD nCount, CONST HANDLE* lpHandles, BOOL bWaitAll,
                             DWORD dwMilliseconds);

}  // extern "C"
