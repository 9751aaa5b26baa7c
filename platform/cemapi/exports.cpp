// "cemapi.dll": the five entry points the system looks up by name. A session lists the
// device's mailboxes as they are when it logs on.
#include <atomic>

#include "cemapi/entry_points.h"
#include "cemapi/mapi_memory.h"
#include "cemapi/mapi_objects.h"
#include "kernel/builtin_modules.h"

namespace {

// Counts MAPIInitialize calls not yet matched by MAPIUninitialize; MAPILogonEx only needs it to be
// above zero.
std::atomic<int> g_initializations{0};

}  // namespace

extern "C" HRESULT MAPIInitialize(LPVOID) {
  ++g_initializations;
  return S_OK;
}

extern "C" void MAPIUninitialize() {
  int count = g_initializations.load();
  // Decrements only while the count is positive, so extra uninitialize calls leave it at zero.
  // When the exchange fails, compare_exchange_weak reloads count and the loop tries again.
  while (count > 0 && !g_initializations.compare_exchange_weak(count, count - 1)) {
  }
}

extern "C" HRESULT MAPILogonEx(ULONG_PTR, LPWSTR, LPWSTR, FLAGS, LPMAPISESSION* lppSession) {
  if (!lppSession) return MAPI_E_INVALID_PARAMETER;
  *lppSession = nullptr;
  // *lppSession was cleared above, so a logon refused here still leaves the caller holding null.
  if (g_initializations.load() == 0) return MAPI_E_NOT_INITIALIZED;
  *lppSession = new ce::mapi::Session(ce::mapi::ListMailboxes(ce::Device::Current()));
  return S_OK;
}

namespace {

template <class F>
void* Address(F* function) {
  return reinterpret_cast<void*>(function);
}

// Runs during this file's static initialization, registering the five functions under "cemapi.dll"
// before any program looks them up.
const bool kMessagingExports = [] {
  ce::AddBuiltinExports(u"cemapi.dll", {
                                           {"MAPIInitialize", 0, Address(&MAPIInitialize)},
                                           {"MAPIUninitialize", 0, Address(&MAPIUninitialize)},
                                           {"MAPILogonEx", 0, Address(&MAPILogonEx)},
                                           {"MAPIFreeBuffer", 0, Address(&MAPIFreeBuffer)},
                                           {"FreeProws", 0, Address(&FreeProws)},
                                       });
  return true;
}();

}  // namespace
