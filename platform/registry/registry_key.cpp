/*
 * Maps an HKEY to the store and key id it names: a predefined root goes to the current device's
 * store under the root's fixed id, and any other handle must be a registry key in the handle
 * table. NewKeyHandle adds one there; a zero handle from the table becomes ERROR_OUTOFMEMORY.
 */
#include "registry/registry_key.h"

namespace ce::registry {

Result<ResolvedKey> ResolveKey(HKEY key) {
  if (std::optional<RootKey> root = RootOfHandle(key)) {
    std::shared_ptr<RegistryStore> store = CE_TRY(RegistryStore::ForCurrentDevice());
    return ResolvedKey{std::move(store), static_cast<KeyId>(*root)};
  }
  auto object = HandleTable::Instance().Lookup<RegistryKeyObject>(key, HandleKind::RegistryKey);
  if (!object) return Error{ERROR_INVALID_HANDLE};
  return ResolvedKey{object->Store(), object->Id()};
}

Result<HKEY> NewKeyHandle(std::shared_ptr<RegistryStore> store, KeyId id) {
  uintptr_t handle = HandleTable::Instance().Insert(
      HandleKind::RegistryKey, std::make_shared<RegistryKeyObject>(std::move(store), id));
  if (handle == 0) return Error{ERROR_OUTOFMEMORY};
  return ToHandle<HKEY>(handle);
}

}  // namespace ce::registry
