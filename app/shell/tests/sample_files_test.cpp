// A device made by the application: its first start runs every task the program registers,
// so a task left out of RegisterFirstStartTasks leaves its part missing here.
#include <iterator>
#include <string>

#include "app/shell/tests/shell_fixture.h"
#include "ce/files.h"
#include "ce/registry.h"
#include "kernel/device.h"

namespace vostrel::testing {
namespace {

// Opens the subkey of HKEY_LOCAL_MACHINE for reading, reads one value into a 64-character buffer
// and closes the key before it returns. The two markers differ, so a failing EXPECT_EQ shows
// whether the key or the value was missing. A value too long for the buffer also fails the query
// and gives "(no value)".
std::u16string StringValue(const char16_t* key_path, const char16_t* name) {
  WCHAR text[64] = {};
  // The size is in bytes, 64 × sizeof(WCHAR). The query then overwrites it with the number of
  // bytes it wrote.
  DWORD size = sizeof text;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key_path, 0, KEY_READ, &key) != ERROR_SUCCESS) return u"(no key)";
  LONG read = RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(text), &size);
  // The key is closed before the result is checked, so it is closed on the success path and on the
  // failure path alike.
  RegCloseKey(key);
  return read == ERROR_SUCCESS ? std::u16string(text) : u"(no value)";
}

using FirstStartTest = ShellTest;

TEST_F(FirstStartTest, PutsOneSampleOfEachKindIntoMyDocuments) {
  // Each sample must exist and be non-empty. Streaming the name into the failure message tells
  // which kind is missing.
  for (const char* name :
       {"Welcome.txt", "Receipt.htm", "Menu.htm", "Logo.png", "Letter.rtf", "Shopping.psw", "Symbols.fnt"}) {
    fs::path file = device_.HostPath(std::string("My Documents/") + name);
    EXPECT_TRUE(fs::exists(file)) << name;
    EXPECT_GT(fs::file_size(file), 0u) << name;
  }
}

TEST_F(FirstStartTest, MakesTheMailStoreWithItsSampleMessages) {
  fs::path fresh_mail = device_.HostPath("Messaging/Mail/new");
  ASSERT_TRUE(fs::is_directory(fresh_mail));
  // std::distance counts every entry of the folder, whatever its type, so exactly three entries
  // must be there.
  EXPECT_EQ(std::distance(fs::directory_iterator(fresh_mail), fs::directory_iterator()), 3);
}

TEST_F(FirstStartTest, ImportsTheRegistryDefaultsAndInstallsThePrinter) {
  // The key paths are relative to HKEY_LOCAL_MACHINE. Each failure message names the first-start
  // task whose result is absent.
  EXPECT_EQ(StringValue(u"Ident", u"Name"), u"Pocket_PC") << "the registry defaults";
  EXPECT_EQ(StringValue(u"Printers\\ORB-60", u"Driver"), u"orb60.dll") << "the ORB-60";
  EXPECT_EQ(StringValue(u"Printers\\Ports", u"VIRTUAL:"), u"VIRTUAL:") << "the ORB-60's ports";
}

TEST_F(FirstStartTest, LinksTheApplicationIntoWindows) {
  // The link is checked twice: once through the device's own record, and once by asking for the
  // file's attributes at its device path.
  EXPECT_TRUE(ce::Device::Current().IsDeviceLink("Windows/Vostrel.exe"));
  EXPECT_NE(GetFileAttributesW(u"\\Windows\\Vostrel.exe"), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
}  // namespace vostrel::testing
