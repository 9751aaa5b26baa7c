// A device of a test's own: a fresh temporary root, opened as the device of the process for
// the life of the object and removed afterwards, with its runtime folder; the device's
// programs still running then are ended.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string_view>

#include "kernel/device.h"

namespace ce::testing {

class TestDevice {
 public:
  explicit TestDevice(DeviceOptions options = {});
  ~TestDevice();
  TestDevice(const TestDevice&) = delete;
  TestDevice& operator=(const TestDevice&) = delete;

  const fs::path& Root() const { return root_; }
  // The host file behind a path relative to the root, written with '/'.
  fs::path HostPath(std::string_view relative) const { return root_ / relative; }

 private:
  fs::path base_;
  fs::path root_;
  fs::path runtime_;
};

// A fixture for tests that need nothing but their own device.
class DeviceTest : public ::testing::Test {
 protected:
  TestDevice device_;
};

// A folder of a test's own for host files that are not part of a device.
fs::path MakeScratchFolder(std::string_view tag);

}  // namespace ce::testing
