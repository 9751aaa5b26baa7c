/*
 * Checks file mappings: files opened through the fixture's Open with CreateFileForMappingW,
 * mappings made with CreateFileMappingW, and views from MapViewOfFile. It covers read-only views
 * that see later writes, read-write views that write through and grow the file, copy-on-write
 * views, pagefile-backed shared memory, and the last error each refusal sets. A view stays usable
 * after the mapping and file handles are closed, and ends only with UnmapViewOfFile.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "ce/files.h"
#include "kernel/tests/file_test_support.h"
#include "testing/test_device.h"

namespace ce {
namespace {

using ::ce::testing::DeviceTest;
using ::ce::testing::ReadHostFile;
using ::ce::testing::WriteHostFile;

class FileMappingTest : public DeviceTest {
 protected:
  // Uses EXPECT rather than ASSERT because the helper returns a value; on failure it returns
  // INVALID_HANDLE_VALUE, and later calls fail instead of aborting.
  HANDLE Open(const char16_t* path, DWORD access) {
    HANDLE file = CreateFileForMappingW(path, access, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(file, INVALID_HANDLE_VALUE);
    return file;
  }
};

// What the rendered-text dialog does: map a file read-only and read it, bounded by its size.
TEST_F(FileMappingTest, ReadOnlyViewShowsTheFileAndItsLaterWrites) {
  WriteHostFile(device_.HostPath("text.txt"), "line one\r\nline two");
  HANDLE file = Open(u"\\text.txt", GENERIC_READ);
  // A size of 0, 0 maps the whole file.
  HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, nullptr);
  ASSERT_NE(mapping, nullptr);
  // The view is read only up to the file's size.
  DWORD size = GetFileSize(file, nullptr);
  auto* view = static_cast<const char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(std::string(view, size), "line one\r\nline two");

  // A write of "LINE" through an ordinary handle at offset 0 shows up in the already mapped view.
  HANDLE writer = CreateFileW(u"\\text.txt", GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(writer, "LINE", 4, &written, nullptr));
  CloseHandle(writer);
  EXPECT_EQ(std::string(view, 8), "LINE one");

  // The view outlives the mapping's and the file's handles.
  EXPECT_TRUE(CloseHandle(mapping));
  EXPECT_TRUE(CloseHandle(file));
  // Byte 5 of "LINE one" can still be read after both handles are closed.
  EXPECT_EQ(view[5], 'o');
  EXPECT_TRUE(UnmapViewOfFile(view));
  // A second unmap of the same address fails with ERROR_INVALID_ADDRESS.
  EXPECT_FALSE(UnmapViewOfFile(view));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_ADDRESS));
}

TEST_F(FileMappingTest, ReadWriteViewWritesThroughToTheFile) {
  WriteHostFile(device_.HostPath("data.bin"), "0123456789");
  HANDLE file = Open(u"\\data.bin", GENERIC_READ | GENERIC_WRITE);
  // A mapping larger than the file grows it.
  HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_READWRITE, 0, 16, nullptr);
  ASSERT_NE(mapping, nullptr);
  // The 10-byte file is now 16 bytes, and the added bytes read as zero.
  EXPECT_EQ(GetFileSize(file, nullptr), 16u);
  auto* view = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0));
  ASSERT_NE(view, nullptr);
  memcpy(view + 2, "AB", 2);
  memcpy(view + 12, "end", 3);
  // After the flush, both the handle and the host file show all 16 bytes, including the "end"
  // written at offset 12, which lies outside the flushed range.
  EXPECT_TRUE(FlushViewOfFile(view + 2, 2));
  EXPECT_EQ(ce::testing::ReadAll(file), std::string("01AB456789\0\0end\0", 16));
  EXPECT_EQ(ReadHostFile(device_.HostPath("data.bin")), std::string("01AB456789\0\0end\0", 16));
  EXPECT_TRUE(UnmapViewOfFile(view));
  EXPECT_TRUE(CloseHandle(mapping));
  EXPECT_TRUE(CloseHandle(file));
}

// A copy view of a file opened for reading takes writes into its own memory only: the view reads
// "ORIGinal" while the host file keeps "original".
TEST_F(FileMappingTest, CopyViewKeepsItsWritesToItself) {
  WriteHostFile(device_.HostPath("data.bin"), "original");
  HANDLE file = Open(u"\\data.bin", GENERIC_READ);
  HANDLE mapping = CreateFileMappingW(file, nullptr, PAGE_WRITECOPY, 0, 0, nullptr);
  ASSERT_NE(mapping, nullptr);
  auto* view = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_COPY, 0, 0, 0));
  ASSERT_NE(view, nullptr);
  memcpy(view, "ORIG", 4);
  EXPECT_EQ(std::string(view, 8), "ORIGinal");
  EXPECT_EQ(ReadHostFile(device_.HostPath("data.bin")), "original");
  EXPECT_TRUE(UnmapViewOfFile(view));
  CloseHandle(mapping);
  CloseHandle(file);
}

TEST_F(FileMappingTest, PagefileMappingIsSharedMemoryBetweenItsViews) {
  // INVALID_HANDLE_VALUE asks for 128 KiB of memory not backed by a file, so a size is required.
  HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 128 * 1024, nullptr);
  ASSERT_NE(mapping, nullptr);
  auto* first = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  // The offset 65536 is accepted while 4096 is refused below for alignment, so second[0] is the
  // same byte as first[65536].
  auto* second = static_cast<char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 65536, 0));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // A new pagefile mapping starts out zeroed.
  EXPECT_EQ(first[100], 0);  // new memory is zero
  strcpy(first + 65536, "shared");
  EXPECT_STREQ(second, "shared");
  EXPECT_TRUE(UnmapViewOfFile(first));
  EXPECT_TRUE(UnmapViewOfFile(second));
  EXPECT_TRUE(CloseHandle(mapping));
}

// Each lambda returns true when its call failed, and the loop checks the last error it left. For
// example, a high offset of 1 starts 4 GiB into a 100-byte mapping, and a length of 101 exceeds it
// by one.
TEST_F(FileMappingTest, RefusalsAreTheHandheldsOnes) {
  WriteHostFile(device_.HostPath("data.bin"), std::string(100, 'x'));
  WriteHostFile(device_.HostPath("empty.bin"), "");
  HANDLE reader = Open(u"\\data.bin", GENERIC_READ);
  HANDLE empty = Open(u"\\empty.bin", GENERIC_READ);
  HANDLE mapping = CreateFileMappingW(reader, nullptr, PAGE_READONLY, 0, 0, nullptr);
  ASSERT_NE(mapping, nullptr);

  const struct {
    const char* label;
    std::function<bool()> fails;
    DWORD error;
  } cases[] = {
      {"an empty file", [&] { return !CreateFileMappingW(empty, nullptr, PAGE_READONLY, 0, 0, nullptr); },
       ERROR_FILE_INVALID},
      {"writable mapping of a read handle",
       [&] { return !CreateFileMappingW(reader, nullptr, PAGE_READWRITE, 0, 0, nullptr); }, ERROR_ACCESS_DENIED},
      {"read-only mapping larger than the file",
       [&] { return !CreateFileMappingW(reader, nullptr, PAGE_READONLY, 0, 200, nullptr); }, ERROR_ACCESS_DENIED},
      {"unknown protection", [&] { return !CreateFileMappingW(reader, nullptr, 0x40, 0, 0, nullptr); },
       ERROR_INVALID_PARAMETER},
      {"pagefile without a size",
       [&] { return !CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 0, nullptr); },
       ERROR_INVALID_PARAMETER},
      {"writable view of a read-only mapping", [&] { return !MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0); },
       ERROR_ACCESS_DENIED},
      {"unaligned offset", [&] { return !MapViewOfFile(mapping, FILE_MAP_READ, 0, 4096, 0); },
       ERROR_MAPPED_ALIGNMENT},
      {"offset past the end", [&] { return !MapViewOfFile(mapping, FILE_MAP_READ, 1, 0, 0); },
       ERROR_INVALID_PARAMETER},
      {"view longer than the mapping", [&] { return !MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 101); },
       ERROR_INVALID_PARAMETER},
      {"a file handle as mapping", [&] { return !MapViewOfFile(reader, FILE_MAP_READ, 0, 0, 0); },
       ERROR_INVALID_HANDLE},
      {"an address that is no view", [&] { return !UnmapViewOfFile(&cases); }, ERROR_INVALID_ADDRESS},
  };
  for (const auto& c : cases) {
    // Preset so each expected error must come from the call itself.
    SetLastError(0xDEAD);
    EXPECT_TRUE(c.fails()) << c.label;
    EXPECT_EQ(GetLastError(), c.error) << c.label;
  }
  EXPECT_TRUE(CloseHandle(mapping));
  // A closed mapping handle is refused like any other stale handle.
  EXPECT_FALSE(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  CloseHandle(reader);
  CloseHandle(empty);
}

}  // namespace
}  // namespace ce
