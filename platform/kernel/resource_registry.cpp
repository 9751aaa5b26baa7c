/*
 * Keeps one resource table per owner and hands out HRSRC and HGLOBAL handles to its entries.
 * FindEntry turns a module handle into an owner through the module registry, takes a shared copy
 * of that owner's table and searches it. FindResourceHandle and LoadResourceHandle then ask
 * ResourceStore for the cached handle of that entry, which lives in the kernel's HandleTable as a
 * ResourceObject. Registering or removing an owner's table first removes every handle made for it,
 * so later lookups of those handles fail, while objects already fetched still hold the old table.
 * All store state sits behind one mutex.
 */
#include "kernel/resource_registry.h"

#include <map>
#include <memory>
#include <mutex>

#include "kernel/handle_table.h"
#include "kernel/module_registry.h"

namespace ce {
namespace {

// What an HRSRC or an HGLOBAL of a resource names. It keeps the table alive, so bytes handed
// out stay readable even when the owner registers a new table.
class ResourceObject : public KernelObject {
 public:
  ResourceObject(ResourceOwner owner, std::shared_ptr<const ResourceTable> table,
                 const ResourceEntry* entry)
      : owner(std::move(owner)), table(std::move(table)), entry(entry) {}
  ResourceOwner owner;
  std::shared_ptr<const ResourceTable> table;
  const ResourceEntry* entry;
};

// The two handles of one entry, with zero meaning not made yet: FindResourceHandle fills info and
// LoadResourceHandle fills data.
struct EntryHandles {
  uintptr_t info = 0;
  uintptr_t data = 0;
};

// An owner's current table and the handles made from it; Set replaces the table and empties the
// handles together.
struct ResourceSet {
  std::shared_ptr<const ResourceTable> table;
  std::map<const ResourceEntry*, EntryHandles> handles;  // made on first use, one per entry
};

class ResourceStore {
 public:
  static ResourceStore& Instance() {
    static ResourceStore* store = new ResourceStore;  // never destroyed: used by statics
    return *store;
  }

  // Handles of the old table are removed before the new one is stored, so no live handle can name
  // an entry of a table that is no longer current.
  void Set(const ResourceOwner& owner, ResourceTable table) {
    std::lock_guard lock(mutex_);
    CloseHandlesLocked(owner);
    sets_[owner].table = std::make_shared<const ResourceTable>(std::move(table));
  }

  void Remove(const ResourceOwner& owner) {
    std::lock_guard lock(mutex_);
    CloseHandlesLocked(owner);
    sets_.erase(owner);
  }

  // Returns a shared copy taken under the lock, so the caller can search the table after unlocking
  // even if Set replaces it meanwhile; null for an owner with no table.
  std::shared_ptr<const ResourceTable> Table(const ResourceOwner& owner) const {
    std::lock_guard lock(mutex_);
    auto found = sets_.find(owner);
    return found == sets_.end() ? nullptr : found->second.table;
  }

  // The handle of the entry, of the kind asked for, made on first use.
  Result<uintptr_t> Handle(const ResourceOwner& owner, const std::shared_ptr<const ResourceTable>& table,
                           const ResourceEntry* entry, HandleKind kind) {
    std::lock_guard lock(mutex_);
    auto found = sets_.find(owner);
    // The owner registered another table meanwhile: this entry is gone.
    if (found == sets_.end() || found->second.table != table) return Error{ERROR_INVALID_HANDLE};
    // operator[] creates an empty pair on the first use of an entry.
    EntryHandles& handles = found->second.handles[entry];
    uintptr_t& handle = kind == HandleKind::ResourceInfo ? handles.info : handles.data;
    if (handle == 0) {
      // The object stores owner, table and entry; the new handle is kept in the pair, so the same
      // entry and kind give the same value on every later call.
      handle = HandleTable::Instance().Insert(kind, std::make_shared<ResourceObject>(owner, table, entry));
      if (handle == 0) return Error{ERROR_NOT_ENOUGH_MEMORY};
    }
    return handle;
  }

 private:
  // The caller holds mutex_. Both kinds of handle of every entry leave the HandleTable; a
  // ResourceObject lives on only where someone still holds it.
  void CloseHandlesLocked(const ResourceOwner& owner) {
    auto found = sets_.find(owner);
    if (found == sets_.end()) return;
    for (auto& [entry, handles] : found->second.handles) {
      HandleTable::Instance().Remove(handles.info, HandleKind::ResourceInfo);
      HandleTable::Instance().Remove(handles.data, HandleKind::ResourceData);
    }
    found->second.handles.clear();
  }

