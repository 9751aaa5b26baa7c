/*
 * Writes the printer's registry entries on first start without overwriting a value already there.
 * InstallPrinter fills four keys in turn through WriteWhenAbsent and stops at the first failure.
 * RegisterFirstStartTasks registers the registry defaults' tasks and then this one at
 * kFirstStartOrder.
 */
#include "driver/orb60/install/orb60_install.h"

#include <string>

#include "ce/registry.h"
#include "kernel/device.h"
#include "registry/defaults.h"

namespace orb60::install {
namespace {

struct Value {
  std::u16string name;
  std::u16string text;
};

// The line speeds the printer can be switched to, in the order the port list shows them.
constexpr const char16_t* kSerialSpeeds[] = {u"1200", u"2400", u"4800", u"9600", u"19200", u"57600", u"115200"};

// Creates the key when needed, then sets only the values that cannot be queried yet, so values
// changed on the device survive a rerun. An empty name stands for the key's default value. The
// first failed write ends the loop, and its code is returned.
ce::Status WriteWhenAbsent(const char16_t* key_path, const std::initializer_list<Value>& values) {
  HKEY key = nullptr;
  LONG made = RegCreateKeyExW(HKEY_LOCAL_MACHINE, key_path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
  if (made != ERROR_SUCCESS) return ce::Error{DWORD(made)};
  LONG result = ERROR_SUCCESS;
  for (const Value& value : values) {
    const WCHAR* name = value.name.empty() ? nullptr : value.name.c_str();
    if (RegQueryValueExW(key, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS) continue;
    result = RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.text.c_str()),
                            DWORD((value.text.size() + 1) * sizeof(WCHAR)));
    if (result != ERROR_SUCCESS) break;
  }
  RegCloseKey(key);
  return result == ERROR_SUCCESS ? ce::Ok() : ce::Status(ce::Error{DWORD(result)});
}

ce::Status InstallPorts() {
  CE_TRY_STATUS(WriteWhenAbsent(u"Printers\\Ports", {{u"VIRTUAL:", u"VIRTUAL:"}}));
  for (const char16_t* speed : kSerialSpeeds) {
    // For example "COM1: 9600", with name and text alike, which ParsePortName reads as COM1 at
    // 9600.
    std::u16string port = std::u16string(u"COM1: ") + speed;
    CE_TRY_STATUS(WriteWhenAbsent(u"Printers\\Ports", {{port, port}}));
  }
  return ce::Ok();
}

}  // namespace

ce::Status InstallPrinter() {
  CE_TRY_STATUS(WriteWhenAbsent(u"Printers\\ORB-60", {{u"Driver", u"orb60.dll"}, {u"Port", u"VIRTUAL:"}}));
  CE_TRY_STATUS(InstallPorts());
  CE_TRY_STATUS(WriteWhenAbsent(u"ControlPanel\\QAVO ORB-60 Printer", {{u"", u"ORB-60"}}));
  CE_TRY_STATUS(WriteWhenAbsent(u"Drivers\\ORB-60", {{u"COM1:", u"/dev/ttyUSB0"},
                                                    {u"USB:", u"/dev/usb/lp0"},
                                                    {u"Dither", u"floyd-steinberg"}}));
  return ce::Ok();
}

void RegisterFirstStartTasks() {
  ce::registry::RegisterFirstStartTasks();  // the printer's keys go into the default registry
  ce::RegisterFirstStartTask({"ORB-60 printer", kFirstStartOrder, [](const ce::Device&) { return InstallPrinter(); }});
}

}  // namespace orb60::install
