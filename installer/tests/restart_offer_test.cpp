/*
 * Tests the restart question the setup library asks after an install or uninstall, and the restart
 * it starts when accepted. The question tests set PlatformType and OemInfo in the fixture's device
 * and compare the recorded box. The own-restart test blocks the Rbt file by putting a folder at
 * its name. The last pair runs the uninstall in a child process joined to an OtherDevice, so the
 * restart closes that device's programs and never the test binary, then waits for restarted.txt.
 */
#include <chrono>
#include <fstream>
#include <thread>

#include "ce/files.h"
#include "ce/modules.h"
#include "installer/restart_offer.h"
#include "kernel/clock.h"
#include "other_device.h"
#include "setup_fixture.h"
#include "testing/child_test.h"
#include "user/message_box_hook.h"

namespace reboot::testing {
namespace {

// Every expected question joins the install or uninstall sentence, the line naming the device and
// this tail.
constexpr char16_t kQuestionTail[] =
    u" now?\nIf the device does not respond for a long time reset it manually (see your PDA manual).";
constexpr char16_t kFinishInstall[] = u"You need to reboot (warm reset) device to finish installation!";
constexpr char16_t kFinishUninstall[] = u"You need to reboot (warm reset) device to finish uninstallation!";

struct QuestionCase {
  const char* name;
  SetupAction action;
  const char* platform_type;
  const char* oem_info;
  std::u16string expected;
};

// True while any file whose name starts with Rbt is still in the device's Temp folder. A missing
// Temp folder counts as none left.
bool RestartFileLeft(const ce::fs::path& root) {
  std::error_code ec;
  for (const auto& entry : ce::fs::directory_iterator(root / "Temp", ec))
    if (entry.path().filename().string().starts_with("Rbt")) return true;
  return false;
}

bool WaitForFile(const ce::fs::path& file) {
  // Uses the same 30-second limit and 20 ms polling as OtherDevice's waits, but works on any host
  // file.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  std::error_code ec;
  while (!ce::fs::exists(file, ec)) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

TEST_F(SetupTest, TheRestartQuestionNamesThePlatformAndTheDevice) {
  const std::string too_long(40, 'x');  // more than 64 bytes with its zero: the platform gives none
  // The rows show the fallbacks: without OEM information the device is named PDA, and without a
  // platform type the name starts with WinCE.
  const QuestionCase cases[] = {
      {"after installing", SetupAction::Install, "PocketPC", "Emulated Handheld",
       std::u16string(kFinishInstall) + u"\nDo You want to try to reboot the 'PocketPC Emulated Handheld'" +
           kQuestionTail},
      {"after removing", SetupAction::Uninstall, "PocketPC", "Emulated Handheld",
       std::u16string(kFinishUninstall) + u"\nDo You want to try to reboot the 'PocketPC Emulated Handheld'" +
           kQuestionTail},
      {"no OEM information", SetupAction::Install, "PocketPC", too_long.c_str(),
       std::u16string(kFinishInstall) + u"\nDo You want to try to reboot the 'PocketPC PDA'" + kQuestionTail},
      {"no platform type", SetupAction::Uninstall, too_long.c_str(), "Emulated Handheld",
       std::u16string(kFinishUninstall) + u"\nDo You want to try to reboot the 'WinCE Emulated Handheld'" +
           kQuestionTail},
  };
  for (const QuestionCase& c : cases) {
    SCOPED_TRACE(c.name);
    boxes_.clear();
    // Both settings are written in every row, so no row inherits the previous row's values.
    ASSERT_TRUE(ce::Device::Current().SetSetting("PlatformType", c.platform_type).ok());
    ASSERT_TRUE(ce::Device::Current().SetSetting("OemInfo", c.oem_info).ok());
    Answer({IDNO});
    if (c.action == SetupAction::Install) install_exit_(installer_, u"\\Program Files", 0, 0, 0, 0, 0);
    else uninstall_exit_(installer_);
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, c.expected);
    EXPECT_EQ(boxes_[0].type, 0x50024u);
    EXPECT_EQ(boxes_[0].owner, installer_);
    // After a declined restart, neither entry point may leave an Rbt file behind.
    EXPECT_FALSE(RestartFileLeft(device_.Root()));
  }
}

// With No, the Startup folder does not run again, so the marker never writes restarted.txt and the
// first-start shortcut stays.
TEST_F(SetupTest, ADeclinedRestartLeavesTheFirstStartShortcutForTheNextStart) {
  AddRestartMarker(device_.Root());
  Answer({IDNO});
  install_exit_(installer_, u"\\Program Files", 0, 0, 0, 0, 0);
  EXPECT_TRUE(DeviceFileExists("Windows/StartUp/FirstTimePrinter.lnk"));
  EXPECT_FALSE(DeviceFileExists("restarted.txt"));
}

TEST_F(SetupTest, WhenTheRestartProgramCannotBeWrittenTheHookRestartsTheDeviceAfterASecond) {
  ce::TestClock clock;
  WCHAR name[MAX_PATH] = {};
  // With a nonzero unique number, GetTempFileNameW only forms the name and creates nothing, so
  // CreateDirectoryW can take that name.
  ASSERT_NE(GetTempFileNameW(u"\\Temp\\", u"Rbt", 8751, name), 0u);
  ASSERT_TRUE(CreateDirectoryW(name, nullptr)) << "a folder where the file would go";
  AddRestartMarker(device_.Root());
  Answer({IDYES});
  uninstall_exit_(installer_);
  // The elapsed time is read from the TestClock made at the start of the test.
  EXPECT_GE(ce::TestClock::Elapsed(), kOwnRestartDelayMs);
  // restarted.txt appears when the restarted device runs the marker added by AddRestartMarker.
  EXPECT_TRUE(WaitForFile(device_.HostPath("restarted.txt")));
}

// The installer's process: removes the package, accepts the restart and ends; the restart
// program it left waits for that end.
TEST(RestartOfferChild, RemovesAndAcceptsTheRestart) {
  // Skipped in a normal run; ChildTest starts it again with the installer role and the other
  // device's environment.
  if (ce::testing::ChildRole() != "installer") GTEST_SKIP() << "runs as a second process";
  ce::Device& device = ce::Device::Current();
  std::error_code ec;
  // Loads the library from this child's own device root, the same way the fixture does.
  ce::fs::copy_file(CE_REBOOT_FILE, device.Root() / "Windows/reboot.dll", ec);
  ASSERT_FALSE(ec);
  HMODULE library = LoadLibraryW(u"\\Windows\\reboot.dll");
  ASSERT_NE(library, nullptr);
  auto uninstall_exit = reinterpret_cast<pfnUNINSTALL_EXIT>(GetProcAddressW(library, szUNINSTALL_EXIT));
  ASSERT_NE(uninstall_exit, nullptr);
  ce::user::AnswerNextMessageBox(IDYES);
  EXPECT_EQ(uninstall_exit(nullptr), codeUNINSTALL_EXIT_DONE);
  // These checks run right after uninstall_exit returns, while this process is still alive.
  EXPECT_FALSE(RestartFileLeft(device.Root())) << "the restart program's file is deleted once it runs";
  EXPECT_FALSE(ce::fs::exists(device.Root() / "restarted.txt")) << "the restart waits for the installer";
}

TEST(RestartOffer, AnAcceptedRestartHappensOnceTheInstallerHasEnded) {
  OtherDevice device;
  ce::testing::ChildTest installer("RestartOfferChild.RemovesAndAcceptsTheRestart", "installer",
                                   device.Environment());
  // The installer has to end before the restart is awaited, because the restart program waits for
  // it.
  ASSERT_TRUE(installer.WaitForEnd());
  EXPECT_TRUE(device.WaitForRestart());
}

}  // namespace
}  // namespace reboot::testing
