#include "app/shell/static_init.h"

#include "app/shell/program_state.h"
#include "ce/user.h"

namespace vostrel {
namespace {

DocumentEntryPointLookup g_document_lookup = nullptr;

FARPROC LookUp(HMODULE library, const char16_t* name) {
  return library ? GetProcAddressW(library, name) : nullptr;
}

void LoadMessagingEntryPoints() {
  g_messaging = MessagingEntryPoints{};
  g_messaging.library = LoadLibraryW(u"cemapi.dll");
  g_messaging.initialize = LookUp(g_messaging.library, u"MAPIInitialize");
  g_messaging.uninitialize = LookUp(g_messaging.library, u"MAPIUninitialize");
  g_messaging.logon = LookUp(g_messaging.library, u"MAPILogonEx");
  g_messaging.free_buffer = LookUp(g_messaging.library, u"MAPIFreeBuffer");
  g_messaging.free_rows = LookUp(g_messaging.library, u"FreeProws");
}

}  // namespace

void SetDocumentEntryPointLookup(DocumentEntryPointLookup lookup) { g_document_lookup = lookup; }

void RunStaticInitialisation() {
  LoadMessagingEntryPoints();
  HMODULE coredll = GetModuleHandleW(u"coredll.dll");
  if (g_document_lookup) g_document_lookup(coredll);
  g_taskbar_created_message = RegisterWindowMessageW(u"TaskbarCreated");
  g_printer_leave_now_message = RegisterWindowMessageW(u"PrinterLeaveNow");
}

}  // namespace vostrel
