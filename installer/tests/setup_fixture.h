// The setup library loaded from the device as the device's installer loads it, with an
// installer window to own its message boxes and every box it shows recorded.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ce/ce_setup.h"
#include "ce/user.h"
#include "user/tests/user_fixture.h"

namespace reboot::testing {

struct ShownBox {
  std::u16string text;
  std::u16string caption;
  UINT type = 0;
  HWND owner = nullptr;
};

class SetupTest : public ce::user::testing::UserTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The next boxes are answered with these buttons, in order.
  static void Answer(std::initializer_list<int> buttons);
  // A string of the library's table.
  std::u16string String(UINT id) const;
  // Writes a file of the device (relative host path) with that text.
  void WriteDeviceFile(const std::string& relative, const std::string& text) const;
  std::string ReadDeviceFile(const std::string& relative) const;
  bool DeviceFileExists(const std::string& relative) const;

  HMODULE library_ = nullptr;
  HWND installer_ = nullptr;
  pfnINSTALL_INIT install_init_ = nullptr;
  pfnINSTALL_EXIT install_exit_ = nullptr;
  pfnUNINSTALL_INIT uninstall_init_ = nullptr;
  pfnUNINSTALL_EXIT uninstall_exit_ = nullptr;
  std::vector<ShownBox> boxes_;
};

// Copies the built library into the device and loads it from there.
HMODULE LoadSetupLibrary(const ce::testing::TestDevice& device);

// The Startup folder's entry that marks a restart of the device: testprog writes
// \restarted.txt when the folder runs again.
void AddRestartMarker(const ce::fs::path& root);

}  // namespace reboot::testing
