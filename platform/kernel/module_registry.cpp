/*
 * Records every module the process knows: the program itself, built-in modules whose exports are
 * tables of addresses, and shared objects opened by the loader. A single ModuleRegistry, reached
 * through Instance(), keeps these lists under mutex_, together with the module keys and export
 * names that must be reported as missing. A module's handle is made in HandleTable the first time
 * its record is returned, and Lookup maps a handle back to its record. Only shared objects are
 * ever removed, by Release at a zero count or by Forget after a failed load.
 */
#include "kernel/module_registry.h"

#include <dlfcn.h>
#include <link.h>

#include <algorithm>
#include <cstring>

#include "kernel/module_names.h"
#include "kernel/resource_registry.h"

namespace ce {
namespace {

// If the executable's path can't be read, the name "program" is used. A host file "viewer" becomes
// "\Windows\viewer.exe".
std::u16string DefaultProgramFileName() {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  std::u16string name = ec ? u"program" : NameFromHost(self.filename().string());
  if (name.find(u'.') == std::u16string::npos) name += u".exe";
  return u"\\Windows\\" + name;
}

bool SameName(const char* a, const std::string& b) { return a && b == a; }

}  // namespace

// A builtin's owner is {nullptr, key}, the same pair RegisterBuiltinModule passes to SetResources,
// so its resources are found through the record. Shared objects are identified by their load base.
ResourceOwner ModuleRecord::Owner() const {
  switch (kind) {
    case ModuleKind::Program:
      return {};
    case ModuleKind::Builtin:
      return {nullptr, key};
    case ModuleKind::SharedObject:
      return {base, {}};
  }
  return {};
}

// Returns the base of the loaded object that holds the address, or null if no loaded object holds
// it. The loader compares these bases to tell a library's own symbols from those of its
// dependencies.
const void* LoadedObjectBase(const void* address_inside) {
  Dl_info info{};
  if (!dladdr(address_inside, &info)) return nullptr;
  return info.dli_fbase;
}

// dlopen(nullptr) names the main program, and the l_ld address in its link map lies inside it. The
// base is computed once, and the extra reference is dropped immediately.
const void* ProgramObjectBase() {
  static const void* base = [] {
    void* self = dlopen(nullptr, RTLD_NOW);
    link_map* map = nullptr;
    const void* found = nullptr;
    if (self && dlinfo(self, RTLD_DI_LINKMAP, &map) == 0 && map) found = LoadedObjectBase(map->l_ld);
    if (self) dlclose(self);
    return found;
  }();
  return base;
}

ModuleRegistry& ModuleRegistry::Instance() {
  static ModuleRegistry* registry = new ModuleRegistry;  // never destroyed: used by statics
  return *registry;
}

// The program record exists from the start, so its name and key are ready before any handle is
// requested.
ModuleRegistry::ModuleRegistry() : program_(std::make_shared<ModuleRecord>()) {
  program_->kind = ModuleKind::Program;
  program_->file_name = DefaultProgramFileName();
  program_->key = ModuleKey(program_->file_name);
}

// The caller must hold mutex_.
std::shared_ptr<ModuleRecord> ModuleRegistry::BuiltinLocked(const std::u16string& key) {
  for (auto& record : builtins_)
    if (record->key == key) return record;
  return nullptr;
}

// A handle of 0 means none has been made yet. The record is inserted once and keeps its handle
// afterwards; mutex_, held by every caller, stops two threads from inserting it twice.
HMODULE ModuleRegistry::HandleLocked(const std::shared_ptr<ModuleRecord>& record) {
  if (record->handle == 0) record->handle = HandleTable::Instance().Insert(HandleKind::Module, record);
  return ToHandle<HMODULE>(record->handle);
}

void ModuleRegistry::AddBuiltin(std::u16string_view name, std::vector<ExportEntry> exports) {
  std::u16string key = ModuleKey(name);
  std::lock_guard lock(mutex_);
  std::shared_ptr<ModuleRecord> record = BuiltinLocked(key);
  if (!record) {
    record = std::make_shared<ModuleRecord>();
    record->kind = ModuleKind::Builtin;
    record->key = key;
    record->file_name = u"\\Windows\\" + std::u16string(ModuleFileName(name));
    if (record->file_name.find(u'.') == std::u16string::npos) record->file_name += u".dll";
    builtins_.push_back(record);
  }
  // A new entry replaces any old entry with the same name or the same nonzero ordinal. Adding
  // {"Foo", 5} removes an old "Foo" and an old ordinal 5, so later registrations win. An entry
  // with neither a name nor an ordinal replaces nothing.
  for (const ExportEntry& entry : exports) {
    auto same = [&](const ExportEntry& old) {
      return (entry.name && SameName(old.name, entry.name)) ||
             (entry.ordinal != 0 && old.ordinal == entry.ordinal);
    };
    auto& list = record->exports;
    list.erase(std::remove_if(list.begin(), list.end(), same), list.end());
    list.push_back(entry);
  }
}

HMODULE ModuleRegistry::ProgramHandle() {
  std::lock_guard lock(mutex_);
  return HandleLocked(program_);
}

void ModuleRegistry::SetProgramFileName(std::u16string path) {
  std::lock_guard lock(mutex_);
  // The key is computed before the path is moved and follows every rename, so FindByKey finds the
  // program under its new name.
  program_->key = ModuleKey(path);
  program_->file_name = std::move(path);
}

// Hidden keys fail first; after that the program is checked, then builtins, then shared objects.
// No reference is taken.
Result<HMODULE> ModuleRegistry::FindByKey(const std::u16string& key) {
  std::lock_guard lock(mutex_);
  if (hidden_modules_.count(key)) return Error{ERROR_MOD_NOT_FOUND};
  if (program_->key == key) return HandleLocked(program_);
  if (auto record = BuiltinLocked(key)) return HandleLocked(record);
  for (auto& record : shared_objects_)
    if (record->key == key) return HandleLocked(record);
  return Error{ERROR_MOD_NOT_FOUND};
}

bool ModuleRegistry::IsBuiltin(const std::u16string& key) const {
  std::lock_guard lock(mutex_);
  return std::any_of(builtins_.begin(), builtins_.end(),
                     [&](const auto& record) { return record->key == key; });
}

// Builtins are checked before shared objects. A builtin's count grows too, but Release never
// removes a builtin.
Result<HMODULE> ModuleRegistry::AddReference(const std::u16string& key) {
  std::lock_guard lock(mutex_);
  if (hidden_modules_.count(key)) return Error{ERROR_MOD_NOT_FOUND};
  std::shared_ptr<ModuleRecord> record = BuiltinLocked(key);
  if (!record) {
    auto loaded = std::find_if(shared_objects_.begin(), shared_objects_.end(),
                               [&](const auto& one) { return one->key == key; });
    if (loaded == shared_objects_.end()) return Error{ERROR_MOD_NOT_FOUND};
    record = *loaded;
  }
  ++record->references;
  return HandleLocked(record);
}

// dlopen returns the same handle for a file it already has open, so this catches one file loaded
// under two names. With no match it returns null, and it never checks the hidden set.
HMODULE ModuleRegistry::AddReferenceByLibrary(void* library) {
  std::lock_guard lock(mutex_);
  for (auto& record : shared_objects_) {
    if (record->library == library) {
      ++record->references;
      return HandleLocked(record);
    }
  }
  return nullptr;
}

// The record starts with one reference, the load's own, and gets its handle immediately.
HMODULE ModuleRegistry::AddSharedObject(std::u16string key, std::u16string file_name,
                                        void* library, const void* base) {
  auto record = std::make_shared<ModuleRecord>();
  record->kind = ModuleKind::SharedObject;
  record->key = std::move(key);
  record->file_name = std::move(file_name);
  record->library = library;
  record->base = base;
  record->references = 1;
  std::lock_guard lock(mutex_);
  shared_objects_.push_back(record);
  return HandleLocked(record);
}

// A shared object loaded twice has a count of 2. The first release leaves 1 and changes nothing
// else; the second removes the handle and the record and returns the library through unload, which
// the caller closes after mutex_ is released. The count never drops below 0.
Status ModuleRegistry::Release(HMODULE module, void** unload) {
  *unload = nullptr;
  auto record = HandleTable::Instance().Lookup<ModuleRecord>(module, HandleKind::Module);
  if (!record) return Error{ERROR_INVALID_HANDLE};
  std::lock_guard lock(mutex_);
  if (record->references > 0) --record->references;
  // Built-in modules and the program stay for the life of the process.
  if (record->kind != ModuleKind::SharedObject || record->references > 0) return Ok();
  HandleTable::Instance().Remove(record->handle, HandleKind::Module);
  shared_objects_.erase(std::remove(shared_objects_.begin(), shared_objects_.end(), record),
                        shared_objects_.end());
  *unload = record->library;
  return Ok();
}

// Discards a shared object whose entry point failed, whatever its count, and does not return the
// library; the caller closes it.
void ModuleRegistry::Forget(HMODULE module) {
  auto record = HandleTable::Instance().Lookup<ModuleRecord>(module, HandleKind::Module);
  if (!record || record->kind != ModuleKind::SharedObject) return;
  std::lock_guard lock(mutex_);
  HandleTable::Instance().Remove(record->handle, HandleKind::Module);
  shared_objects_.erase(std::remove(shared_objects_.begin(), shared_objects_.end(), record),
                        shared_objects_.end());
}

// A null handle means the program; any other handle must be a module handle in HandleTable.
std::shared_ptr<ModuleRecord> ModuleRegistry::Lookup(HMODULE module) const {
  if (!module) {
    std::lock_guard lock(mutex_);
    return program_;
  }
  return HandleTable::Instance().Lookup<ModuleRecord>(module, HandleKind::Module);
}

Result<std::u16string> ModuleRegistry::FileName(HMODULE module) const {
  auto record = Lookup(module);
  if (!record) return Error{ERROR_INVALID_HANDLE};
  // Locked because SetProgramFileName may rewrite the program's name at the same time.
  std::lock_guard lock(mutex_);
  return record->file_name;
}

Result<void*> ModuleRegistry::FindBuiltinExport(HMODULE module, const ExportName& wanted) const {
  auto record = Lookup(module);
  if (!record) return Error{ERROR_INVALID_HANDLE};
  std::lock_guard lock(mutex_);
  // Searches by name when one is given, otherwise by ordinal; ordinal 0 matches nothing. The first
  // match decides: a hidden name or a null address fails without searching further, and this also
  // applies to an ordinal lookup that hits a hidden named export.
  for (const ExportEntry& entry : record->exports) {
    bool match = wanted.name.empty() ? (wanted.ordinal != 0 && entry.ordinal == wanted.ordinal)
                                     : SameName(entry.name, wanted.name);
    if (!match) continue;
    if (entry.name && hidden_exports_.count({record->key, entry.name}))
      return Error{ERROR_PROC_NOT_FOUND};
    if (!entry.address) return Error{ERROR_PROC_NOT_FOUND};
    return entry.address;
  }
  return Error{ERROR_PROC_NOT_FOUND};
}

bool ModuleRegistry::IsExportHidden(const std::u16string& key, const std::string& name) const {
  std::lock_guard lock(mutex_);
  return hidden_exports_.count({key, name}) != 0;
}

void ModuleRegistry::Hide(const std::u16string& key, bool hidden) {
  std::lock_guard lock(mutex_);
  if (hidden)
    hidden_modules_.insert(key);
  else
    hidden_modules_.erase(key);
}

bool ModuleRegistry::IsHidden(const std::u16string& key) const {
  std::lock_guard lock(mutex_);
  return hidden_modules_.count(key) != 0;
}

void ModuleRegistry::HideExport(const std::u16string& key, const std::string& name, bool hidden) {
  std::lock_guard lock(mutex_);
  if (hidden)
    hidden_exports_.insert({key, name});
  else
    hidden_exports_.erase({key, name});
}

// The interface other modules use.

void RegisterBuiltinModule(std::u16string_view name, std::vector<ExportEntry> exports,
                           ResourceTable resources) {
  ModuleRegistry::Instance().AddBuiltin(name, std::move(exports));
  // An empty table leaves any resources already set for the module unchanged.
  if (!resources.empty()) SetResources({nullptr, ModuleKey(name)}, std::move(resources));
}

void AddBuiltinExports(std::u16string_view module, std::vector<ExportEntry> exports) {
  ModuleRegistry::Instance().AddBuiltin(module, std::move(exports));
}

void SetProgramFileName(std::u16string_view handheld_path) {
  ModuleRegistry::Instance().SetProgramFileName(std::u16string(handheld_path));
}

void HideModule(std::u16string_view module, bool hidden) {
  ModuleRegistry::Instance().Hide(ModuleKey(module), hidden);
}

void HideExport(std::u16string_view module, std::string_view export_name, bool hidden) {
  ModuleRegistry::Instance().HideExport(ModuleKey(module), std::string(export_name), hidden);
}

// Records whether the module was already hidden, and the destructor restores that state. With
// nested guards, the inner guard leaves the module hidden and only the outer one reveals it.
HiddenModule::HiddenModule(std::u16string_view module)
    : module_(module), was_hidden_(ModuleRegistry::Instance().IsHidden(ModuleKey(module))) {
  HideModule(module_, true);
}

HiddenModule::~HiddenModule() { HideModule(module_, was_hidden_); }

HiddenExport::HiddenExport(std::u16string_view module, std::string_view export_name)
    : module_(module),
      export_name_(export_name),
      was_hidden_(ModuleRegistry::Instance().IsExportHidden(ModuleKey(module),
                                                            std::string(export_name))) {
  HideExport(module_, export_name_, true);
}

HiddenExport::~HiddenExport() { HideExport(module_, export_name_, was_hidden_); }

}  // namespace ce
