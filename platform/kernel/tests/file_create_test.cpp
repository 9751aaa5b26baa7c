/*
 * Checks CreateFileW and handle validation on the test device, comparing each call's result and
 * last error with the expected values. One table runs every creation disposition against a present
 * or absent file and then inspects the matching host file. Other tests cover folders, missing
 * folders and null paths, the read-only attribute, and file-family calls given handles of the
 * wrong kind, access or lifetime. Device paths such as "\My Documents\file.txt" are reached on the
 * host through device_.HostPath, so effects are checked on the real file.
 */
#include <gtest/gtest.h>

#include "ce/files.h"
#include "kernel/handle_table.h"
#include "kernel/tests/file_test_support.h"
#include "testing/test_device.h"

namespace ce {
namespace {

using ::ce::testing::DeviceTest;
using ::ce::testing::ReadHostFile;
using ::ce::testing::WriteHostFile;

// Set before a call so that an expected ERROR_SUCCESS shows the call itself wrote the last error.
constexpr DWORD kUntouched = 0xDEAD;  // a last error no call sets

// opens says whether a usable handle comes back; an empty contents_after means the file exists but
// is empty, as after creating or truncating.
struct DispositionCase {
  const char* label;
  DWORD disposition;
  DWORD access;
  bool exists_before;
  bool opens;
  DWORD last_error;
  const char* contents_after;  // null: no file afterwards
};

class CreateFileTest : public DeviceTest {};

// For example, "CREATE_ALWAYS over a file" succeeds, empties "old" and still reports
// ERROR_ALREADY_EXISTS. "TRUNCATE_EXISTING for reading" fails with ERROR_INVALID_PARAMETER and
// leaves "old" intact. Dispositions 0 and 6 are refused whether or not the file exists.
TEST_F(CreateFileTest, EachDispositionGivesTheHandheldsResultAndLastError) {
  const DWORD rw = GENERIC_READ | GENERIC_WRITE;
  const DispositionCase cases[] = {
      {"CREATE_NEW over a file", CREATE_NEW, rw, true, false, ERROR_FILE_EXISTS, "old"},
      {"CREATE_NEW", CREATE_NEW, rw, false, true, ERROR_SUCCESS, ""},
      {"CREATE_ALWAYS over a file", CREATE_ALWAYS, rw, true, true, ERROR_ALREADY_EXISTS, ""},
      {"CREATE_ALWAYS", CREATE_ALWAYS, rw, false, true, ERROR_SUCCESS, ""},
      {"OPEN_EXISTING", OPEN_EXISTING, rw, true, true, ERROR_SUCCESS, "old"},
      {"OPEN_EXISTING, no file", OPEN_EXISTING, rw, false, false, ERROR_FILE_NOT_FOUND, nullptr},
      {"OPEN_ALWAYS over a file", OPEN_ALWAYS, rw, true, true, ERROR_ALREADY_EXISTS, "old"},
      {"OPEN_ALWAYS", OPEN_ALWAYS, rw, false, true, ERROR_SUCCESS, ""},
      {"OPEN_ALWAYS for reading", OPEN_ALWAYS, GENERIC_READ, false, true, ERROR_SUCCESS, ""},
      {"TRUNCATE_EXISTING", TRUNCATE_EXISTING, rw, true, true, ERROR_SUCCESS, ""},
      {"TRUNCATE_EXISTING, no file", TRUNCATE_EXISTING, rw, false, false, ERROR_FILE_NOT_FOUND, nullptr},
      {"TRUNCATE_EXISTING for reading", TRUNCATE_EXISTING, GENERIC_READ, true, false, ERROR_INVALID_PARAMETER, "old"},
      {"CREATE_ALWAYS without access", CREATE_ALWAYS, 0, true, true, ERROR_ALREADY_EXISTS, ""},
      {"disposition 0", 0, rw, true, false, ERROR_INVALID_PARAMETER, "old"},
      {"disposition 6", 6, rw, false, false, ERROR_INVALID_PARAMETER, nullptr},
  };
  fs::path host = device_.HostPath("My Documents/file.txt");
  for (const DispositionCase& c : cases) {
    // Tags every failure below with the case label.
    SCOPED_TRACE(c.label);
    // Removed first so each case starts only from its own exists_before state, not from the
    // previous case's leftovers.
    fs::remove(host);
    if (c.exists_before) WriteHostFile(host, "old");
    SetLastError(kUntouched);
    // Share mode 0 and no template; only access and disposition vary per row.
    HANDLE file = CreateFileW(u"\\My Documents\\file.txt", c.access, 0, nullptr, c.disposition,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_EQ(GetLastError(), c.last_error);
    EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.opens);
    if (file != INVALID_HANDLE_VALUE) {
      EXPECT_TRUE(CloseHandle(file));
    }
    // A null contents_after means the file must not exist afterwards.
    if (c.contents_after) {
      EXPECT_EQ(ReadHostFile(host), c.contents_after);
    } else {
      EXPECT_FALSE(fs::exists(host));
    }
  }
}

// Opening a folder as a file gives ERROR_ACCESS_DENIED with every disposition, including the root
// and the lower-case "\windows", so folder names match regardless of case. A missing parent folder
// gives ERROR_PATH_NOT_FOUND, even for CREATE_ALWAYS.
TEST_F(CreateFileTest, FoldersAndMissingFoldersAreNotFiles) {
  const struct {
    const char16_t* path;
    DWORD disposition;
    DWORD error;
  } cases[] = {
      {u"\\Windows", OPEN_EXISTING, ERROR_ACCESS_DENIED},
      {u"\\windows", OPEN_ALWAYS, ERROR_ACCESS_DENIED},
      {u"\\Windows", CREATE_ALWAYS, ERROR_ACCESS_DENIED},
      {u"\\", OPEN_EXISTING, ERROR_ACCESS_DENIED},
      {u"\\No Folder\\x.txt", CREATE_ALWAYS, ERROR_PATH_NOT_FOUND},
      {u"\\No Folder\\x.txt", OPEN_EXISTING, ERROR_PATH_NOT_FOUND},
      {nullptr, OPEN_EXISTING, ERROR_INVALID_PARAMETER},
  };
  for (const auto& c : cases) {
    SetLastError(kUntouched);
    EXPECT_EQ(CreateFileW(c.path, GENERIC_READ, 0, nullptr, c.disposition, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), c.error) << (c.path ? ce::testing::Narrow(c.path) : "null");
  }
  // CREATE_ALWAYS on the folder above must not have replaced it with a file.
  EXPECT_TRUE(fs::is_directory(device_.HostPath("Windows")));
}

// The read-only attribute takes effect only for later opens: the creating handle still writes, but
// later write opens and deletes get ERROR_ACCESS_DENIED until the attribute is cleared.
TEST_F(CreateFileTest, ReadOnlyAttributeKeepsLaterWritersOut) {
  HANDLE file = CreateFileW(u"\\locked.txt", GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                            FILE_ATTRIBUTE_READONLY, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  EXPECT_TRUE(WriteFile(file, "abc", 3, &written, nullptr));  // the maker still writes
  EXPECT_EQ(written, 3u);
  EXPECT_TRUE(CloseHandle(file));

  // Exactly FILE_ATTRIBUTE_READONLY comes back, with no FILE_ATTRIBUTE_NORMAL bit added.
  EXPECT_EQ(GetFileAttributesW(u"\\locked.txt"), FILE_ATTRIBUTE_READONLY);
  EXPECT_EQ(CreateFileW(u"\\locked.txt", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(DeleteFileW(u"\\locked.txt"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));

  EXPECT_TRUE(SetFileAttributesW(u"\\locked.txt", FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetFileAttributesW(u"\\locked.txt"), FILE_ATTRIBUTE_NORMAL);
  EXPECT_TRUE(DeleteFileW(u"\\locked.txt"));
}

TEST_F(CreateFileTest, HandlesAreCheckedForKindAccessAndLife) {
  // Live counts per kind, taken first so the end of the test can prove every handle opened here
  // was freed.
  const size_t files_before = HandleTable::Instance().LiveCount(HandleKind::File);
  const size_t searches_before = HandleTable::Instance().LiveCount(HandleKind::FindFile);
  WriteHostFile(device_.HostPath("data.txt"), "data");
  HANDLE reader = CreateFileW(u"\\data.txt", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  HANDLE writer = CreateFileW(u"\\data.txt", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  // Zero access still opens a handle; the checks below show it can report the size but not read.
  HANDLE nothing = CreateFileW(u"\\data.txt", 0, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  ASSERT_NE(nothing, INVALID_HANDLE_VALUE);
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(u"\\*", &found);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);

  char buffer[8];
  DWORD count = 0;
  // Each handle allows only the access it was opened with: the writer cannot read and the reader
  // cannot write, all with ERROR_ACCESS_DENIED.
  EXPECT_FALSE(ReadFile(writer, buffer, sizeof buffer, &count, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(WriteFile(reader, "x", 1, &count, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_FALSE(ReadFile(nothing, buffer, sizeof buffer, &count, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(GetFileSize(nothing, nullptr), 4u);  // a handle without access still tells the size

  // Closed here so it enters the list below as a stale handle.
  EXPECT_TRUE(CloseHandle(reader));
  const struct {
    const char* label;
    HANDLE handle;
  } wrong[] = {
      {"closed", reader}, {"search", search}, {"null", nullptr}, {"invalid", INVALID_HANDLE_VALUE},
      {"made up", reinterpret_cast<HANDLE>(0x12345678)},
  };
  for (const auto& w : wrong) {
    SCOPED_TRACE(w.label);
    SetLastError(kUntouched);
    EXPECT_FALSE(ReadFile(w.handle, buffer, sizeof buffer, &count, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(GetFileSize(w.handle, nullptr), INVALID_FILE_SIZE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(SetFilePointer(w.handle, 0, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    if (w.handle != INVALID_HANDLE_VALUE) {  // that one asks for a pagefile mapping
      EXPECT_EQ(CreateFileMappingW(w.handle, nullptr, PAGE_READONLY, 0, 0, nullptr), nullptr);
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    }
  }
  // The reverse case: search calls refuse a file handle.
  EXPECT_FALSE(FindNextFileW(writer, &found));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  EXPECT_FALSE(FindClose(writer));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  // Closing an already closed handle fails instead of succeeding twice.
  EXPECT_FALSE(CloseHandle(reader));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));

  // CloseHandle closes searches too; every handle is then gone.
  EXPECT_TRUE(CloseHandle(search));
  EXPECT_TRUE(CloseHandle(writer));
  EXPECT_TRUE(CloseHandle(nothing));
  // Back to the starting counts, so closing removed every File and FindFile entry made here.
  EXPECT_EQ(HandleTable::Instance().LiveCount(HandleKind::File), files_before);
  EXPECT_EQ(HandleTable::Instance().LiveCount(HandleKind::FindFile), searches_before);
}

}  // namespace
}  // namespace ce
