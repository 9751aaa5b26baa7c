/*
 * Copies the printer's stored infrared speed into the infrared driver's parameters.
 * ReadInfraredDriver takes the driver's name from the IrDA linkage. RestoreInfraredSpeed builds
 * "Comm\<driver>\Parms" from that name and writes the control-panel key's "Baud" there. A missing
 * key, a wrong value type or a zero speed leaves the driver's own value as it was.
 */
#include "installer/infrared_restore.h"

#include "ce/registry.h"
#include "ce/text.h"
#include "installer/package_keys.h"

namespace reboot {
namespace {

constexpr DWORD kBindBytes = 128;
constexpr int kDriverKeyChars = 128;

// The first string of the linkage's "Bind" value names the infrared driver.
bool ReadInfraredDriver(WCHAR* driver, DWORD chars) {
  HKEY linkage = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Comm\\IrDA\\Linkage", 0, KEY_READ, &linkage) != ERROR_SUCCESS)
    return false;
  DWORD type = 0;
  // At most 128 bytes (64 characters) are read into a buffer of 65, so the last slot is always
  // free for the zero set below.
  DWORD size = kBindBytes;
  LONG read = RegQueryValueExW(linkage, u"Bind", nullptr, &type, reinterpret_cast<BYTE*>(driver), &size);
  RegCloseKey(linkage);
  driver[chars - 1] = 0;  // a value without its terminating zero still ends here
  // For a multi-string only its first string counts, since the buffer's text ends at that string's
  // own zero.
  return read == ERROR_SUCCESS && (type == REG_SZ || type == REG_MULTI_SZ) && driver[0] != 0;
}

}  // namespace

void RestoreInfraredSpeed() {
  WCHAR driver[kBindBytes / sizeof(WCHAR) + 1] = {};
  if (!ReadInfraredDriver(driver, kBindBytes / sizeof(WCHAR) + 1)) return;

  WCHAR driver_key_name[kDriverKeyChars] = {};
  swprintf(driver_key_name, kDriverKeyChars, u"Comm\\%s\\Parms", driver);
  HKEY driver_key = nullptr;
  // Without the driver's key nothing is read, because the stored speed has nowhere to go.
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, driver_key_name, 0, KEY_ALL_ACCESS, &driver_key) != ERROR_SUCCESS) return;

  HKEY printer_key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kControlPanelKey, 0, KEY_READ, &printer_key) == ERROR_SUCCESS) {
    DWORD baud = 0;
    DWORD type = 0;
    DWORD size = sizeof baud;
    if (RegQueryValueExW(printer_key, u"Baud", nullptr, &type, reinterpret_cast<BYTE*>(&baud), &size) ==
            ERROR_SUCCESS &&
        type == REG_DWORD && baud != 0) {
      RegSetValueExW(driver_key, u"Baud", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&baud), sizeof baud);
    }
    RegCloseKey(printer_key);
  }
  RegCloseKey(driver_key);
}

}  // namespace reboot
