// A device that this test process never joins: a restart of the device closes every program
// of it but the one asking, and the test binary must not be one of them. Its programs are
// started as plain host processes with the device in their environment.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "kernel/device.h"

namespace reboot::testing {

class OtherDevice {
 public:
  // Makes the device (its first start runs in a second process) with testprog copied into
  // its root and a Startup entry that writes \restarted.txt when the folder runs again.
  OtherDevice();
  ~OtherDevice();
  OtherDevice(const OtherDevice&) = delete;
  OtherDevice& operator=(const OtherDevice&) = delete;

  const ce::fs::path& Root() const { return root_; }
  // CE_ROOT and XDG_RUNTIME_DIR for a process of this device.
  std::vector<std::string> Environment() const;
  // Starts a host program as a process of the device with one argument (the handheld's
  // command line); returns its identifier, 0 when it did not start.
  pid_t Start(const ce::fs::path& program, const std::string& command_line) const;
  // The exit status of a started process, waiting for it; -1 when it ended otherwise.
  static int WaitForExit(pid_t pid);
  // Waits (real time, bounded) until a process of the device holds a named event.
  bool WaitForNamedEvent() const;
  // Waits (real time, bounded) for \restarted.txt.
  bool WaitForRestart() const;
  bool Restarted() const;

 private:
  ce::fs::path base_;
  ce::fs::path root_;
  ce::fs::path runtime_;
};

ce::fs::path TestProgramFile();

}  // namespace reboot::testing
