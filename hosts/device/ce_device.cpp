// ce-device: opens the device (making it on its first start) and reports what it holds, or
// starts it: as after a restart, the device's programs still running are asked to close and
// the programs of its Startup folder run (an auto-started Vostrel among them).
#include <cstdio>
#include <cstring>

#include "ce/system.h"
#include "driver/orb60/install/orb60_install.h"
#include "kernel/device.h"

namespace {

int Info() {
  ce::Device& device = ce::Device::Current();
  std::printf("device root:    %s%s\n", device.Root().c_str(),
              device.MadeNow() ? "  (made now)" : "");
  std::printf("runtime folder: %s\n", device.RuntimeDir().c_str());
  std::error_code ec;
  for (const auto& entry : ce::fs::directory_iterator(device.Root(), ec)) {
    std::string name = entry.path().filename().string();
    if (name.front() == '.') continue;
    std::printf("  \\%s%s\n", name.c_str(),
                entry.is_symlink(ec) ? ("  -> " + ce::fs::read_symlink(entry.path(), ec).string()).c_str() : "");
  }
  return 0;
}

int Start() {
  ce::Device::Current();
  if (KernelIoControl(IOCTL_HAL_REBOOT, nullptr, 0, nullptr, 0, nullptr)) return 0;
  std::fprintf(stderr, "ce-device: the device's Startup folder could not be run\n");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // A device made here comes with the registry defaults and the ORB-60 installed.
  orb60::install::RegisterFirstStartTasks();
  if (argc < 2 || std::strcmp(argv[1], "info") == 0) return Info();
  if (std::strcmp(argv[1], "start") == 0) return Start();
  std::fprintf(stderr, "usage: ce-device [info | start]\n");
  return 2;
}
