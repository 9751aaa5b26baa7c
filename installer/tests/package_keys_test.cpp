/*
 * Tests the setup library's install and uninstall entry points against the registry keys, files
 * and shortcuts they leave on the device. Each test writes the program file and runs install_exit_
 * through Install, which declines the restart. It then checks the hidden icon.lnk, the
 * ControlPanel key and the first-start shortcut. The uninstall tests check the confirmation boxes
 * and that only the package's own keys and shortcuts go. The helpers return marker strings such as
 * "(no key)", so a failed lookup shows up as a readable mismatch.
 */
#include <string>

#include "ce/files.h"
#include "ce/registry.h"
#include "ce/shellapi.h"
#include "setup_fixture.h"

namespace reboot::testing {
namespace {

// Reads a REG_SZ value into a 64-character buffer. A missing key gives "(no key)". A missing
// value, a non-string value, or one too long for the buffer gives "(no value)". A null value name
// reads the key's default value.
std::u16string ReadString(HKEY root, const char16_t* key_name, const char16_t* value) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, key_name, 0, KEY_READ, &key) != ERROR_SUCCESS) return u"(no key)";
  WCHAR text[64] = {};
  // RegQueryValueExW counts in bytes, hence sizeof text rather than the count of characters.
  DWORD size = sizeof text;
  DWORD type = 0;
  LONG read = RegQueryValueExW(key, value, nullptr, &type, reinterpret_cast<BYTE*>(text), &size);
  RegCloseKey(key);
  if (read != ERROR_SUCCESS || type != REG_SZ) return u"(no value)";
  // The zeroed buffer supplies the terminator when the stored string does not fill the buffer.
  return text;
}

bool KeyExists(HKEY root, const char16_t* key_name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, key_name, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

void MakeKey(HKEY root, const char16_t* key_name) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  // An ASSERT inside a void helper only returns from MakeKey, so the calling test goes on even
  // after a failed create.
  ASSERT_EQ(RegCreateKeyExW(root, key_name, 0, nullptr, 0, 0, nullptr, &key, &disposition), ERROR_SUCCESS);
  RegCloseKey(key);
}

std::u16string ShortcutTarget(const char16_t* path) {
  WCHAR target[MAX_PATH] = {};
  // Gives "(none)" whenever SHGetShortcutTarget fails.
  if (!SHGetShortcutTarget(path, target, MAX_PATH)) return u"(none)";
  return target;
}

class PackageKeysTest : public SetupTest {
 protected:
  void Install(const char16_t* install_dir) {
    // Install queues exactly one No, for the restart question install_exit_ asks at its end, so
    // the device is never restarted mid-test.
    Answer({IDNO});  // no restart now
    EXPECT_EQ(install_exit_(installer_, install_dir, 0, 0, 0, 0, 0), codeINSTALL_EXIT_DONE);
  }
};

