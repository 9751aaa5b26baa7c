// The local heap. A block's handle is its address (blocks are fixed, as on the handheld);
// live blocks are remembered, so that freeing or sizing something that is not one fails
// cleanly instead of corrupting the host's heap.
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "ce/system.h"
#include "kernel/result.h"

using namespace ce;

namespace {

// Larger requests fail as on a handheld whose memory is a few tens of megabytes.
constexpr size_t kMaxBlock = size_t{1} << 30;

struct LocalHeap {
  std::mutex mutex;
  std::unordered_map<void*, size_t> sizes;
};

LocalHeap& Heap() {
  static LocalHeap* heap = new LocalHeap;
  return *heap;
}

}  // namespace

extern "C" HLOCAL LocalAlloc(UINT uFlags, UINT uBytes) {
  if (uBytes > kMaxBlock) return Fail<HLOCAL>(ERROR_NOT_ENOUGH_MEMORY, nullptr);
  // Even an empty block is a distinct live block.
  void* block = (uFlags & LMEM_ZEROINIT) ? calloc(uBytes ? uBytes : 1, 1) : malloc(uBytes ? uBytes : 1);
  if (!block) return Fail<HLOCAL>(ERROR_NOT_ENOUGH_MEMORY, nullptr);
  LocalHeap& heap = Heap();
  std::lock_guard lock(heap.mutex);
  heap.sizes[block] = uBytes;
  return block;
}

extern "C" HLOCAL LocalFree(HLOCAL hMem) {
  if (!hMem) return nullptr;
  LocalHeap& heap = Heap();
  {
    std::lock_guard lock(heap.mutex);
    if (heap.sizes.erase(hMem) == 0) return Fail<HLOCAL>(ERROR_INVALID_HANDLE, hMem);
  }
  free(hMem);
  return nullptr;
}

extern "C" HLOCAL LocalReAlloc(HLOCAL hMem, UINT uBytes, UINT uFlags) {
  LocalHeap& heap = Heap();
  std::lock_guard lock(heap.mutex);
  auto found = heap.sizes.find(hMem);
  if (!hMem || found == heap.sizes.end()) return Fail<HLOCAL>(ERROR_INVALID_HANDLE, nullptr);
  if (uFlags & LMEM_MODIFY) return hMem;  // only attributes change; fixed blocks have none
  if (uBytes > kMaxBlock) return Fail<HLOCAL>(ERROR_NOT_ENOUGH_MEMORY, nullptr);
  const size_t old_size = found->second;
  if (uBytes <= old_size) {
    found->second = uBytes;  // shrinking never moves
    return hMem;
  }
  // Growing means moving, which the caller must allow.
  if (!(uFlags & LMEM_MOVEABLE)) return Fail<HLOCAL>(ERROR_NOT_ENOUGH_MEMORY, nullptr);
  void* grown = realloc(hMem, uBytes);
  if (!grown) return Fail<HLOCAL>(ERROR_NOT_ENOUGH_MEMORY, nullptr);
  heap.sizes.erase(found);
  heap.sizes[grown] = uBytes;
  if (uFlags & LMEM_ZEROINIT) std::memset(static_cast<char*>(grown) + old_size, 0, uBytes - old_size);
  return grown;
}

extern "C" UINT LocalSize(HLOCAL hMem) {
  LocalHeap& heap = Heap();
  std::lock_guard lock(heap.mutex);
  auto found = heap.sizes.find(hMem);
  if (found == heap.sizes.end()) return Fail<UINT>(ERROR_INVALID_HANDLE, 0);
  return static_cast<UINT>(found->second);
}
