/*
 * Hands out zero-filled pixel blocks, mapping those of 1 MiB or more with mmap and the rest with
 * calloc, and records each block's start and size. IsAccessible answers from that record when the
 * address falls in a known block, and otherwise scans /proc/self/maps. IsBadReadPtr and
 * IsBadWritePtr invert its answer.
 */
#include "gdi/pixel_memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

#include "ce/gdi_bitmap.h"

namespace ce::gdi {
namespace {

std::mutex blocks_mutex;
std::map<uintptr_t, size_t>& Blocks() {
  static auto* blocks = new std::map<uintptr_t, size_t>;
  return *blocks;
}

constexpr size_t kMapThreshold = 1 << 20;

// Reads the process's own mappings; a range is accessible when mappings with the access
// cover it without a gap.
bool MappedWith(uintptr_t begin, uintptr_t end, Access access) {
  FILE* maps = std::fopen("/proc/self/maps", "r");
  if (!maps) return false;
  uintptr_t covered = begin;
  char line[512];
  while (covered < end && std::fgets(line, sizeof line, maps)) {
    unsigned long lo = 0, hi = 0;
    char perms[8] = {};
    if (std::sscanf(line, "%lx-%lx %7s", &lo, &hi, perms) != 3) continue;
    // Lines ending before the covered point are skipped. One that starts past it leaves a gap, and
    // because the kernel lists mappings in ascending order, coverage then stays short of end.
    if (hi <= covered || lo > covered) continue;
    bool ok = access == Access::Read ? perms[0] == 'r' : perms[1] == 'w';
    if (!ok) break;
    covered = hi;
  }
  std::fclose(maps);
  return covered >= end;
}

}  // namespace

void* AllocatePixelMemory(size_t size) {
  if (size == 0) return nullptr;
  void* block;
  if (size >= kMapThreshold) {
    block = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) return nullptr;
  } else {
    block = std::calloc(1, size);
    if (!block) return nullptr;
  }
  std::lock_guard lock(blocks_mutex);
  Blocks()[reinterpret_cast<uintptr_t>(block)] = size;
  return block;
}

void FreePixelMemory(void* block, size_t size) {
  if (!block) return;
  {
    std::lock_guard lock(blocks_mutex);
    Blocks().erase(reinterpret_cast<uintptr_t>(block));
  }
  // The size must be the one given at allocation, since it alone decides between munmap and free.
  if (size >= kMapThreshold) {
    munmap(block, size);
  } else {
    std::free(block);
  }
}

bool IsAccessible(const void* address, size_t size, Access access) {
  if (size == 0) return true;
  if (!address) return false;
  uintptr_t begin = reinterpret_cast<uintptr_t>(address);
  if (begin + size < begin) return false;
  uintptr_t end = begin + size;
  {
    std::lock_guard lock(blocks_mutex);
    auto& blocks = Blocks();
    // upper_bound followed by one step back finds the last block starting at or before begin. A
    // range starting inside that block must also end inside it: a 0x100-byte block at 0x1000
    // rejects 0x10F0 with 0x20 bytes.
    auto it = blocks.upper_bound(begin);
    if (it != blocks.begin()) {
      --it;
      if (begin < it->first + it->second) return end <= it->first + it->second;
    }
  }
  return MappedWith(begin, end, access);
}

}  // namespace ce::gdi

extern "C" BOOL IsBadReadPtr(const void* lp, UINT_PTR ucb) {
  return ce::gdi::IsAccessible(lp, ucb, ce::gdi::Access::Read) ? FALSE : TRUE;
}

extern "C" BOOL IsBadWritePtr(LPVOID lp, UINT_PTR ucb) {
  return ce::gdi::IsAccessible(lp, ucb, ce::gdi::Access::Write) ? FALSE : TRUE;
}
