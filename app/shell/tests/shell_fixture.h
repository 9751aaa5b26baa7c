// What the shell's tests share: a device and an empty window system per test, the program's
// resources, the program named Vostrel, no display, no beeps heard yet; and a way to run the
// whole application with a script driving its loops.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "aygshell/shell_state.h"
#include "app/res/vostrel_resources.h"
#include "app/shell/main_dialog.h"
#include "app/shell/sample_files.h"
#include "app/printlink/platform_type.h"
#include "app/shell/static_init.h"
#include "app/shell/vostrel_app.h"
#include "automation/script.h"
#include "ce/gdi_platform.h"
#include "ce/user.h"
#include "framework/profile.h"
#include "kernel/builtin_modules.h"
#include "kernel/resource_registry.h"
#include "testing/display_events.h"
#include "testing/test_device.h"
#include "user/window.h"

namespace vostrel::testing {

namespace fs = std::filesystem;

inline constexpr char16_t kProfileKey[] = u"Software\\Merilon\\Vostrel";
inline constexpr char16_t kMainCaption[] = u"Vostrel ver 1.2";

class ShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ce::user::ResetProcessState();
    ce::aygshell::ResetShellState();
    ce::SetDisplayMode(ce::DisplayMode::Headless);
    ce::SetProgramFileName(u"\\Windows\\Vostrel.exe");
    ce::RegisterProgramResources(res::MakeVostrelResources());
    ce::ClearRecordedBeeps();
    ForgetPlatformType();
    RunStaticInitialisation();
  }
  void TearDown() override {
    ce::aygshell::ResetShellState();
    ce::user::ResetProcessState();
    ForgetPlatformType();
  }

  // A file of the device, made with its folders; `bytes` of content.
  void WriteDeviceFile(const std::string& relative, size_t bytes = 16) {
    fs::path host = device_.HostPath(relative);
    fs::create_directories(host.parent_path());
    std::ofstream out(host, std::ios::binary);
    out << std::string(bytes, 'x');
  }
  // Leaves \My Documents empty: the samples of the first start would be in every list.
  void RemoveSampleFiles() {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(device_.HostPath("My Documents"), ec)) fs::remove_all(entry, ec);
  }

  // Runs the application to its end with the script driving its loops; the script's outcome
  // is checked. `seen` gets the main dialog while it exists.
  int RunApplication(std::u16string_view command_line, ce::automation::Script& script, MainDialog** seen = nullptr) {
    VostrelApp app;
    app.SetMainDialogObserver([seen](MainDialog& dialog) {
      if (seen) *seen = &dialog;
    });
    script.Start();
    int code = app.Run(nullptr, command_line);
    if (seen) *seen = nullptr;
    EXPECT_TRUE(script.Finished()) << script.FailureText();
    return code;
  }

  static ce::fw::Profile StoredProfile() { return ce::fw::Profile(HKEY_CURRENT_USER, kProfileKey); }

  // Registered as the program does, before the device's first start runs them.
  bool first_start_registered_ = (RegisterFirstStartTasks(), true);
  ce::testing::TestDevice device_;
};

// The same on an offscreen display, for what a person does with the stylus and the keys.
class ScreenShellTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    if (!ce::testing::AskForOffscreenDisplay()) GTEST_SKIP() << "SDL has no video driver without a desktop";
  }
  void TearDown() override {
    ce::SetDisplayMode(ce::DisplayMode::Headless);
    ShellTest::TearDown();
  }
};

}  // namespace vostrel::testing
