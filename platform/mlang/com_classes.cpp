/*
 * Keeps a process-wide list of class IDs and the module serving each, guarded by one mutex.
 * Registering a known class replaces its module in place. Lookups scan the list linearly and
 * return a copy of the module name.
 */
#include "mlang/com_classes.h"

#include <mutex>
#include <vector>

namespace ce::com {

namespace {

struct ClassEntry {
  CLSID clsid;
  std::u16string module;
};

struct ClassTable {
  std::mutex mutex;
  std::vector<ClassEntry> entries;
};

ClassTable& Table() {
  // Never destroyed: static initializers of other libraries may register into it.
  static auto* table = new ClassTable;
  return *table;
}

}  // namespace

void RegisterInprocServer(REFCLSID clsid, std::u16string_view module) {
  ClassTable& table = Table();
  std::lock_guard lock(table.mutex);
  for (ClassEntry& entry : table.entries) {
    if (IsEqualCLSID(entry.clsid, clsid)) {
      entry.module = module;
      return;
    }
  }
  // New classes go to the end. A class never appears twice, so a lookup finds at most one entry.
  table.entries.push_back({clsid, std::u16string(module)});
}

std::optional<std::u16string> FindInprocServer(REFCLSID clsid) {
  ClassTable& table = Table();
  std::lock_guard lock(table.mutex);
  for (const ClassEntry& entry : table.entries)
    if (IsEqualCLSID(entry.clsid, clsid)) return entry.module;
  return std::nullopt;
}

}  // namespace ce::com
