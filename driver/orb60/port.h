// Where the driver's bytes go. Every port takes data whole or fails: nothing is dropped
// silently, and the failure travels up to the application's call.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "kernel/result.h"

namespace orb60 {
class VirtualPrinter;
}

namespace orb60::driver {

struct PortName;

class Port {
 public:
  virtual ~Port() = default;

  // All the bytes, or a failure (ERROR_OUT_OF_PAPER, ERROR_WRITE_FAULT, ERROR_BROKEN_PIPE,
  // ERROR_TIMEOUT when the printer takes nothing for a long time).
  virtual ce::Status Write(std::span<const uint8_t> bytes) = 0;

  // The standard real-time status request DLE EOT n and the printer's one-byte answer.
  // ERROR_NOT_SUPPORTED on a port that cannot be read, ERROR_TIMEOUT when no answer comes.
  virtual ce::Result<uint8_t> RealTimeStatus(uint8_t n) { return ce::Error{ERROR_NOT_SUPPORTED}; }

  // The printer's own status, information and card reader: the virtual ORB-60 only.
  virtual VirtualPrinter* Vendor() { return nullptr; }

  // Drops the link to the printer; the next write opens it again.
  virtual void Disconnect() {}

  // The end of the DC's job: whatever is still buffered goes out (the virtual printer writes
  // the job's paper and bytes).
  virtual ce::Status Finish() { return ce::Ok(); }
};

// Opens the port the name asks for; fails when it cannot be opened (ERROR_FILE_NOT_FOUND for a
// serial or USB port without a device, ERROR_BAD_NETPATH for an unreachable printer, ...).
ce::Result<std::unique_ptr<Port>> OpenPort(const PortName& name);

}  // namespace orb60::driver
