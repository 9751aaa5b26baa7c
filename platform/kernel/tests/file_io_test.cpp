/*
 * Checks reading, writing, seeking, truncation and file times through one handle that the fixture
 * opens fresh for each test, plus how CloseHandle dispatches by handle kind. SetUp creates "\My
 * Documents\io.bin" read-write with CREATE_ALWAYS, so each test starts with an empty file and the
 * pointer at 0, and TearDown closes it. Write asserts a full write, and Position reads the 64-bit
 * pointer with a zero-distance FILE_CURRENT seek.
 */
#include <gtest/gtest.h>

#include <ctime>
#include <memory>

#include "ce/files.h"
#include "kernel/handle_close.h"
#include "kernel/handle_table.h"
#include "kernel/tests/file_test_support.h"
#include "testing/test_device.h"

namespace ce {
namespace {

using ::ce::testing::DeviceTest;
using ::ce::testing::ReadAll;
using ::ce::testing::ReadHostFile;

// 5 << 30 is 5368709120, 0x140000000: high word 1, low word 0x40000000, so positions near it need
// both halves.
constexpr uint64_t kFiveGiB = 5ull << 30;

class FileIoTest : public DeviceTest {
 protected:
  void SetUp() override {
    file_ = CreateFileW(u"\\My Documents\\io.bin", GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                        CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file_, INVALID_HANDLE_VALUE);
  }
  void TearDown() override { CloseHandle(file_); }

  // A failed ASSERT here only ends this helper, not the calling test.
  void Write(std::string_view bytes) {
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(file_, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr));
    ASSERT_EQ(written, bytes.size());
  }
  // Passes a high part because without one a position beyond 32 bits is refused. The high part
  // goes through DWORD before widening so it is not sign-extended into the upper bits.
  uint64_t Position() {
    LONG high = 0;
    DWORD low = SetFilePointer(file_, 0, &high, FILE_CURRENT);
    return (static_cast<uint64_t>(static_cast<DWORD>(high)) << 32) | low;
  }

