/*
 * RunStaticInitialisation loads cemapi.dll and looks up five messaging entry points into
 * g_messaging. It hands coredll.dll to LoadPrintEntryPoints and registers the two window messages
 * into globals. It can run again, because g_messaging is reset each time.
 */
#include "app/shell/static_init.h"

#include "app/printlink/print_entry_points.h"
#include "app/shell/program_state.h"
#include "ce/user.h"

namespace vostrel {
namespace {

FARPROC LookUp(HMODULE library, const char16_t* name) {
  // With no library, every lookup gives null instead of calling GetProcAddressW.
  return library ? GetProcAddressW(library, name) : nullptr;
}

void LoadMessagingEntryPoints() {
  // The reset comes first so that a later run keeps no pointers from an earlier load.
  g_messaging = MessagingEntryPoints{};
  g_messaging.library = LoadLibraryW(u"cemapi.dll");
  g_messaging.initialize = LookUp(g_messaging.library, u"MAPIInitialize");
  g_messaging.uninitialize = LookUp(g_messaging.library, u"MAPIUninitialize");
  g_messaging.logon = LookUp(g_messaging.library, u"MAPILogonEx");
  g_messaging.free_buffer = LookUp(g_messaging.library, u"MAPIFreeBuffer");
  g_messaging.free_rows = LookUp(g_messaging.library, u"FreeProws");
}

}  // namespace

void RunStaticInitialisation() {
  LoadMessagingEntryPoints();
  LoadPrintEntryPoints(GetModuleHandleW(u"coredll.dll"));
  g_taskbar_created_message = RegisterWindowMessageW(u"TaskbarCreated");
  g_printer_leave_now_message = RegisterWindowMessageW(u"PrinterLeaveNow");
}

}  // namespace vostrel
