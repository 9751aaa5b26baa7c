/*
 * Tests the shortcut text format and the shell calls that write, read and locate shortcut files. A
 * shortcut is a count, a '#', and then exactly that many characters of command line.
 * ShortcutCommandLine joins a program and its arguments, and FormatShortcut and ParseShortcut turn
 * that line into text and back. The device tests create shortcuts through SHCreateShortcut, check
 * the bytes that land in the host folder behind the device, read them back with
 * SHGetShortcutTarget, and check where SHGetSpecialFolderPath places each known folder.
 */
#include <filesystem>
#include <fstream>
#include <iterator>

#include "aygshell/shortcut_format.h"
#include "ce/files.h"
#include "ce/shellapi.h"
#include "kernel/utf.h"
#include "testing/test_device.h"

namespace ce::aygshell {
namespace {

using ShortcutTest = ce::testing::DeviceTest;

// Reads the whole host file as raw bytes, with no line-end translation; a file that cannot be
// opened yields an empty string.
std::string HostText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Writes exactly these bytes and replaces anything already in the file.
void WriteHost(const fs::path& file, std::string_view text) {
  std::ofstream(file, std::ios::binary) << text;
}

TEST(ShortcutFormatTest, CommandLinesAndTheirText) {
  struct Case {
    std::u16string_view program;
    std::u16string_view arguments;
    std::u16string_view text;
  } cases[] = {
      {u"\\Windows\\ctlpnl.exe", u"", u"19#\\Windows\\ctlpnl.exe"},
      {u"ctlpnl.exe", u"ORB-60.cpl", u"21#ctlpnl.exe ORB-60.cpl"},
      {u"\\Windows\\ctlpnl.exe", u"ORB-60.cpl", u"30#\\Windows\\ctlpnl.exe ORB-60.cpl"},
      {u"\\Program Files\\Vostrel.exe", u"/minimize", u"38#\"\\Program Files\\Vostrel.exe\" /minimize"},
      {u"\"\\Program Files\\Vostrel.exe\"", u"", u"28#\"\\Program Files\\Vostrel.exe\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(ToUtf8(std::u16string(c.text)));
    std::u16string line = ShortcutCommandLine(c.program, c.arguments);
    Result<std::u16string> text = FormatShortcut(line);
    ASSERT_TRUE(text.ok());
    EXPECT_EQ(*text, c.text);
    // Parsing the formatted text must give back exactly the line that was formatted.
    Result<std::u16string> back = ParseShortcut(*text);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(*back, line);
  }
  // An empty line is refused, and so is one longer than kMaxShortcutTarget.
  EXPECT_FALSE(FormatShortcut(u"").ok());
  EXPECT_FALSE(FormatShortcut(std::u16string(kMaxShortcutTarget + 1, u'a')).ok());
}

TEST(ShortcutFormatTest, MalformedTextsAreRefused) {
  struct Case {
    std::u16string_view text;
    const char* why;
  } cases[] = {
      {u"", "empty"},
      {u"#\\Windows\\a.exe", "no count"},
      {u"12\\Windows\\a.exe", "no #"},
      {u"x5#abcde", "count not a number"},
      {u"0#", "nothing to run"},
      {u"20#\\Windows\\a.exe", "count past the end"},
      {u"999999#a", "absurd count"},
      {u" 5#abcde", "blank before the count"},
      {std::u16string_view(u"5#ab\0de", 7), "NUL in the target"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Result<std::u16string> target = ParseShortcut(c.text);
    ASSERT_FALSE(target.ok());
    // Every bad text fails with ERROR_INVALID_DATA rather than yielding part of a target.
    EXPECT_EQ(target.code(), static_cast<DWORD>(ERROR_INVALID_DATA));
  }
  // What follows the counted characters (a line end) is not part of the target.
  Result<std::u16string> target = ParseShortcut(u"5#a.exe\r\n");
  ASSERT_TRUE(target.ok());
  // Only the 5 counted characters are taken, so the trailing CR LF is dropped.
  EXPECT_EQ(*target, u"a.exe");
}

TEST_F(ShortcutTest, ShortcutIsWrittenAsTextAndReadBack) {
  WCHAR path[] = u"\\My Documents\\Printer.lnk";
  WCHAR target[] = u"\"\\Windows\\ctlpnl.exe\" ORB-60.cpl";
  ASSERT_TRUE(SHCreateShortcut(path, target)) << "error " << GetLastError();
  // The file holds only the count and the line, with no terminator. Quote, 19 characters, quote,
  // space and a 10-character argument add up to 32.
  EXPECT_EQ(HostText(device_.HostPath("My Documents/Printer.lnk")),
            "32#\"\\Windows\\ctlpnl.exe\" ORB-60.cpl");
  WCHAR read[MAX_PATH] = {};
  ASSERT_TRUE(SHGetShortcutTarget(path, read, MAX_PATH));
  EXPECT_EQ(std::u16string(read), target);

  // An existing file is never overwritten; the call fails with ERROR_FILE_EXISTS.
  EXPECT_FALSE(SHCreateShortcut(path, target)) << "the file is there already";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_EXISTS));

  WCHAR small[10];
  // Ten characters cannot hold the 32-character target and its terminator, so the call fails with
  // ERROR_INSUFFICIENT_BUFFER.
  EXPECT_FALSE(SHGetShortcutTarget(path, small, 10));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_FALSE(SHGetShortcutTarget(u"\\My Documents\\none.lnk", read, MAX_PATH));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST_F(ShortcutTest, ShortcutTextIsInTheAnsiCodePage) {
  WCHAR path[] = u"\\caf\u00e9.lnk";
  WCHAR target[] = u"\\Windows\\caf\u00e9.exe";
  ASSERT_TRUE(SHCreateShortcut(path, target));
  // The é is written as the single byte 0xE9, and the count of 17 counts characters: 9 for
  // "\Windows\" plus 8 for the file name. On the host, the file name itself is UTF-8.
  EXPECT_EQ(HostText(device_.HostPath("caf\u00e9.lnk")), "17#\\Windows\\caf\xe9.exe");
  WCHAR read[MAX_PATH] = {};
  ASSERT_TRUE(SHGetShortcutTarget(path, read, MAX_PATH));
  EXPECT_EQ(std::u16string(read), target);
}

TEST_F(ShortcutTest, FilesThatAreNoShortcutsAreRefused) {
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"empty.lnk", ""},
      {"words.lnk", "Hello, world"},
      {"short.lnk", "40#\\Windows\\a.exe"},
      {"huge.lnk", "5#a.exe" + std::string(kMaxShortcutFile, ' ')},
  };
  // Each file is refused with ERROR_INVALID_DATA: empty, no count, a count of 40 for a
  // 14-character target, and a file longer than kMaxShortcutFile even though it starts with a
  // valid record.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteHost(device_.HostPath(c.name), c.text);
    std::u16string path = u"\\" + ToUtf16(c.name);
    WCHAR read[MAX_PATH] = {};
    EXPECT_FALSE(SHGetShortcutTarget(path.c_str(), read, MAX_PATH));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
  }
}

