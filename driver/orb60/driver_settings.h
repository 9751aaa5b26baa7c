// The driver's own settings, kept in the registry under HKEY_LOCAL_MACHINE "Drivers\ORB-60":
//   "COM1:", "COM2:", ...  string: the Linux serial device behind that port ("/dev/ttyUSB0")
//   "USB:"                 string: the USB printer device file ("/dev/usb/lp0")
//   "Dither"               string: how pictures become dots, "floyd-steinberg" (the default)
//                          or "threshold"
// A missing or damaged value counts as not set.
#pragma once

#include <optional>
#include <string>

#include "driver/orb60/dither.h"

namespace orb60::driver {

inline constexpr char16_t kDriverKey[] = u"Drivers\\ORB-60";

// The host device file mapped to a port ("COM1:", "USB:"), none when the registry has none.
std::optional<std::string> MappedDevice(const std::u16string& port);

DitherMethod ConfiguredDitherMethod();

// The names of the methods as the "Dither" value spells them.
const char16_t* DitherMethodName(DitherMethod method);

}  // namespace orb60::driver
