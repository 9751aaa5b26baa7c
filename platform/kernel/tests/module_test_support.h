// What the module tests share: the applet-like fixture placed in a device.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include "testing/test_device.h"

namespace ce::testing {

// The fixture shared object as built.
inline std::filesystem::path ModuleTestAppletFile() { return CE_MODULE_TEST_APPLET; }
// A module that links a platform library the tests do not (libce_modfixture.so).
inline std::filesystem::path ModuleTestUserFile() { return CE_MODULE_TEST_USER; }

// Copies the fixture into the device's \Windows folder under the given name.
inline void InstallModuleTestApplet(const TestDevice& device, const char* name) {
  std::error_code ec;
  // The device may hold a link of that name to a built program: replace the link, never
  // write through it into the build.
  std::filesystem::remove(device.HostPath("Windows") / name, ec);
  std::filesystem::copy_file(ModuleTestAppletFile(), device.HostPath("Windows") / name,
                             std::filesystem::copy_options::overwrite_existing, ec);
  ASSERT_FALSE(ec) << ec.message();
}

}  // namespace ce::testing
