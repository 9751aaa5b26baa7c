// What a port name given to CreateDCW asks for. The names are the ones the printer's port
// list holds:
//   "VIRTUAL:"                    the virtual ORB-60 of the device
//   "COM1:" or "COM1: 19200"      a serial port at a line speed (9600 when none is given);
//                                 the Linux device comes from the registry (see README)
//   "USB:" or "USB:/dev/usb/lp1"  a USB printer device file (the registry's, else the one named)
//   "NET:host" or "NET:host:9100" a raw TCP printer (port 9100 when none is given)
//   "FILE:\path" or "\path"       a file of the device, made anew for each DC
// Letters of the prefixes may be of either case.
#pragma once

#include <string>
#include <string_view>

#include "kernel/result.h"

namespace orb60::driver {

enum class PortKind { kVirtual, kSerial, kUsb, kNetwork, kFile };

struct PortName {
  PortKind kind = PortKind::kVirtual;
  std::u16string device;  // "COM1:" for a serial port (the registry's value name), "USB:"
  int speed = 0;          // serial line speed in bits per second
  std::string host;       // network: host name or address (IPv6 without its brackets)
  int tcp_port = 0;
  std::string path;       // USB: the device file named in the port, if any
  std::u16string file;    // file: the handheld path
};

// The serial line speeds a port may name.
bool IsSupportedSpeed(int speed);

// ERROR_INVALID_NAME for a name that is none of the above or carries a bad speed or TCP port.
ce::Result<PortName> ParsePortName(std::u16string_view name);

}  // namespace orb60::driver
