// The document calls are looked up by name in "coredll.dll" at run time, and icons come from
// the modules' resource tables: both seams are joined here, when the library loads.
#include <vector>

#include "ce/gdi.h"
#include "ce/gdi_icons.h"
#include "ce/resources.h"
#include "kernel/builtin_modules.h"
#include "kernel/resource_registry.h"

namespace ce::gdi {
namespace {

template <class F>
void* Address(F* function) {
  return reinterpret_cast<void*>(function);
}

// An icon resource holds the PNG bytes of the icon, under the group-icon type by which the
// handheld's loaders ask for it (a single-image icon type is accepted too).
bool FindIconPng(HINSTANCE module, LPCWSTR name, std::vector<uint8_t>* png) {
  for (ULONG_PTR type : {ULONG_PTR{14} /* RT_GROUP_ICON */, ULONG_PTR{3} /* RT_ICON */}) {
    auto bytes = FindResourceBytes(module, ResourceId(static_cast<int>(type)), ResourceId(name));
    if (bytes.ok()) {
      png->assign(bytes->begin(), bytes->end());
      return true;
    }
  }
  return false;
}

const bool registered = [] {
  AddBuiltinExports(u"coredll.dll", {
                                        {"StartDocW", 0, Address(&StartDocW)},
                                        {"EndDoc", 0, Address(&EndDoc)},
                                        {"StartPage", 0, Address(&StartPage)},
                                        {"EndPage", 0, Address(&EndPage)},
                                        {"AbortDoc", 0, Address(&AbortDoc)},
                                        {"SetAbortProc", 0, Address(&SetAbortProc)},
                                        {"TransparentImage", 0, Address(&TransparentImage)},
                                        {"CreateDCW", 0, Address(&CreateDCW)},
                                        {"ExtEscape", 0, Address(&ExtEscape)},
                                        {"DeleteDC", 0, Address(&DeleteDC)},
                                    });
  SetIconResourceResolver(&FindIconPng);
  return true;
}();

}  // namespace
}  // namespace ce::gdi
