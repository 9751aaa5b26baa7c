/*
 * Checks the infrared restore through both exit hooks. Each case sets up the linkage's Bind value,
 * the IrSIR1 driver key at 9600 and the stored speed. It then runs a hook with the restart
 * declined and reads the driver's Baud back. A second test feeds in a Bind value of 128 bytes with
 * no terminating zero.
 */
#include <optional>
#include <vector>

#include "ce/registry.h"
#include "setup_fixture.h"

namespace reboot::testing {
namespace {

enum class Bind { String, MultiString, Binary, Missing };

struct InfraredCase {
  const char* name;
  Bind bind;
  bool driver_key;
  std::optional<DWORD> stored_baud;  // the printer's control-panel key
  // A value of 0 means the driver key does not exist, which is what DriverBaud returns when it
  // cannot open the key.
  DWORD driver_baud_after;           // 9600: untouched
};

void SetValue(const char16_t* key_name, const char16_t* value, DWORD type, const void* data, DWORD size) {
  HKEY key = nullptr;
  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, key_name, 0, nullptr, 0, 0, nullptr, &key, &disposition),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueExW(key, value, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
  RegCloseKey(key);
}

// Reads only IrSIR1's key, the name that every case's Bind gives first.
DWORD DriverBaud() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Comm\\IrSIR1\\Parms", 0, KEY_READ, &key) != ERROR_SUCCESS) return 0;
  DWORD baud = 0;
  DWORD size = sizeof baud;
  RegQueryValueExW(key, u"Baud", nullptr, nullptr, reinterpret_cast<BYTE*>(&baud), &size);
  RegCloseKey(key);
  return baud;
}

// Both hooks put the infrared driver's speed back from the printer's key, on every occasion.
TEST_F(SetupTest, TheInfraredRestoreWritesAStoredSpeedToTheDriverNamedByTheLinkage) {
  const InfraredCase cases[] = {
      {"string Bind, stored speed", Bind::String, true, 115200, 115200},
      {"multi-string Bind: its first string", Bind::MultiString, true, 57600, 57600},
      {"Bind of another type", Bind::Binary, true, 115200, 9600},
      {"no Bind", Bind::Missing, true, 115200, 9600},
      {"no driver key", Bind::String, false, 115200, 0},
      {"stored speed zero", Bind::String, true, 0, 9600},
      {"no stored speed", Bind::String, true, std::nullopt, 9600},
  };
  // Every case runs once per hook, since both hooks call RestoreInfraredSpeed.
  for (bool uninstalling : {false, true}) {
    for (const InfraredCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (uninstalling ? ", removing" : ", installing"));
      // Each case starts without the linkage, driver and control-panel keys left by the case
      // before.
      RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"Comm");
      RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"ControlPanel\\QAVO ORB-60 Printer");
      static constexpr WCHAR kDriver[] = u"IrSIR1";
      // Two strings, each with its own zero, plus the final empty one; only IrSIR1 should be used.
      static constexpr WCHAR kDrivers[] = u"IrSIR1\0IrSIR2\0";
      switch (c.bind) {
        case Bind::String: SetValue(u"Comm\\IrDA\\Linkage", u"Bind", REG_SZ, kDriver, sizeof kDriver); break;
        case Bind::MultiString:
          SetValue(u"Comm\\IrDA\\Linkage", u"Bind", REG_MULTI_SZ, kDrivers, sizeof kDrivers);
          break;
        // A binary value reads fine but fails the type check, so the driver stays at 9600.
        case Bind::Binary: SetValue(u"Comm\\IrDA\\Linkage", u"Bind", REG_BINARY, kDriver, sizeof kDriver); break;
        case Bind::Missing: break;
      }
      DWORD untouched = 9600;
      if (c.driver_key) SetValue(u"Comm\\IrSIR1\\Parms", u"Baud", REG_DWORD, &untouched, sizeof untouched);
      if (c.stored_baud) {
        DWORD baud = *c.stored_baud;
        SetValue(u"ControlPanel\\QAVO ORB-60 Printer", u"Baud", REG_DWORD, &baud, sizeof baud);
      }

      // The restart question is the only box the exit hooks show, and answering No keeps the test
      // running.
      Answer({IDNO});  // no restart
      if (uninstalling) uninstall_exit_(installer_);
      else install_exit_(installer_, u"\\Program Files", 0, 0, 0, 0, 0);
      EXPECT_EQ(DriverBaud(), c.driver_baud_after);
    }
  }
}

TEST_F(SetupTest, ABindValueWithoutTerminatingZeroIsReadWithinItsSize) {
  // 64 characters, no zero: the driver's name is cut inside the value's 128 bytes.
  std::vector<WCHAR> name(64, u'X');
  // 64 X's fill the 128 bytes that are read, and the restore ends the name with its own zero in
  // the 65th slot. The hook must still finish.
  SetValue(u"Comm\\IrDA\\Linkage", u"Bind", REG_SZ, name.data(), 128);
  DWORD baud = 115200;
  SetValue(u"ControlPanel\\QAVO ORB-60 Printer", u"Baud", REG_DWORD, &baud, sizeof baud);
  Answer({IDNO});
  EXPECT_EQ(install_exit_(installer_, u"\\Program Files", 0, 0, 0, 0, 0), codeINSTALL_EXIT_DONE);
}

}  // namespace
}  // namespace reboot::testing
