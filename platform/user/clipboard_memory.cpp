// Local memory blocks: fixed blocks whose handle is their address. The blocks live in a
// table, so a handle that is not a live block is refused instead of freed twice.
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>

#include "ce/user.h"
#include "kernel/result.h"

namespace {

// Largest block accepted, 256 << 20 = 268435456 bytes; a bigger request fails before anything is
// allocated.
constexpr size_t kMaxBlock = size_t{256} << 20;

struct Blocks {
  std::mutex mutex;
  // Each live block's address maps to the size the caller asked for, which LocalSize reports; a
  // handle counts as a block only while it is a key here.
  std::map<void*, size_t> sizes;
};

Blocks& TheBlocks() {
  // Allocated and never destroyed, so the table stays usable from code that runs during static
  // destruction.
  static auto* blocks = new Blocks;
  return *blocks;
}

}  // namespace

using namespace ce;

extern "C" HLOCAL LocalAlloc(UINT uFlags, UINT uBytes) {
  if (uFlags & ~static_cast<UINT>(LMEM_MOVEABLE | LMEM_ZEROINIT)) return Fail<HLOCAL>(ERROR_INVALID_PARAMETER, nullptr);
  if (uBytes > kMaxBlock) return Fail<HLOCAL>(ERROR_NOT_ENOUGH_MEMORY, nullptr);
  // A zero-byte request still gets a 1-byte block, so every live block has its own non-null
  // address; its recorded size stays 0.
  void* block = (uFlags & LMEM_ZEROINIT) ? std::calloc(1, uBytes ? uBytes : 1) : std::malloc(uBytes ? uBytes : 1);
  if (!block) return Fail<HLOCAL>(ERROR_NOT_ENOUGH_MEMORY, nullptr);
  Blocks& blocks = TheBlocks();
  std::lock_guard lock(blocks.mutex);
  blocks.sizes[block] = uBytes;
  return block;
}

extern "C" HLOCAL LocalFree(HLOCAL hMem) {
  if (!hMem) return nullptr;
  Blocks& blocks = TheBlocks();
  {
    std::lock_guard lock(blocks.mutex);
    auto found = blocks.sizes.find(hMem);
    if (found == blocks.sizes.end()) return Fail<HLOCAL>(ERROR_INVALID_HANDLE, hMem);
    // The entry leaves the table under the lock before std::free runs, so a second LocalFree of
    // the same handle finds nothing and fails instead of freeing again.
    blocks.sizes.erase(found);
  }
  std::free(hMem);
  return nullptr;
}

extern "C" UINT LocalSize(HLOCAL hMem) {
  Blocks& blocks = TheBlocks();
  std::lock_guard lock(blocks.mutex);
  auto found = blocks.sizes.find(hMem);
  if (found == blocks.sizes.end()) return Fail<UINT>(ERROR_INVALID_HANDLE, 0);
  return static_cast<UINT>(found->second);
}

extern "C" HLOCAL LocalReAlloc(HLOCAL hMem, UINT uBytes, UINT uFlags) {
  if (uBytes > kMaxBlock) return Fail<HLOCAL>(ERROR_NOT_ENOUGH_MEMORY, nullptr);
  Blocks& blocks = TheBlocks();
  std::lock_guard lock(blocks.mutex);
  auto found = blocks.sizes.find(hMem);
  if (found == blocks.sizes.end()) return Fail<HLOCAL>(ERROR_INVALID_HANDLE, nullptr);
  size_t old_size = found->second;
  // Shrinking keeps the same block and only lowers the recorded size.
  if (uBytes <= old_size) {
    found->second = uBytes;
    return hMem;
  }
  // A fixed block grows only where it may move.
  if (!(uFlags & LMEM_MOVEABLE)) return Fail<HLOCAL>(ERROR_NOT_ENOUGH_MEMORY, nullptr);
  void* grown = std::realloc(hMem, uBytes);
  if (!grown) return Fail<HLOCAL>(ERROR_NOT_ENOUGH_MEMORY, nullptr);
  // Zeroing starts at the recorded size: a 10-byte block shrunk to 4 and then grown to 8 gets
  // bytes 4 to 7 zeroed.
  if (uFlags & LMEM_ZEROINIT) std::memset(static_cast<char*>(grown) + old_size, 0, uBytes - old_size);
  // realloc may move the block, so the old address leaves the table; when realloc fails, the
  // original block and its entry are untouched.
  blocks.sizes.erase(found);
  blocks.sizes[grown] = uBytes;
  return grown;
}
