// COM on a thread: CoInitializeEx/CoUninitialize keep a count per thread; CoCreateInstance
// finds the class's module, loads it and asks its DllGetClassObject for a class factory.
#include <vector>

#include "ce/modules.h"
#include "ce/objbase.h"
#include "kernel/builtin_modules.h"
#include "mlang/com_classes.h"

namespace {

// Per-thread COM state: how many times COM was initialized, the apartment model fixed by the first
// successful CoInitializeEx, and the server modules loaded since then.
struct ThreadCom {
  int initializations = 0;
  DWORD model = COINIT_MULTITHREADED;
  // The servers loaded on this thread stay loaded until COM ends on it.
  std::vector<HMODULE> servers;
};

thread_local ThreadCom t_com;

// Called when the count drops to zero; it releases the one reference that LoadServer keeps for
// each module.
void UnloadServers() {
  for (HMODULE module : t_com.servers) FreeLibrary(module);
  t_com.servers.clear();
}

// Each LoadLibraryW call adds a module reference. A repeated load gives the new reference back, so
// the list holds each module once and UnloadServers frees it once.
HMODULE LoadServer(const std::u16string& module_name) {
  HMODULE module = LoadLibraryW(module_name.c_str());
  if (!module) return nullptr;
  for (HMODULE loaded : t_com.servers) {
    if (loaded == module) {
      FreeLibrary(module);  // one reference per thread is enough
      return module;
    }
  }
  t_com.servers.push_back(module);
  return module;
}

}  // namespace

extern "C" HRESULT CoInitializeEx(LPVOID pvReserved, DWORD dwCoInit) {
  if (pvReserved) return E_INVALIDARG;
  // Only the apartment bit decides the model, so other flags never cause RPC_E_CHANGED_MODE.
  DWORD model = dwCoInit & COINIT_APARTMENTTHREADED;
  if (t_com.initializations > 0) {
    // A nested call must ask for the first call's model. On a match it is counted and returns
    // S_FALSE, so each success needs its own CoUninitialize.
    if (model != t_com.model) return RPC_E_CHANGED_MODE;
    ++t_com.initializations;
    return S_FALSE;
  }
  t_com.model = model;
  t_com.initializations = 1;
  return S_OK;
}

extern "C" void CoUninitialize() {
  // Extra calls without a matching initialization are ignored instead of driving the count below
  // zero.
  if (t_com.initializations == 0) return;
  if (--t_com.initializations == 0) UnloadServers();
}

extern "C" HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, LPVOID pvReserved,
                                    REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (pvReserved) return E_INVALIDARG;
  if (t_com.initializations == 0) return CO_E_NOTINITIALIZED;
  // Only in-process servers are served.
  if (!(dwClsContext & CLSCTX_INPROC_SERVER)) return REGDB_E_CLASSNOTREG;
  std::optional<std::u16string> module_name = ce::com::FindInprocServer(rclsid);
  if (!module_name) return REGDB_E_CLASSNOTREG;
  // A server module that cannot be loaded leaves the class as good as unregistered.
  HMODULE module = LoadServer(*module_name);
  if (!module) return REGDB_E_CLASSNOTREG;
  auto get_class_object =
      reinterpret_cast<LPFNGETCLASSOBJECT>(GetProcAddressW(module, u"DllGetClassObject"));
  // The module loaded but exports no DllGetClassObject. It still stays in the thread's list until
  // COM ends.
  if (!get_class_object) return CO_E_ERRORINDLL;
  return get_class_object(rclsid, riid, ppv);
}

extern "C" HRESULT CoCreateInstance(REFCLSID rclsid, LPUNKNOWN pUnkOuter, DWORD dwClsContext,
                                    REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  IClassFactory* factory = nullptr;
  HRESULT result = CoGetClassObject(rclsid, dwClsContext, nullptr, IID_IClassFactory,
                                    reinterpret_cast<LPVOID*>(&factory));
  if (FAILED(result)) return result;
  // Covers a server that reports success without handing out a factory.
  if (!factory) return E_UNEXPECTED;
  result = factory->CreateInstance(pUnkOuter, riid, ppv);
  // The factory reference from CoGetClassObject is dropped whether CreateInstance succeeded or
  // not.
  factory->Release();
  return result;
}

namespace {

template <class F>
void* Address(F* function) {
  return reinterpret_cast<void*>(function);
}

// Runs during static initialization and adds these functions to the exports of ole32.dll.
const bool kComExports = [] {
  ce::AddBuiltinExports(u"ole32.dll",
                        {
                            {"CoInitializeEx", 0, Address(&CoInitializeEx)},
                            {"CoUninitialize", 0, Address(&CoUninitialize)},
                            {"CoCreateInstance", 0, Address(&CoCreateInstance)},
                            {"CoGetClassObject", 0, Address(&CoGetClassObject)},
                        });
  return true;
}();

}  // namespace
