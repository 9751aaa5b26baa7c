// ce-device: opens the device (making it on its first start) and reports what it holds.
#include <cstdio>
#include <cstring>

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

}  // namespace

int main(int argc, char** argv) {
  // A device made here comes with the registry defaults and the ORB-60 installed.
  orb60::install::RegisterFirstStartTasks();
  if (argc < 2 || std::strcmp(argv[1], "info") == 0) return Info();
  std::fprintf(stderr, "usage: ce-device [info]\n");
  return 2;
}