  mutable std::mutex mutex_;
  std::map<ResourceOwner, ResourceSet> sets_;
};

Result<ResourceOwner> OwnerOf(HMODULE module) {
  std::shared_ptr<ModuleRecord> record = ModuleRegistry::Instance().Lookup(module);
  if (!record) return Error{ERROR_INVALID_HANDLE};
  return record->Owner();
}

// An address in the program, or one that no loaded object holds, gives the empty owner, which is
// the owner RegisterProgramResources registers under.
ResourceOwner OwnerOfAddress(const void* address) {
  const void* base = LoadedObjectBase(address);
  if (!base || base == ProgramObjectBase()) return {};
  return {base, {}};
}

struct FoundEntry {
  ResourceOwner owner;
  std::shared_ptr<const ResourceTable> table;
  const ResourceEntry* entry;
};

Result<FoundEntry> FindEntry(HMODULE module, const ResourceId& type, const ResourceId& name) {
  ResourceOwner owner = CE_TRY(OwnerOf(module));
  std::shared_ptr<const ResourceTable> table = ResourceStore::Instance().Table(owner);
  if (!table) return Error{ERROR_RESOURCE_DATA_NOT_FOUND};
  if (const ResourceEntry* entry = table->Find(type, name))
    return FoundEntry{std::move(owner), std::move(table), entry};
  // No entry matched, so the error tells whether the type exists under other names or not at all.
  bool type_known = false;
  for (const ResourceEntry& entry : table->entries()) type_known |= entry.type == type;
  return Error{static_cast<DWORD>(type_known ? ERROR_RESOURCE_NAME_NOT_FOUND
                                                : ERROR_RESOURCE_TYPE_NOT_FOUND)};
}

Result<std::shared_ptr<ResourceObject>> LookupObject(const void* handle, HandleKind kind) {
  auto object = HandleTable::Instance().Lookup<ResourceObject>(handle, kind);
  if (!object) return Error{ERROR_INVALID_HANDLE};
  return object;
}

}  // namespace

void SetResources(const ResourceOwner& owner, ResourceTable table) {
  ResourceStore::Instance().Set(owner, std::move(table));
}

void RemoveResources(const ResourceOwner& owner) { ResourceStore::Instance().Remove(owner); }

void RegisterProgramResources(ResourceTable table) { SetResources({}, std::move(table)); }

// dladdr runs before any lock is taken: a shared object's static initializer calls this
// while the dynamic loader holds its own lock.
SharedObjectResources::SharedObjectResources(const void* address_inside, ResourceTable table)
    : base_(OwnerOfAddress(address_inside).base) {
  SetResources({base_, {}}, std::move(table));
}

// Drops the table and closes its handles when the static that holds this object is destroyed.
SharedObjectResources::~SharedObjectResources() { RemoveResources({base_, {}}); }

Result<std::span<const BYTE>> FindResourceBytes(HMODULE module, const ResourceId& type,
                                                const ResourceId& name) {
  FoundEntry found = CE_TRY(FindEntry(module, type, name));
  return std::span<const BYTE>(found.entry->bytes);
}

Result<std::u16string_view> FindStringResource(HMODULE module, UINT id) {
  if (id > 0xFFFF) return Error{ERROR_RESOURCE_NAME_NOT_FOUND};
  // Strings are kept 16 to a block: id 35 is in RT_STRING block 35 / 16 + 1 = 3, at index 35 % 16
  // = 3.
  FoundEntry found = CE_TRY(FindEntry(module, RT_STRING, static_cast<int>(id / 16 + 1)));
  std::optional<std::u16string_view> text = StringInBlock(found.entry->bytes, id % 16);
  if (!text) return Error{ERROR_RESOURCE_NAME_NOT_FOUND};
  return *text;
}

Result<HRSRC> FindResourceHandle(HMODULE module, const ResourceId& type, const ResourceId& name) {
  FoundEntry found = CE_TRY(FindEntry(module, type, name));
  uintptr_t handle = CE_TRY(ResourceStore::Instance().Handle(found.owner, found.table, found.entry,
                                                             HandleKind::ResourceInfo));
  return ToHandle<HRSRC>(handle);
}

Result<HGLOBAL> LoadResourceHandle(HRSRC info) {
  // If the owner's table was replaced, this HRSRC was removed with it and the lookup fails here.
  std::shared_ptr<ResourceObject> object = CE_TRY(LookupObject(info, HandleKind::ResourceInfo));
  uintptr_t handle = CE_TRY(ResourceStore::Instance().Handle(object->owner, object->table,
                                                             object->entry, HandleKind::ResourceData));
  return ToHandle<HGLOBAL>(handle);
}

Result<std::span<const BYTE>> ResourceInfoBytes(HRSRC info) {
  std::shared_ptr<ResourceObject> object = CE_TRY(LookupObject(info, HandleKind::ResourceInfo));
  return std::span<const BYTE>(object->entry->bytes);
}

Result<std::span<const BYTE>> ResourceDataBytes(HGLOBAL data) {
  std::shared_ptr<ResourceObject> object = CE_TRY(LookupObject(data, HandleKind::ResourceData));
  return std::span<const BYTE>(object->entry->bytes);
}

}  // namespace ce
