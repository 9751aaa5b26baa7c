// Loading and unloading modules by name: built-in modules first, then shared objects found
// in the device's \Windows folder and in our library folders, opened with dlopen.
#pragma once

#include <string>

#include "ce/modules.h"
#include "kernel/module_registry.h"
#include "kernel/result.h"

namespace ce {

Result<HMODULE> LoadModule(const std::u16string& name);
Status FreeModule(HMODULE module);
// An export of a module by name or ordinal, whatever its kind.
Result<void*> FindExport(HMODULE module, const ExportName& wanted);

}  // namespace ce