TEST_F(PackageKeysTest, InstallExitWritesTheIconLinkTheControlPanelKeyAndTheFirstStartShortcut) {
  WriteDeviceFile("Program Files/Vostrel/Vostrel.exe", "program");
  Install(u"\\Program Files");

  // "1#" and the icon reference in the ANSI code page, without a terminating zero.
  EXPECT_EQ(ReadDeviceFile("Program Files/Vostrel/icon.lnk"), "1#\\Program Files\\Vostrel\\Vostrel.exe,-192");
  // The link must carry exactly the hidden and system attributes, no more.
  EXPECT_EQ(GetFileAttributesW(u"\\Program Files\\Vostrel\\icon.lnk"),
            static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
  // A null value name reads the key's default value.
  EXPECT_EQ(ReadString(HKEY_LOCAL_MACHINE, u"ControlPanel\\QAVO ORB-60 Printer", nullptr), u"ORB-60");
  EXPECT_EQ(ShortcutTarget(u"\\Windows\\StartUp\\FirstTimePrinter.lnk"), u"ctlpnl.exe ORB-60.cpl");
}

TEST_F(PackageKeysTest, TheIconLinkIsInTheAnsiCodePage) {
  // The host file system gets the folder in UTF-8 and the installer gets it in UTF-16. The
  // expected link holds each é as a single byte.
  WriteDeviceFile("Programme \xC3\xA9t\xC3\xA9/Vostrel/Vostrel.exe", "program");  // "Programme été"
  Install(u"\\Programme \u00E9t\u00E9");
  EXPECT_EQ(ReadDeviceFile("Programme \xC3\xA9t\xC3\xA9/Vostrel/icon.lnk"),
            "1#\\Programme \xE9t\xE9\\Vostrel\\Vostrel.exe,-192");
}

TEST_F(PackageKeysTest, AnIconReferenceTooLongForTheLinkLeavesNoLink) {
  // A 240-character folder makes the icon reference too long for the link. The test checks only
  // that no link is left and that the ControlPanel key is still written.
  std::u16string long_dir = u"\\" + std::u16string(240, u'd');
  WriteDeviceFile(std::string(240, 'd') + "/Vostrel/Vostrel.exe", "program");
  Install(long_dir.c_str());
  EXPECT_FALSE(DeviceFileExists(std::string(240, 'd') + "/Vostrel/icon.lnk"));
  EXPECT_EQ(ReadString(HKEY_LOCAL_MACHINE, u"ControlPanel\\QAVO ORB-60 Printer", nullptr), u"ORB-60")
      << "the other steps go on";
}

TEST_F(PackageKeysTest, InstallingAgainKeepsOneOfEach) {
  WriteDeviceFile("Program Files/Vostrel/Vostrel.exe", "program");
  Install(u"\\Program Files");
  // A second install must neither append to the link nor change the shortcut's target.
  Install(u"\\Program Files");
  EXPECT_EQ(ReadDeviceFile("Program Files/Vostrel/icon.lnk"), "1#\\Program Files\\Vostrel\\Vostrel.exe,-192");
  EXPECT_EQ(ShortcutTarget(u"\\Windows\\StartUp\\FirstTimePrinter.lnk"), u"ctlpnl.exe ORB-60.cpl");
}

TEST_F(PackageKeysTest, UninstallInitAsksFirstAndThenRemovesTheIconLink) {
  WriteDeviceFile("Program Files/Vostrel/Vostrel.exe", "program");
  Install(u"\\Program Files");
  // Drops the restart question recorded by Install, so boxes_ holds only the two uninstall
  // questions.
  boxes_.clear();

  Answer({IDNO});
  // A No makes uninstall_init_ return cancel before anything is removed. The Yes that follows
  // removes the link.
  EXPECT_EQ(uninstall_init_(installer_, u"\\Program Files"), codeUNINSTALL_INIT_CANCEL);
  EXPECT_TRUE(DeviceFileExists("Program Files/Vostrel/icon.lnk")) << "a declined removal changes nothing";

  Answer({IDYES});
  EXPECT_EQ(uninstall_init_(installer_, u"\\Program Files"), codeUNINSTALL_INIT_CONTINUE);
  EXPECT_FALSE(DeviceFileExists("Program Files/Vostrel/icon.lnk"));
  ASSERT_EQ(boxes_.size(), 2u);
  // Both runs must show the same text and the same type.
  EXPECT_EQ(boxes_[0].text, boxes_[1].text);
  EXPECT_EQ(boxes_[0].text,
            u"Please close all running programs! Uninstallation and/or reset might cause loosing the unsaved "
            u"programs data.\nDo You want to continue with uninstallation?");
  EXPECT_EQ(boxes_[0].type, 0x50044u);
}

// Adds a subkey under each package key, a Startup shortcut and an unrelated Printers\Other key.
// The checks then show that the uninstall removes whole package keys with their subkeys and leaves
// sibling and parent keys alone.
TEST_F(PackageKeysTest, UninstallExitRemovesTheKeysTheProfileAndThePackagesShortcuts) {
  WriteDeviceFile("Program Files/Vostrel/Vostrel.exe", "program");
  Install(u"\\Program Files");
  MakeKey(HKEY_LOCAL_MACHINE, u"Printers\\ORB-60\\Settings");
  MakeKey(HKEY_CURRENT_USER, u"Software\\Merilon\\Vostrel\\Main");
  WriteDeviceFile("Windows/StartUp/Vostrel.lnk", "19#\\Windows\\Vostrel.exe");
  MakeKey(HKEY_LOCAL_MACHINE, u"Printers\\Other");

  Answer({IDNO});
  // The No answers the restart question that uninstall_exit_ asks at its end.
  EXPECT_EQ(uninstall_exit_(installer_), codeUNINSTALL_EXIT_DONE);

  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, u"ControlPanel\\QAVO ORB-60 Printer"));
  EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, u"Printers\\ORB-60"));
  EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, u"Software\\Merilon\\Vostrel"));
  EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, u"Software\\Merilon")) << "only the application's own key";
  EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, u"Printers\\Other"));
  EXPECT_FALSE(DeviceFileExists("Windows/StartUp/Vostrel.lnk"));
  EXPECT_FALSE(DeviceFileExists("Windows/StartUp/FirstTimePrinter.lnk"));
}

TEST_F(PackageKeysTest, AFileOfTheSameNameThatIsNoShortcutStays) {
  // No install runs first, and uninstall_exit_'s result is ignored. Only the survival of a
  // plain-text file named like the package's shortcut is checked.
  WriteDeviceFile("Windows/StartUp/Vostrel.lnk", "my notes, not a shortcut");
  Answer({IDNO});
  uninstall_exit_(installer_);
  EXPECT_EQ(ReadDeviceFile("Windows/StartUp/Vostrel.lnk"), "my notes, not a shortcut");
}

}  // namespace
}  // namespace reboot::testing
