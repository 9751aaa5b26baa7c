// The device's processes, recorded in its runtime folder (processes/), so that any process of
// the device can find the others (the restart closes them) and read how one ended:
//   "<pid>"       a running process of the device: "<start time> <program>"
//   "<pid>.exit"  its end: "<start time> <exit code>"
// The start time (host clock ticks since boot, from /proc) tells a process from a later one
// that got the same identifier.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "ce/types.h"
#include "kernel/device.h"

namespace ce {

// The environment variable through which CreateProcessW tells a child where the records of
// its device are, so that it records itself before main() runs.
constexpr const char* kProcessRecordsVariable = "CE_PROCESS_RECORDS";

struct DeviceProcess {
  pid_t pid;
  uint64_t start_time;
  std::string program;
};

fs::path ProcessRecordsFolder(const Device& device);

// Records this process as one of the device's (once per device), and has its exit code
// recorded when it ends through exit() or ExitProcess.
void RegisterDeviceProcess(const Device& device);
void RegisterDeviceProcessIn(const fs::path& records);
// Records a process that this one started.
void RecordStartedProcess(const fs::path& records, pid_t pid, uint64_t start_time,
                          const std::string& program);
// The device's recorded processes that still run; records of ended ones are removed.
std::vector<DeviceProcess> ListDeviceProcesses(const Device& device);

// Writes the exit record of a process unless it already has one (a process's own record,
// written as it exits, wins over a TerminateProcess that came too late).
void RecordExitIfMissing(const fs::path& records, pid_t pid, uint64_t start_time, DWORD exit_code);
std::optional<DWORD> ReadExitRecord(const fs::path& records, pid_t pid, uint64_t start_time);
// Records this process's own end now (before _exit) in every device it belongs to.
void RecordOwnExit(DWORD exit_code);

// The start time of a running process, 0 when there is none with that identifier.
uint64_t ProcessStartTime(pid_t pid);

}  // namespace ce
