#include "testing/test_device.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>

#include "kernel/process_records.h"

namespace ce::testing {

fs::path MakeScratchFolder(std::string_view tag) {
  std::string pattern = (fs::temp_directory_path() / ("ce-" + std::string(tag) + "-XXXXXX")).string();
  char* made = mkdtemp(pattern.data());
  if (!made) {
    ADD_FAILURE() << "cannot make a scratch folder";
    return {};
  }
  return fs::path(made);
}

TestDevice::TestDevice(DeviceOptions options) {
  base_ = MakeScratchFolder("device");
  if (options.root.empty()) options.root = base_ / "root";
  if (options.documents.empty()) options.no_documents = true;  // never the tester's own files
  Status opened = Device::Open(options);
  EXPECT_TRUE(opened.ok()) << "device did not open: error " << opened.code();
  if (opened.ok()) {
    root_ = Device::Current().Root();
    runtime_ = Device::Current().RuntimeDir();
  }
}

TestDevice::~TestDevice() {
  // A program the test started and left running (the help viewer a Help button opens) goes
  // with its device, as on a handheld that is reset: it would otherwise outlive the test and
  // hold the test runner's output open.
  if (!root_.empty() && Device::IsOpen() && Device::Current().Root() == root_) {
    for (const DeviceProcess& process : ListDeviceProcesses(Device::Current())) {
      if (process.pid != getpid()) kill(process.pid, SIGKILL);
    }
  }
  Device::Close();
  std::error_code ec;
  if (!runtime_.empty()) fs::remove_all(runtime_, ec);
  fs::remove_all(base_, ec);
}

}  // namespace ce::testing
