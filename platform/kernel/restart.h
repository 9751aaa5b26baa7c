// Restarting the device (the kernel's IOCTL_HAL_REBOOT): the device's programs are asked to
// close, then its Startup folder runs again. The host is never restarted.
//
// The programs are the processes recorded in the device's runtime folder
// (process_records.h), except the one asking for the restart. Until the window system asks
// them to close with WM_CLOSE (it replaces the closer), the closer sends SIGTERM, waits a
// grace period for them to end and then sends SIGKILL.
//
// Each entry of \Windows\StartUp, in name order, is started with CreateProcessW: a program
// (a link or a program file), or a shortcut file ("*.lnk") in the handheld's text form
// "<count>#<target>", the target being a program, quoted when it holds blanks, and its
// arguments: 22#"\Windows\ctlpnl.exe" ORB-60.cpl
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "kernel/device.h"
#include "kernel/process_records.h"
#include "kernel/result.h"

namespace ce {

using RestartCloser = std::function<void(const std::vector<DeviceProcess>& programs)>;
// Replaces how the device's programs are asked to close; an empty closer restores the
// default. Returns the closer that was in place.
RestartCloser SetRestartCloser(RestartCloser closer);

// The default closer, with its grace period in milliseconds (real time).
void TerminateDevicePrograms(const std::vector<DeviceProcess>& programs, unsigned grace_ms = 3000);

Status RestartDevice(Device& device);
Status RunStartupFolder(const Device& device);

// The command line a shortcut file's text starts: "<count>#<target>" -> target; empty when
// the text is not a shortcut.
std::u16string ShortcutTarget(std::string_view file_text);

}  // namespace ce
