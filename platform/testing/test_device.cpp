#include "testing/test_device.h"

#include <unistd.h>

#include <cstdlib>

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
  Device::Close();
  std::error_code ec;
  if (!runtime_.empty()) fs::remove_all(runtime_, ec);
  fs::remove_all(base_, ec);
}

}  // namespace ce::testing
