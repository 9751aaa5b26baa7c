// What the application keeps program-wide for its whole run: the numbers of its two
// registered window messages, the messaging library's entry points, the translation code
// page. Written once while the program starts, before the main dialog exists.
#pragma once

#include "app/textmode/translation_code_page.h"  // g_translation_code_page
#include "ce/modules.h"
#include "ce/types.h"

namespace vostrel {

// "TaskbarCreated" and "PrinterLeaveNow"; 0 until registered.
extern UINT g_taskbar_created_message;
extern UINT g_printer_leave_now_message;

// cemapi.dll and its five entry points, each null when the library or the entry is missing.
struct MessagingEntryPoints {
  HMODULE library = nullptr;
  FARPROC initialize = nullptr;    // "MAPIInitialize"
  FARPROC uninitialize = nullptr;  // "MAPIUninitialize"
  FARPROC logon = nullptr;         // "MAPILogonEx"
  FARPROC free_buffer = nullptr;   // "MAPIFreeBuffer"
  FARPROC free_rows = nullptr;     // "FreeProws"
};
extern MessagingEntryPoints g_messaging;

}  // namespace vostrel
