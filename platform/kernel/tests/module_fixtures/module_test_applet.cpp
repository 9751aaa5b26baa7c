// An applet-like shared object: keeps its module handle at process attach, carries a
// string table and raw data, and exports a few entry points by name.
#include <cstdlib>

#include "ce/modules.h"
#include "ce/resources.h"
#include "kernel/resource_registry.h"

namespace {

HINSTANCE instance = nullptr;
void (*detach_observer)(HANDLE) = nullptr;

ce::ResourceTable MakeResources() {
  static const BYTE restart[] = {0x7F, 'E', 'L', 'F', 1, 2, 3};
  ce::ResourceTable table;
  table.AddStrings({{1, u"\"QAVO\" \"ORB-60\" printer"}, {41, u"-.-"}});
  table.Add(RT_RCDATA, 8751, std::span<const BYTE>(restart));
  return table;
}

ce::SharedObjectResources resources(&resources, MakeResources());

}  // namespace

extern "C" BOOL DllMain(HANDLE module, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    if (std::getenv("MODULE_TEST_REFUSE_ATTACH")) return FALSE;
    instance = static_cast<HINSTANCE>(module);
    DisableThreadLibraryCalls(instance);
  } else if (reason == DLL_PROCESS_DETACH && detach_observer) {
    detach_observer(module);
  }
  return TRUE;
}

extern "C" LONG CPlApplet(HWND, UINT message, LPARAM, LPARAM) { return message == 2 ? 1 : 0; }

extern "C" HINSTANCE ModuleTestInstance() { return instance; }

extern "C" void ModuleTestObserveDetach(void (*observer)(HANDLE)) { detach_observer = observer; }
