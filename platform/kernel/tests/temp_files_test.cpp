#include <gtest/gtest.h>

#include <regex>
#include <set>

#include "ce/files.h"
#include "kernel/tests/file_test_support.h"
#include "testing/test_device.h"

namespace ce {
namespace {

using ::ce::testing::DeviceTest;
using ::ce::testing::Narrow;

// An empty subclass, so these tests run under their own suite name.
class TempFilesTest : public DeviceTest {};

TEST_F(TempFilesTest, TempPathIsTheTempFolder) {
  WCHAR buffer[MAX_PATH];
  EXPECT_EQ(GetTempPathW(MAX_PATH, buffer), 6u);
  EXPECT_EQ(std::u16string(buffer), u"\\Temp\\");
  WCHAR small[4] = {u'x', 0};
  // 7 is the six characters of "\Temp\" plus the terminating zero.
  EXPECT_EQ(GetTempPathW(4, small), 7u);  // the size needed, and nothing written
  EXPECT_EQ(small[0], u'x');
  // The folder is removed on the host side, so the next call must create it again.
  fs::remove_all(device_.HostPath("Temp"));
  EXPECT_EQ(GetTempPathW(MAX_PATH, buffer), 6u);
  EXPECT_TRUE(fs::is_directory(device_.HostPath("Temp")));
}

// The name is the folder, a backslash if it is missing, at most three prefix characters, the
// number's low 16 bits in upper-case hex, then ".tmp". For example, 8751 is 0x222F, and 0x12345
// keeps 2345 while the call still returns 0x12345. No file is made, so a missing folder does not
// matter.
TEST_F(TempFilesTest, AGivenNumberOnlyFormsTheName) {
  const struct {
    const char16_t* folder;
    const char16_t* prefix;
    UINT unique;
    const char16_t* name;
  } cases[] = {
      {u"\\Temp\\", u"Rbt", 8751, u"\\Temp\\Rbt222F.tmp"},
      {u"\\Temp", u"Rbt", 8751, u"\\Temp\\Rbt222F.tmp"},
      {u"\\Temp", u"LongPrefix", 1, u"\\Temp\\Lon1.tmp"},
      {u"\\Temp", nullptr, 0x12345, u"\\Temp\\2345.tmp"},
      {u"\\No Folder", u"x", 0xABCD, u"\\No Folder\\xABCD.tmp"},
  };
  for (const auto& c : cases) {
    WCHAR name[MAX_PATH] = {};
    EXPECT_EQ(GetTempFileNameW(c.folder, c.prefix, c.unique, name), c.unique);
    EXPECT_EQ(std::u16string(name), c.name);
    EXPECT_EQ(GetFileAttributesW(name), INVALID_FILE_ATTRIBUTES) << Narrow(name);
  }
}

TEST_F(TempFilesTest, NumberZeroMakesAFileOfAFreshName) {
  std::set<std::u16string> names;
  const std::regex shape(R"(\\Temp\\tmp([0-9A-F]{1,4})\.tmp)");
  // The 64 calls must give 64 different names. Each must be an existing file whose hex part
  // matches the number returned.
  for (int i = 0; i < 64; ++i) {
    WCHAR name[MAX_PATH] = {};
    UINT number = GetTempFileNameW(u"\\Temp", u"tmp", 0, name);
    ASSERT_NE(number, 0u);
    std::smatch match;
    std::string narrow = Narrow(name);
    ASSERT_TRUE(std::regex_match(narrow, match, shape)) << narrow;
    EXPECT_EQ(std::stoul(match[1].str(), nullptr, 16), number);
    EXPECT_EQ(GetFileAttributesW(name), FILE_ATTRIBUTE_NORMAL) << narrow;
    names.insert(name);
  }
  EXPECT_EQ(names.size(), 64u);

  WCHAR name[MAX_PATH] = {};
  // With number zero, a missing folder fails with ERROR_DIRECTORY and a null folder fails with
  // ERROR_INVALID_PARAMETER.
  EXPECT_EQ(GetTempFileNameW(u"\\No Folder", u"tmp", 0, name), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));
  EXPECT_EQ(GetTempFileNameW(nullptr, u"tmp", 0, name), 0u);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

}  // namespace
}  // namespace ce
