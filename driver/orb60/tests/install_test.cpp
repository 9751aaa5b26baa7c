// The printer's installation in a new device, and what it leaves alone.
#include "driver/orb60/install/orb60_install.h"
#include "driver/orb60/tests/orb60_test_util.h"

namespace orb60::driver::testing {
namespace {

// Returns nullopt when the key or value is missing or the value is not REG_SZ. The size offered is
// two bytes short of the zeroed buffer, so a terminator remains even if the stored data has none.
std::optional<std::u16string> Text(const char16_t* key_path, const char16_t* name) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key_path, 0, KEY_READ, &key) != ERROR_SUCCESS) return std::nullopt;
  WCHAR buffer[300] = {};
  DWORD type = 0, size = sizeof buffer - 2;
  LONG read = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
  RegCloseKey(key);
  if (read != ERROR_SUCCESS || type != REG_SZ) return std::nullopt;
  return std::u16string(buffer);
}

// Creates the key if needed. The size counts the terminator, at two bytes per char16_t.
void SetText(const char16_t* key_path, const char16_t* name, const std::u16string& text) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, key_path, 0, nullptr, 0, 0, nullptr, &key, nullptr), 0);
  RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()), DWORD((text.size() + 1) * 2));
  RegCloseKey(key);
}

// The port list as the applet reads it: the data of each string value, in order.
std::vector<std::u16string> PortList() {
  std::vector<std::u16string> ports;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Printers\\Ports", 0, KEY_READ, &key) != ERROR_SUCCESS) return ports;
  // Enumerates by index until RegEnumValueW stops succeeding, which is how the end of the list
  // shows. Values that are not REG_SZ are skipped, and data is limited to 128 characters (256
  // bytes).
  for (DWORD i = 0;; ++i) {
    WCHAR name[261];
    DWORD name_size = 261, type = 0;
    WCHAR data[128] = {};
    DWORD data_size = 256;
    if (RegEnumValueW(key, i, name, &name_size, nullptr, &type, reinterpret_cast<BYTE*>(data), &data_size) !=
        ERROR_SUCCESS)
      break;
    if (type == REG_SZ) ports.emplace_back(data);
  }
  RegCloseKey(key);
  return ports;
}

TEST_F(DriverTest, ANewDeviceHasThePrinterInstalled) {
  EXPECT_EQ(Text(u"Printers\\ORB-60", u"Driver"), u"orb60.dll");
  EXPECT_EQ(Text(u"Printers\\ORB-60", u"Port"), u"VIRTUAL:");
  EXPECT_EQ(Text(u"ControlPanel\\QAVO ORB-60 Printer", nullptr), u"ORB-60");
  EXPECT_EQ(PortList(), (std::vector<std::u16string>{u"VIRTUAL:", u"COM1: 1200", u"COM1: 2400", u"COM1: 4800",
                                                     u"COM1: 9600", u"COM1: 19200", u"COM1: 57600",
                                                     u"COM1: 115200"}));
  for (const auto& port : PortList()) {
    if (port.substr(0, 3) == u"COM") {
      // The speed is read after the fixed six-character prefix "COM1: ", so every serial entry
      // must keep that exact spacing.
      EXPECT_EQ(port.substr(0, 6), u"COM1: ") << "the speed after six characters";
    }
  }
  EXPECT_EQ(Text(u"Drivers\\ORB-60", u"COM1:"), u"/dev/ttyUSB0");
  EXPECT_EQ(Text(u"Drivers\\ORB-60", u"Dither"), u"floyd-steinberg");
  // The installed names make a working DC.
  HDC dc = CreateDCW(Text(u"Printers\\ORB-60", u"Driver")->c_str(), u"ORB-60",
                     Text(u"Printers\\ORB-60", u"Port")->c_str(), nullptr);
  EXPECT_NE(dc, nullptr);
  DeleteDC(dc);
}

// Each preset value must survive InstallPrinter, and the deleted Driver value must return. A list
// of eight entries with the changed data first means VIRTUAL: was neither rewritten nor added
// again.
TEST_F(DriverTest, InstallationLeavesWhatIsThereAlone) {
  SetText(u"Printers\\ORB-60", u"Port", u"COM1: 19200");
  SetText(u"ControlPanel\\QAVO ORB-60 Printer", nullptr, u"Other");
  SetText(u"Printers\\Ports", u"VIRTUAL:", u"changed");
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Printers\\ORB-60", 0, 0, &key), 0);
  RegDeleteValueW(key, u"Driver");
  RegCloseKey(key);
  ASSERT_TRUE(install::InstallPrinter().ok());
  EXPECT_EQ(Text(u"Printers\\ORB-60", u"Port"), u"COM1: 19200");
  EXPECT_EQ(Text(u"ControlPanel\\QAVO ORB-60 Printer", nullptr), u"Other");
  EXPECT_EQ(PortList().front(), u"changed");
  EXPECT_EQ(PortList().size(), 8u);
  EXPECT_EQ(Text(u"Printers\\ORB-60", u"Driver"), u"orb60.dll") << "only the missing value comes back";
}

}  // namespace
}  // namespace orb60::driver::testing
