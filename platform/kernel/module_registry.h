// The process's modules: the program, the built-in modules and the shared objects loaded by
// LoadLibraryW, each named by a typed handle (HandleKind::Module). Internal to the kernel.
#pragma once

#include <compare>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "kernel/builtin_modules.h"
#include "kernel/handle_table.h"
#include "kernel/result.h"

namespace ce {

enum class ModuleKind { Program, Builtin, SharedObject };

// Whose resources: the program ({}), a built-in module (its key) or a shared object (its
// load address).
struct ResourceOwner {
  const void* base = nullptr;
  std::u16string builtin;
  auto operator<=>(const ResourceOwner&) const = default;
};

class ModuleRecord : public KernelObject {
 public:
  ModuleKind kind = ModuleKind::Builtin;
  std::u16string key;        // ModuleKey of its name
  std::u16string file_name;  // the handheld path GetModuleFileNameW reports
  uintptr_t handle = 0;      // 0 until first asked for (built-ins, the program)
  int references = 0;        // LoadLibraryW calls not yet matched by FreeLibrary
  std::vector<ExportEntry> exports;  // built-in modules
  void* library = nullptr;           // shared objects: the dlopen handle
  const void* base = nullptr;        // shared objects: where it is loaded

  ResourceOwner Owner() const;
};

// An export looked up by name or by ordinal.
struct ExportName {
  std::string name;  // empty when looked up by ordinal
  WORD ordinal = 0;
};

class ModuleRegistry {
 public:
  static ModuleRegistry& Instance();

  void AddBuiltin(std::u16string_view name, std::vector<ExportEntry> exports);

  // The program's module, its handle made on first use.
  HMODULE ProgramHandle();
  void SetProgramFileName(std::u16string path);

  // A module that is present under the key and not hidden: the program, a built-in module or
  // a loaded shared object. Gives its handle (made on first use) without counting a load.
  Result<HMODULE> FindByKey(const std::u16string& key);
  bool IsBuiltin(const std::u16string& key) const;

  // Counts a load of a module found by key (built-in or loaded shared object).
  Result<HMODULE> AddReference(const std::u16string& key);
  // A loaded shared object whose dlopen handle is `library`: counts a load.
  HMODULE AddReferenceByLibrary(void* library);
  // Records a shared object just opened, with one load counted.
  HMODULE AddSharedObject(std::u16string key, std::u16string file_name, void* library,
                          const void* base);
  // Takes back a load. For a shared object whose count reaches zero, its handle is closed and
  // its dlopen handle given back in *unload for the caller to close outside the lock.
  Status Release(HMODULE module, void** unload);
  // Forgets a shared object whose start failed.
  void Forget(HMODULE module);

  std::shared_ptr<ModuleRecord> Lookup(HMODULE module) const;  // NULL: the program
  Result<std::u16string> FileName(HMODULE module) const;
  Result<void*> FindBuiltinExport(HMODULE module, const ExportName& wanted) const;
  bool IsExportHidden(const std::u16string& key, const std::string& name) const;

  void Hide(const std::u16string& key, bool hidden);
  bool IsHidden(const std::u16string& key) const;
  void HideExport(const std::u16string& key, const std::string& name, bool hidden);

 private:
  ModuleRegistry();
  std::shared_ptr<ModuleRecord> BuiltinLocked(const std::u16string& key);
  HMODULE HandleLocked(const std::shared_ptr<ModuleRecord>& record);

  mutable std::mutex mutex_;
  std::shared_ptr<ModuleRecord> program_;
  std::vector<std::shared_ptr<ModuleRecord>> builtins_;
  std::vector<std::shared_ptr<ModuleRecord>> shared_objects_;  // loaded ones only
  std::set<std::u16string> hidden_modules_;
  std::set<std::pair<std::u16string, std::string>> hidden_exports_;
};

// The load address of the object (program or shared object) holding the address, or null.
const void* LoadedObjectBase(const void* address_inside);
const void* ProgramObjectBase();

}  // namespace ce
