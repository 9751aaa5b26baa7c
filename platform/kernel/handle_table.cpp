#include "kernel/handle_table.h"

namespace ce {
namespace {
// Layout of a handle value: generation in bits 22-31, slot index + 1 in bits 2-21 (handles
// are multiples of four, as on the handheld). Values fit in 32 bits because the system
// passes handles inside records of 32-bit words (the image escape of a printer DC).
constexpr unsigned kIndexShift = 2;
constexpr unsigned kGenerationShift = 22;
constexpr uint32_t kMaxSlots = (1u << (kGenerationShift - kIndexShift)) - 1;
constexpr uint32_t kGenerationMask = (1u << (32 - kGenerationShift)) - 1;

uintptr_t Encode(uint32_t index, uint32_t generation) {
  return (static_cast<uintptr_t>(generation) << kGenerationShift) |
         (static_cast<uintptr_t>(index + 1) << kIndexShift);
}
}  // namespace

HandleTable& HandleTable::Instance() {
  static HandleTable* table = new HandleTable;  // never destroyed: handles outlive statics
  return *table;
}

bool HandleTable::Decode(uintptr_t handle, uint32_t* index) const {
  if (handle == 0 || handle > 0xFFFFFFFFu || (handle & ((1u << kIndexShift) - 1)) != 0)
    return false;
  uint32_t low = (static_cast<uint32_t>(handle) >> kIndexShift) & kMaxSlots;
  uint32_t generation = static_cast<uint32_t>(handle) >> kGenerationShift;
  if (low == 0 || low > slots_.size()) return false;
  const Slot& slot = slots_[low - 1];
  if (!slot.object || slot.generation != generation) return false;
  *index = low - 1;
  return true;
}

uintptr_t HandleTable::Insert(HandleKind kind, std::shared_ptr<KernelObject> object) {
  std::lock_guard lock(mutex_);
  uint32_t index;
  if (!free_.empty()) {
    index = free_.back();
    free_.pop_back();
  } else {
    if (slots_.size() >= kMaxSlots) return 0;
    index = static_cast<uint32_t>(slots_.size());
    slots_.emplace_back();
  }
  Slot& slot = slots_[index];
  slot.kind = kind;
  slot.object = std::move(object);
  return Encode(index, slot.generation);
}

std::shared_ptr<KernelObject> HandleTable::LookupObject(uintptr_t handle,
                                                        HandleKind kind) const {
  std::lock_guard lock(mutex_);
  uint32_t index;
  if (!Decode(handle, &index) || slots_[index].kind != kind) return nullptr;
  return slots_[index].object;
}

bool HandleTable::KindOf(uintptr_t handle, HandleKind* kind) const {
  std::lock_guard lock(mutex_);
  uint32_t index;
  if (!Decode(handle, &index)) return false;
  *kind = slots_[index].kind;
  return true;
}

bool HandleTable::Remove(uintptr_t handle, HandleKind kind) {
  std::shared_ptr<KernelObject> released;  // destroyed after the lock is let go
  {
    std::lock_guard lock(mutex_);
    uint32_t index;
    if (!Decode(handle, &index) || slots_[index].kind != kind) return false;
    Slot& slot = slots_[index];
    released = std::move(slot.object);
    slot.object.reset();
    // Generation 0 is never handed out, so a value of 0 can never be a live handle.
    slot.generation = (slot.generation & kGenerationMask) + 1;
    if (slot.generation > kGenerationMask) slot.generation = 1;
    free_.push_back(index);
  }
  return true;
}

size_t HandleTable::LiveCount(HandleKind kind) const {
  std::lock_guard lock(mutex_);
  size_t count = 0;
  for (const Slot& slot : slots_)
    if (slot.object && slot.kind == kind) ++count;
  return count;
}

}  // namespace ce
