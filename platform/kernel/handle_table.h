// The process's table of handles. A handle is an opaque value (below 2^32) naming a slot and
// the generation of that slot, so a closed or reused handle is recognised as stale, and a
// handle of another kind is refused: both fail cleanly instead of reaching the wrong object.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "ce/types.h"

namespace ce {

enum class HandleKind : uint8_t {
  File,
  FindFile,
  FileMapping,
  Event,
  Process,
  Thread,
  RegistryKey,
  Module,
  ResourceInfo,
  ResourceData,
  GdiObject,
  DeviceContext,
  Icon,
  Window,
  Menu,
  ImageList,
  Other,
};

// Every object a handle can name derives from this.
class KernelObject {
 public:
  virtual ~KernelObject() = default;
};

class HandleTable {
 public:
  static HandleTable& Instance();

  // Gives a new handle for the object; never 0 and never INVALID_HANDLE_VALUE.
  uintptr_t Insert(HandleKind kind, std::shared_ptr<KernelObject> object);

  // The object behind the handle when it is live, of the kind and of type T; else null.
  template <class T>
  std::shared_ptr<T> Lookup(uintptr_t handle, HandleKind kind) const {
    return std::dynamic_pointer_cast<T>(LookupObject(handle, kind));
  }
  template <class T>
  std::shared_ptr<T> Lookup(const void* handle, HandleKind kind) const {
    return Lookup<T>(reinterpret_cast<uintptr_t>(handle), kind);
  }

  std::shared_ptr<KernelObject> LookupObject(uintptr_t handle, HandleKind kind) const;
  // The kind of a live handle; false when the handle is stale or was never given.
  bool KindOf(uintptr_t handle, HandleKind* kind) const;

  // Closes the handle when it is live and of the kind; the object lives on while others
  // hold it. Returns whether a handle was closed.
  bool Remove(uintptr_t handle, HandleKind kind);
  bool Remove(const void* handle, HandleKind kind) {
    return Remove(reinterpret_cast<uintptr_t>(handle), kind);
  }

  size_t LiveCount(HandleKind kind) const;

 private:
  struct Slot {
    uint32_t generation = 1;
    HandleKind kind = HandleKind::Other;
    std::shared_ptr<KernelObject> object;
  };
  bool Decode(uintptr_t handle, uint32_t* index) const;

  mutable std::mutex mutex_;
  std::vector<Slot> slots_;
  std::vector<uint32_t> free_;
};

template <class H>
H ToHandle(uintptr_t value) {
  return reinterpret_cast<H>(value);
}

}  // namespace ce
