// An open registry key as the handle table holds it: the store it lives in and its id there.
#pragma once

#include <memory>

#include "kernel/handle_table.h"
#include "registry/registry_store.h"

namespace ce::registry {

class RegistryKeyObject : public KernelObject {
 public:
  RegistryKeyObject(std::shared_ptr<RegistryStore> store, KeyId id)
      : store_(std::move(store)), id_(id) {}
  const std::shared_ptr<RegistryStore>& Store() const { return store_; }
  KeyId Id() const { return id_; }

 private:
  std::shared_ptr<RegistryStore> store_;
  KeyId id_;
};

// What a handle names: a predefined root of the current device or a key opened before.
struct ResolvedKey {
  std::shared_ptr<RegistryStore> store;
  KeyId id;
};
Result<ResolvedKey> ResolveKey(HKEY key);
Result<HKEY> NewKeyHandle(std::shared_ptr<RegistryStore> store, KeyId id);

}  // namespace ce::registry