TEST_F(ShortcutTest, StartupShortcutIsFoundThroughTheSpecialFolder) {
  WCHAR folder[MAX_PATH] = {};
  // FALSE asks for no folder to be made, so StartUp already exists on a fresh device.
  ASSERT_TRUE(SHGetSpecialFolderPath(nullptr, folder, CSIDL_STARTUP, FALSE));
  EXPECT_EQ(std::u16string(folder), u"\\Windows\\StartUp");
  std::u16string path = std::u16string(folder) + u"\\Vostrel.lnk";
  WCHAR target[] = u"\"\\Windows\\Vostrel.exe\" /minimize";
  ASSERT_TRUE(SHCreateShortcut(path.data(), target));
  EXPECT_TRUE(fs::exists(device_.HostPath("Windows/StartUp/Vostrel.lnk")));
  WCHAR read[MAX_PATH] = {};
  ASSERT_TRUE(SHGetShortcutTarget(path.c_str(), read, MAX_PATH));
  EXPECT_EQ(std::u16string(read), target);
  ASSERT_TRUE(DeleteFileW(path.c_str()));
  // Deleting the file is all it takes to remove the start-up entry.
  EXPECT_FALSE(SHGetShortcutTarget(path.c_str(), read, MAX_PATH)) << "gone means off";
}

TEST_F(ShortcutTest, SpecialFoldersAreWhereTheHandheldKeepsThem) {
  struct Case {
    int csidl;
    std::u16string_view path;
  } cases[] = {
      {CSIDL_STARTUP, u"\\Windows\\StartUp"},
      {CSIDL_PROGRAMS, u"\\Windows\\Start Menu\\Programs"},
      {CSIDL_PERSONAL, u"\\My Documents"},
      {CSIDL_WINDOWS, u"\\Windows"},
      {CSIDL_DESKTOPDIRECTORY, u"\\Windows\\Desktop"},
      {CSIDL_FAVORITES, u"\\Windows\\Favorites"},
      {CSIDL_STARTMENU, u"\\Windows\\Start Menu"},
      {CSIDL_FONTS, u"\\Windows\\Fonts"},
      {CSIDL_PROGRAM_FILES, u"\\Program Files"},
      {CSIDL_MYPICTURES, u"\\My Documents\\My Pictures"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.csidl);
    WCHAR folder[MAX_PATH] = {};
    // TRUE makes any missing folder, so each path afterwards exists as a directory on the device.
    ASSERT_TRUE(SHGetSpecialFolderPath(nullptr, folder, c.csidl, TRUE)) << "error " << GetLastError();
    EXPECT_EQ(std::u16string(folder), c.path);
    DWORD attributes = GetFileAttributesW(folder);
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_DIRECTORY);
  }
  WCHAR folder[MAX_PATH] = {};
  // A folder id that is not in the table fails with ERROR_INVALID_PARAMETER.
  EXPECT_FALSE(SHGetSpecialFolderPath(nullptr, folder, 0x7F, TRUE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(ShortcutTest, MissingFolderIsMadeOnlyWhenAsked) {
  WCHAR folder[MAX_PATH] = {};
  // Without the create flag, a missing folder gives ERROR_PATH_NOT_FOUND and nothing is made on
  // the host. The same call with TRUE then makes it.
  EXPECT_FALSE(SHGetSpecialFolderPath(nullptr, folder, CSIDL_RECENT, FALSE));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
  EXPECT_FALSE(fs::exists(device_.HostPath("Windows/Recent")));
  ASSERT_TRUE(SHGetSpecialFolderPath(nullptr, folder, CSIDL_RECENT, TRUE));
  EXPECT_TRUE(fs::is_directory(device_.HostPath("Windows/Recent")));
}

}  // namespace
}  // namespace ce::aygshell
