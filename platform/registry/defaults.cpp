#include "registry/defaults.h"

#include <cstdio>

#include "registry/reg_file.h"

namespace ce::registry {

Status ImportDefaults(const Device& device) {
  // The device being made is not yet the current one, so its store is named by its root.
  std::shared_ptr<RegistryStore> store = CE_TRY(RegistryStore::ForDevice(device));
  RegFileProblem problem;
  Status imported = ImportRegText(*store, kDefaultsRegText, &problem);
  if (!imported.ok())
    fprintf(stderr, "registry: defaults.reg line %zu: %s\n", problem.line, problem.message.c_str());
  return imported;
}

void RegisterFirstStartTasks() {
  RegisterFirstStartTask({"registry defaults", kDefaultsFirstStartOrder, &ImportDefaults});
}
}  // namespace ce::registry
