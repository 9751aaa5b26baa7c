// The ORB-60's installation in a device, done by a first-start task (after the registry
// defaults) that a program registers at start, and open to tests. It writes, under
// HKEY_LOCAL_MACHINE, each value only when it is absent:
//   Printers\ORB-60                   "Driver" = "orb60.dll", "Port" = "VIRTUAL:"
//   Printers\Ports                    one string value per port, named as its text:
//                                     "VIRTUAL:", "COM1: 1200" ... "COM1: 115200"
//   ControlPanel\QAVO ORB-60 Printer  default value "ORB-60"
//   Drivers\ORB-60                    "COM1:" = "/dev/ttyUSB0", "USB:" = "/dev/usb/lp0",
//                                     "Dither" = "floyd-steinberg"
#pragma once

#include "kernel/result.h"

namespace orb60::install {

inline constexpr int kFirstStartOrder = 20;  // after the registry defaults (10)

// Installs into the registry of the current device.
ce::Status InstallPrinter();
// Registers the installation, and the registry defaults it builds on, as first-start tasks.
void RegisterFirstStartTasks();

}  // namespace orb60::install
