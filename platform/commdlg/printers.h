// The device's printers as the registry lists them: HKEY_LOCAL_MACHINE "Printers\<name>"
// with the values "Driver" and "Port"; "Printers", value "DefaultPrinter", names the default.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ce/types.h"

namespace ce::commdlg {

struct Printer {
  std::u16string name;
  std::u16string driver;
  std::u16string port;
};

// Keys without a driver (such as "Printers\Ports") are not printers. Names longer than a
// device-mode record holds are left out. Sorted by name.
std::vector<Printer> InstalledPrinters();

// The index in `printers` of the one "DefaultPrinter" names, else 0; none when the list is
// empty.
std::optional<size_t> DefaultPrinterIndex(const std::vector<Printer>& printers);

}  // namespace ce::commdlg