  // Stays invalid if SetUp's assertion fails, and TearDown still closes it.
  HANDLE file_ = INVALID_HANDLE_VALUE;
};

// After the 12-byte write, a seek to 7 leaves 5 bytes, so a 32-byte read returns "world" with got
// 5. got starts at 99 to show that ReadFile overwrites it.
TEST_F(FileIoTest, WritesAndReadsBackWithAShortReadAtTheEnd) {
  Write("hello, world");
  EXPECT_EQ(ReadHostFile(device_.HostPath("My Documents/io.bin")), "hello, world");
  EXPECT_EQ(SetFilePointer(file_, 7, nullptr, FILE_BEGIN), 7u);
  char buffer[32] = {};
  DWORD got = 99;
  EXPECT_TRUE(ReadFile(file_, buffer, sizeof buffer, &got, nullptr));
  EXPECT_EQ(got, 5u);
  EXPECT_EQ(std::string(buffer, got), "world");
  EXPECT_TRUE(ReadFile(file_, buffer, sizeof buffer, &got, nullptr));  // at the end: success, 0
  EXPECT_EQ(got, 0u);
  // A zero-length write with a null buffer succeeds, but a read of 4 bytes into null fails with
  // ERROR_INVALID_PARAMETER.
  EXPECT_TRUE(WriteFile(file_, nullptr, 0, &got, nullptr));
  EXPECT_FALSE(ReadFile(file_, nullptr, 4, &got, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_TRUE(FlushFileBuffers(file_));
}

// Rows run in order, each from the position the previous one left. For example, at 6 on the
// 10-byte file, -3 from FILE_END gives 7; then -8 from FILE_CURRENT would be -1, so it fails with
// ERROR_NEGATIVE_SEEK and the position stays at 7.
TEST_F(FileIoTest, SeeksFromEachOriginAndRefusesNegativePositions) {
  Write("0123456789");
  struct Seek {
    LONG distance;
    bool with_high;
    LONG high;
    DWORD method;
    DWORD result;
    DWORD error;
    uint64_t position_after;
  };
  const Seek seeks[] = {
      {4, false, 0, FILE_BEGIN, 4, ERROR_SUCCESS, 4},
      {2, false, 0, FILE_CURRENT, 6, ERROR_SUCCESS, 6},
      {-3, false, 0, FILE_END, 7, ERROR_SUCCESS, 7},
      {-8, false, 0, FILE_CURRENT, INVALID_SET_FILE_POINTER, ERROR_NEGATIVE_SEEK, 7},
      {-1, false, 0, FILE_BEGIN, INVALID_SET_FILE_POINTER, ERROR_NEGATIVE_SEEK, 7},
      {-1, true, -1, FILE_BEGIN, INVALID_SET_FILE_POINTER, ERROR_NEGATIVE_SEEK, 7},
      {20, false, 0, FILE_BEGIN, 20, ERROR_SUCCESS, 20},  // past the end is allowed
      {0, false, 0, 3, INVALID_SET_FILE_POINTER, ERROR_INVALID_PARAMETER, 20},
      // A low word of all ones is a position, told from a failure by the cleared last error.
      {-1, true, 0, FILE_BEGIN, 0xFFFFFFFF, ERROR_SUCCESS, 0xFFFFFFFFull},
  };
  for (const Seek& s : seeks) {
    // Preset so rows expecting ERROR_SUCCESS prove the call cleared it.
    SetLastError(0xDEAD);
    // Copied because SetFilePointer writes the resulting high part back through the pointer.
    LONG high = s.high;
    DWORD result = SetFilePointer(file_, s.distance, s.with_high ? &high : nullptr, s.method);
    EXPECT_EQ(result, s.result) << s.distance << " from " << s.method;
    EXPECT_EQ(GetLastError(), s.error) << s.distance << " from " << s.method;
    EXPECT_EQ(Position(), s.position_after) << s.distance << " from " << s.method;
  }
}

// Writing at 5 GiB after a 5-byte file leaves a gap, so the size becomes 5 GiB + 3. GetFileSize
// then returns low 0x40000003 with high 1.
TEST_F(FileIoTest, SeeksPastFourGibibytesOnASparseFile) {
  Write("start");
  LONG high = static_cast<LONG>(kFiveGiB >> 32);
  EXPECT_EQ(SetFilePointer(file_, static_cast<LONG>(kFiveGiB & 0xFFFFFFFF), &high, FILE_BEGIN),
            static_cast<DWORD>(kFiveGiB));
  EXPECT_EQ(high, 1);
  Write("end");
  DWORD size_high = 0;
  EXPECT_EQ(GetFileSize(file_, &size_high), static_cast<DWORD>(kFiveGiB + 3));
  EXPECT_EQ(size_high, 1u);
  EXPECT_EQ(fs::file_size(device_.HostPath("My Documents/io.bin")), kFiveGiB + 3);

  // Back three bytes from the end, with the high part carrying the sign.
  high = -1;
  EXPECT_EQ(SetFilePointer(file_, -3, &high, FILE_END), static_cast<DWORD>(kFiveGiB));
  EXPECT_EQ(high, 1);
  char buffer[3];
  DWORD got = 0;
  ASSERT_TRUE(ReadFile(file_, buffer, 3, &got, nullptr));
  EXPECT_EQ(std::string(buffer, got), "end");

  // Without a high part a position past 32 bits cannot be reported: refused, left alone.
  EXPECT_EQ(SetFilePointer(file_, 0, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(Position(), kFiveGiB + 3);
  // Seeking back below 4 GiB from there with a 32-bit distance works.
  EXPECT_EQ(SetFilePointer(file_, 1, nullptr, FILE_BEGIN), 1u);
  EXPECT_EQ(GetFileSize(file_, nullptr), static_cast<DWORD>(kFiveGiB + 3));  // low word only
}

// SetEndOfFile cuts or extends the file to the current pointer: at 4 it keeps "0123", and at 6 it
// adds two zero bytes.
TEST_F(FileIoTest, SetEndOfFileCutsAndGrowsAtThePointer) {
  Write("0123456789");
  SetFilePointer(file_, 4, nullptr, FILE_BEGIN);
  EXPECT_TRUE(SetEndOfFile(file_));
  EXPECT_EQ(ReadAll(file_), "0123");
  SetFilePointer(file_, 6, nullptr, FILE_BEGIN);
  EXPECT_TRUE(SetEndOfFile(file_));
  EXPECT_EQ(ReadAll(file_), std::string("0123\0\0", 6));

  // A read-only handle may not change the file's end or flush; both give ERROR_ACCESS_DENIED.
  HANDLE reader = CreateFileW(u"\\My Documents\\io.bin", GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(SetEndOfFile(reader));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(FlushFileBuffers(reader));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_TRUE(CloseHandle(reader));
}

TEST_F(FileIoTest, FileTimesAreThoseOfTheHostFile) {
  Write("x");
  FILETIME created{}, accessed{}, written{};
  ASSERT_TRUE(GetFileTime(file_, &created, &accessed, &written));
  // FILETIME counts 100-ns ticks, so dividing by 10^7 gives seconds, and the subtraction moves
  // them from the FILETIME epoch to the epoch of time().
  auto seconds = [](FILETIME t) {
    uint64_t ticks = (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    return static_cast<int64_t>(ticks / 10000000ull) - 11644473600LL;
  };
  int64_t now = static_cast<int64_t>(time(nullptr));
  // Within five seconds of now, since the file was just created and written.
  EXPECT_NEAR(seconds(written), now, 5);
  EXPECT_NEAR(seconds(created), now, 5);
  EXPECT_LE(seconds(created), seconds(written));
  // Every output pointer may be null.
  EXPECT_TRUE(GetFileTime(file_, nullptr, nullptr, nullptr));
}

// A minimal KernelObject, just enough to occupy a handle table entry.
struct CountedObject : KernelObject {};

TEST(CloseHandle, DispatchesToTheCloserOfTheHandlesKind) {
  // Static so the capture-less closer lambda can count calls.
  static int closes = 0;
  // The closer's return value becomes CloseHandle's result, and its Remove is what makes a second
  // close fail.
  RegisterCloser(HandleKind::Other, [](uintptr_t handle) {
    ++closes;
    return HandleTable::Instance().Remove(handle, HandleKind::Other);
  });
  uintptr_t other = HandleTable::Instance().Insert(HandleKind::Other, std::make_shared<CountedObject>());
  EXPECT_TRUE(CloseHandle(reinterpret_cast<HANDLE>(other)));
  EXPECT_EQ(closes, 1);
  EXPECT_FALSE(CloseHandle(reinterpret_cast<HANDLE>(other)));  // stale: the closer says no
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

  // Kinds with release functions of their own are not closed here.
  uintptr_t icon = HandleTable::Instance().Insert(HandleKind::Icon, std::make_shared<CountedObject>());
  EXPECT_FALSE(CloseHandle(reinterpret_cast<HANDLE>(icon)));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  // Removed directly because CloseHandle refused it.
  EXPECT_TRUE(HandleTable::Instance().Remove(icon, HandleKind::Icon));
}

}  // namespace
}  // namespace ce
