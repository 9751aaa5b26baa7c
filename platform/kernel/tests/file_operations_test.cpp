/*
 * Runs the file functions of ce/files.h on a test device whose paths map onto a host folder,
 * checking each call's result and last error, then reading the host files directly to see what
 * really changed. Before each test, SetUp writes three host files that the device shows under \My
 * Documents and \Folder. RunCalls runs a table of Call rows in order, so later rows depend on what
 * earlier rows did to the same files. Many rows spell a name in other letters, because the device
 * matches names without regard to case.
 */
#include <gtest/gtest.h>

#include "ce/files.h"
#include "kernel/tests/file_test_support.h"
#include "testing/test_device.h"

namespace ce {
namespace {

using ::ce::testing::DeviceTest;
using ::ce::testing::ReadHostFile;
using ::ce::testing::WriteHostFile;

// Host maps a device-relative path to its host path, so checks after the calls can see the host
// tree without going through the functions under test.
class FileOperationsTest : public DeviceTest {
 protected:
  void SetUp() override {
    WriteHostFile(device_.HostPath("My Documents/a.txt"), "alpha");
    WriteHostFile(device_.HostPath("My Documents/b.txt"), "beta");
    WriteHostFile(device_.HostPath("Folder/inside.txt"), "in");
  }
  fs::path Host(const char* relative) { return device_.HostPath(relative); }
};

// One call of a file operation, its result and its last error.
struct Call {
  // Printed with every failed expectation of the row, so rows of one table can be told apart.
  const char* label;
  // Makes exactly one call and returns its BOOL, which RunCalls judges against error.
  std::function<BOOL()> run;
  DWORD error;  // ERROR_SUCCESS: the call succeeds
};

// Runs the rows in the given order, so each row sees the files left by the rows before it. A row
// whose error is ERROR_SUCCESS must return TRUE, and its failure message shows the last error. Any
// other row must return FALSE and leave exactly that last error.
void RunCalls(const std::vector<Call>& calls) {
  for (const Call& call : calls) {
    // Preset before each call so that an error left by an earlier row cannot satisfy this row's
    // check.
    SetLastError(0xDEAD);
    BOOL result = call.run();
    if (call.error == ERROR_SUCCESS) {
      EXPECT_TRUE(result) << call.label << ": error " << GetLastError();
    } else {
      EXPECT_FALSE(result) << call.label;
      EXPECT_EQ(GetLastError(), call.error) << call.label;
    }
  }
}

// The first row deletes a.txt spelled as A.TXT under a lower-case folder, so the second row,
// naming it exactly, finds nothing. A folder or the root is refused with access denied rather than
// removed, and the host checks confirm Folder/inside.txt survived.
TEST_F(FileOperationsTest, DeleteFile) {
  RunCalls({
      {"a file, in other letters", [] { return DeleteFileW(u"\\my documents\\A.TXT"); }, ERROR_SUCCESS},
      {"gone now", [] { return DeleteFileW(u"\\My Documents\\a.txt"); }, ERROR_FILE_NOT_FOUND},
      {"in a missing folder", [] { return DeleteFileW(u"\\None\\a.txt"); }, ERROR_PATH_NOT_FOUND},
      {"a folder", [] { return DeleteFileW(u"\\Folder"); }, ERROR_ACCESS_DENIED},
      {"the root", [] { return DeleteFileW(u"\\"); }, ERROR_ACCESS_DENIED},
  });
  EXPECT_FALSE(fs::exists(Host("My Documents/a.txt")));
  EXPECT_TRUE(fs::exists(Host("Folder/inside.txt")));
}

// The rows chain on one file. a.txt becomes c.txt, and c.txt may not take b.txt's name even when
// it is spelled B.TXT. A later rename that changes only the case succeeds. The host checks expect
// C.TXT holding a.txt's content and no c.txt, so the new letters reach the host name. Moving a
// folder carries its contents along.
TEST_F(FileOperationsTest, MoveFile) {
  RunCalls({
      {"rename", [] { return MoveFileW(u"\\My Documents\\a.txt", u"\\My Documents\\c.txt"); }, ERROR_SUCCESS},
      {"onto a taken name", [] { return MoveFileW(u"\\My Documents\\c.txt", u"\\My Documents\\B.TXT"); },
       ERROR_ALREADY_EXISTS},
      {"a missing file", [] { return MoveFileW(u"\\My Documents\\a.txt", u"\\x.txt"); }, ERROR_FILE_NOT_FOUND},
      {"into a missing folder", [] { return MoveFileW(u"\\My Documents\\c.txt", u"\\None\\c.txt"); },
       ERROR_PATH_NOT_FOUND},
      {"a folder", [] { return MoveFileW(u"\\Folder", u"\\My Documents\\Moved"); }, ERROR_SUCCESS},
      {"only the letters' case", [] { return MoveFileW(u"\\My Documents\\c.txt", u"\\My Documents\\C.TXT"); },
       ERROR_SUCCESS},
  });
  EXPECT_EQ(ReadHostFile(Host("My Documents/C.TXT")), "alpha");
  EXPECT_FALSE(fs::exists(Host("My Documents/c.txt")));
  EXPECT_EQ(ReadHostFile(Host("My Documents/b.txt")), "beta");
  EXPECT_EQ(ReadHostFile(Host("My Documents/Moved/inside.txt")), "in");
}

// copy.txt is made from a.txt first. With TRUE (fail if the target exists), copying b.txt onto
// COPY.TXT is refused; with FALSE it overwrites, so copy.txt ends up holding beta. Copying
// copy.txt onto Copy.txt, the same file in other letters, is a sharing violation. A folder is
// refused both as source and as target.
TEST_F(FileOperationsTest, CopyFile) {
  RunCalls({
      {"to a new name", [] { return CopyFileW(u"\\My Documents\\a.txt", u"\\copy.txt", TRUE); }, ERROR_SUCCESS},
      {"over a file when told not to", [] { return CopyFileW(u"\\My Documents\\b.txt", u"\\COPY.TXT", TRUE); },
       ERROR_FILE_EXISTS},
      {"over a file", [] { return CopyFileW(u"\\My Documents\\b.txt", u"\\copy.txt", FALSE); }, ERROR_SUCCESS},
      {"onto itself", [] { return CopyFileW(u"\\copy.txt", u"\\Copy.txt", FALSE); }, ERROR_SHARING_VIOLATION},
      {"a missing file", [] { return CopyFileW(u"\\none.txt", u"\\x.txt", FALSE); }, ERROR_FILE_NOT_FOUND},
      {"a folder", [] { return CopyFileW(u"\\Folder", u"\\x.txt", FALSE); }, ERROR_ACCESS_DENIED},
      {"onto a folder", [] { return CopyFileW(u"\\copy.txt", u"\\Folder", FALSE); }, ERROR_ACCESS_DENIED},
  });
  EXPECT_EQ(ReadHostFile(Host("copy.txt")), "beta");
  EXPECT_EQ(ReadHostFile(Host("My Documents/a.txt")), "alpha");
  // x.txt was the target of two failed rows, and neither may leave a file behind.
  EXPECT_FALSE(fs::exists(Host("x.txt")));

  // The copy keeps the read-only attribute, and a read-only file is not replaced.
  ASSERT_TRUE(SetFileAttributesW(u"\\My Documents\\a.txt", FILE_ATTRIBUTE_READONLY));
  ASSERT_TRUE(CopyFileW(u"\\My Documents\\a.txt", u"\\locked.txt", TRUE));
  EXPECT_EQ(GetFileAttributesW(u"\\locked.txt"), FILE_ATTRIBUTE_READONLY);
  // FALSE allows overwriting, yet the read-only target still refuses with access denied, and its
  // content stays alpha.
  EXPECT_FALSE(CopyFileW(u"\\copy.txt", u"\\locked.txt", FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
  EXPECT_EQ(ReadHostFile(Host("locked.txt")), "alpha");
}

// The rows chain on \New. It is made, then making \new fails because the names match without
// regard to case, and it is finally removed as \NEW. Making a folder where a file exists also
// reports already exists. Removing a non-empty folder gives ERROR_DIR_NOT_EMPTY, removing a file
// gives ERROR_DIRECTORY, and removing a missing folder gives file not found.
TEST_F(FileOperationsTest, Folders) {
  RunCalls({
      {"make", [] { return CreateDirectoryW(u"\\New", nullptr); }, ERROR_SUCCESS},
      {"make again", [] { return CreateDirectoryW(u"\\new", nullptr); }, ERROR_ALREADY_EXISTS},
      {"over a file", [] { return CreateDirectoryW(u"\\My Documents\\a.txt", nullptr); }, ERROR_ALREADY_EXISTS},
      {"in a missing folder", [] { return CreateDirectoryW(u"\\None\\New", nullptr); }, ERROR_PATH_NOT_FOUND},
      {"remove one that holds files", [] { return RemoveDirectoryW(u"\\Folder"); }, ERROR_DIR_NOT_EMPTY},
      {"remove a file", [] { return RemoveDirectoryW(u"\\My Documents\\a.txt"); }, ERROR_DIRECTORY},
      {"remove a missing one", [] { return RemoveDirectoryW(u"\\None"); }, ERROR_FILE_NOT_FOUND},
      {"remove the root", [] { return RemoveDirectoryW(u"\\"); }, ERROR_ACCESS_DENIED},
      {"remove", [] { return RemoveDirectoryW(u"\\NEW"); }, ERROR_SUCCESS},
  });
  EXPECT_FALSE(fs::exists(Host("New")));
  EXPECT_TRUE(fs::exists(Host("Folder/inside.txt")));
}

TEST_F(FileOperationsTest, Attributes) {
  WriteHostFile(Host(".profile"), "p");
  fs::create_directories(Host(".config"));
  const struct {
    const char16_t* path;
    DWORD attributes;
  } cases[] = {
      {u"\\My Documents\\a.txt", FILE_ATTRIBUTE_NORMAL},
      {u"\\Folder", FILE_ATTRIBUTE_DIRECTORY},
      {u"\\", FILE_ATTRIBUTE_DIRECTORY},
      {u"\\.profile", FILE_ATTRIBUTE_HIDDEN},
      {u"\\.CONFIG", FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(GetFileAttributesW(c.path), c.attributes) << ce::testing::Narrow(c.path);
  }
  // When only the last part of the path is missing, the error is file not found. When a folder
  // before it is missing, the error is path not found.
  EXPECT_EQ(GetFileAttributesW(u"\\missing.txt"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(GetFileAttributesW(u"\\None\\missing.txt"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));

  // Setting replaces the whole attribute set: read-only and archive both read back, and setting
  // FILE_ATTRIBUTE_NORMAL later clears them again.
  EXPECT_TRUE(SetFileAttributesW(u"\\My Documents\\a.txt", FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
  EXPECT_EQ(GetFileAttributesW(u"\\My Documents\\a.txt"), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
  // Hidden and system are kept with the file, whether made so or set later.
  HANDLE made = CreateFileW(u"\\icon.lnk", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM, nullptr);
  ASSERT_NE(made, INVALID_HANDLE_VALUE);
  CloseHandle(made);
  EXPECT_EQ(GetFileAttributesW(u"\\icon.lnk"), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  // The search entry for the file must report the same hidden and system bits as
  // GetFileAttributesW.
  WIN32_FIND_DATAW found{};
  HANDLE find = FindFirstFileW(u"\\icon.lnk", &found);
  ASSERT_NE(find, INVALID_HANDLE_VALUE);
  FindClose(find);
  EXPECT_EQ(found.dwFileAttributes, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
  // CREATE_ALWAYS on an existing file takes the attributes of this call, so the earlier hidden and
  // system are dropped.
  made = CreateFileW(u"\\icon.lnk", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  CloseHandle(made);
  EXPECT_EQ(GetFileAttributesW(u"\\icon.lnk"), FILE_ATTRIBUTE_NORMAL) << "made again, as asked";
  // System alone, set after creation, is kept with the file as well.
  EXPECT_TRUE(SetFileAttributesW(u"\\icon.lnk", FILE_ATTRIBUTE_SYSTEM));
  EXPECT_EQ(GetFileAttributesW(u"\\icon.lnk"), FILE_ATTRIBUTE_SYSTEM);
  EXPECT_TRUE(SetFileAttributesW(u"\\My Documents\\a.txt", FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetFileAttributesW(u"\\My Documents\\a.txt"), FILE_ATTRIBUTE_NORMAL);
  EXPECT_FALSE(SetFileAttributesW(u"\\missing.txt", FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

  // b.txt holds "beta", so the size is 4 with a high part of 0. A nonzero high word of the write
  // time shows that a time was filled in.
  WIN32_FILE_ATTRIBUTE_DATA data{};
  ASSERT_TRUE(GetFileAttributesExW(u"\\My Documents\\b.txt", GetFileExInfoStandard, &data));
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(data.nFileSizeLow, 4u);
  EXPECT_EQ(data.nFileSizeHigh, 0u);
  EXPECT_NE(data.ftLastWriteTime.dwHighDateTime, 0u);
  // GetFileExMaxInfoLevel is the bound of the level enumeration rather than a level to read, and
  // is refused as an invalid parameter.
  EXPECT_FALSE(GetFileAttributesExW(u"\\My Documents\\b.txt", GetFileExMaxInfoLevel, &data));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace
}  // namespace ce
