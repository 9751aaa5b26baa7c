/*
 * Checks the local heap calls and GlobalMemoryStatus as a program uses them. Blocks come back
 * zeroed and exactly sized, and they grow only when moving is allowed. Freed or foreign pointers
 * are refused with the expected last error. The status record is 32 bytes, filled from the host.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "ce/system.h"

namespace {

TEST(LocalMemory, BlocksAreZeroedSizedAndFreedOnce) {
  auto* block = static_cast<unsigned char*>(LocalAlloc(LPTR, 64));
  ASSERT_NE(block, nullptr);
  for (int i = 0; i < 64; ++i) ASSERT_EQ(block[i], 0) << i;
  EXPECT_EQ(LocalSize(block), 64u);

  // A zero-byte request still yields a distinct, freeable block whose size reads back as 0.
  HLOCAL empty = LocalAlloc(LMEM_FIXED, 0);
  ASSERT_NE(empty, nullptr);
  EXPECT_NE(empty, block);
  EXPECT_EQ(LocalSize(empty), 0u);

  EXPECT_EQ(LocalFree(block), nullptr);
  EXPECT_EQ(LocalFree(empty), nullptr);
  // LocalFree returns null on success, and also for a null pointer.
  EXPECT_EQ(LocalFree(nullptr), nullptr);
}

TEST(LocalMemory, ReallocationGrowsOnlyWhenMovingIsAllowed) {
  auto* block = static_cast<char*>(LocalAlloc(LMEM_FIXED, 8));
  std::memcpy(block, "ORB-60!", 8);

  // Without LMEM_MOVEABLE, growing fails with ERROR_NOT_ENOUGH_MEMORY and leaves the 8-byte block
  // and its text intact, so the moveable call below still has the original contents to copy.
  EXPECT_EQ(LocalReAlloc(block, 4096, LMEM_ZEROINIT), nullptr) << "a fixed block cannot grow in place";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
  EXPECT_EQ(LocalSize(block), 8u);

  auto* grown = static_cast<char*>(LocalReAlloc(block, 4096, LMEM_MOVEABLE | LMEM_ZEROINIT));
  ASSERT_NE(grown, nullptr);
  EXPECT_STREQ(grown, "ORB-60!");
  for (int i = 8; i < 4096; ++i) ASSERT_EQ(grown[i], 0) << i;
  EXPECT_EQ(LocalSize(grown), 4096u);

  EXPECT_EQ(LocalReAlloc(grown, 16, LMEM_FIXED), grown) << "shrinking stays in place";
  EXPECT_EQ(LocalSize(grown), 16u);
  EXPECT_EQ(LocalFree(grown), nullptr);
}

TEST(LocalMemory, WhatIsNotALiveBlockIsRefused) {
  HLOCAL block = LocalAlloc(LMEM_FIXED, 16);
  ASSERT_EQ(LocalFree(block), nullptr);
  int on_stack = 0;
  // A block already freed and a stack address must both fail. LocalFree returns the pointer it was
  // given and sets ERROR_INVALID_HANDLE, while LocalSize gives 0 and LocalReAlloc gives null.
  for (HLOCAL bad : {block, static_cast<HLOCAL>(&on_stack)}) {
    SetLastError(0);
    EXPECT_EQ(LocalFree(bad), bad) << "failure gives the handle back";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(LocalSize(bad), 0u);
    EXPECT_EQ(LocalReAlloc(bad, 32, LMEM_MOVEABLE), nullptr);
  }
  // A 0xFFFFFFFF-byte request is refused with ERROR_NOT_ENOUGH_MEMORY.
  EXPECT_EQ(LocalAlloc(LMEM_FIXED, 0xFFFFFFFFu), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY));
}

TEST(MemoryStatus, FillsTheHandheldsRecordFromTheHost) {
  MEMORYSTATUS status;
  // Filling with 0xAB first shows that GlobalMemoryStatus writes each checked field, dwLength
  // included, instead of leaving old bytes behind.
  std::memset(&status, 0xAB, sizeof status);
  GlobalMemoryStatus(&status);
  EXPECT_EQ(sizeof status, 32u);
  EXPECT_EQ(status.dwLength, 32u);
  EXPECT_GT(status.dwTotalPhys, 0u);
  EXPECT_LE(status.dwAvailPhys, status.dwTotalPhys);
  EXPECT_LE(status.dwMemoryLoad, 100u);
  EXPECT_LE(status.dwAvailPageFile, status.dwTotalPageFile);
  // Total virtual memory is a fixed 32 << 20 bytes, not a host figure.
  EXPECT_EQ(status.dwTotalVirtual, 32u << 20);
  EXPECT_LE(status.dwAvailVirtual, status.dwTotalVirtual);
}

}  // namespace
