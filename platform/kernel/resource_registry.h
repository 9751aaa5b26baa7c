// Where a module's resources come from: the program's table, the table a shared object
// registers from a static initializer, or a built-in module's table (RegisterBuiltinModule).
// The platform's own readers (dialogs, menus, icons, bitmaps) find resources through here.
#pragma once

#include <span>
#include <string_view>

#include "kernel/resource_table.h"
#include "kernel/result.h"

namespace ce {

// Makes the table the resources of the program itself (module handle NULL, or
// GetModuleHandleW(NULL)), replacing an earlier one.
void RegisterProgramResources(ResourceTable table);

// The resources of the shared object that holds `address_inside`, for the life of this
// object. A shared object keeps one as a static, so the table comes and goes with it:
//   static ce::SharedObjectResources resources(&resources, MakeAppletResources());
// An address inside the program registers the program's resources.
class SharedObjectResources {
 public:
  SharedObjectResources(const void* address_inside, ResourceTable table);
  ~SharedObjectResources();
  SharedObjectResources(const SharedObjectResources&) = delete;
  SharedObjectResources& operator=(const SharedObjectResources&) = delete;

 private:
  const void* base_;
};

// The bytes of a resource of the module (NULL: the program), valid while the module is.
Result<std::span<const BYTE>> FindResourceBytes(HMODULE module, const ResourceId& type,
                                                const ResourceId& name);
// A string of the module's string table, in the table's own storage (zero-terminated when
// the table was made by ResourceTable::AddStrings).
Result<std::u16string_view> FindStringResource(HMODULE module, UINT id);

// Used by the API functions and the module loader.
struct ResourceOwner;
void SetResources(const ResourceOwner& owner, ResourceTable table);
void RemoveResources(const ResourceOwner& owner);
Result<HRSRC> FindResourceHandle(HMODULE module, const ResourceId& type, const ResourceId& name);
Result<HGLOBAL> LoadResourceHandle(HRSRC info);
Result<std::span<const BYTE>> ResourceInfoBytes(HRSRC info);
Result<std::span<const BYTE>> ResourceDataBytes(HGLOBAL data);

}  // namespace ce
