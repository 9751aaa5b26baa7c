// The notification icon and "Auto start with PDA": the icon's record, its return after the
// taskbar is made again, a tap on it restoring the minimized dialog; the Startup folder's
// shortcut made and removed; and a device restart starting the program minimized.
#include <cstdlib>
#include <fstream>

#include "app/res/main_dialog_ids.h"
#include "app/shell/auto_start.h"
#include "app/shell/notification_icon.h"
#include "app/shell/tests/shell_fixture.h"
#include "automation/automation.h"
#include "ce/aygshell.h"
#include "ce/system.h"
#include "testing/display_events.h"
#include "testing/golden.h"

namespace vostrel::testing {
namespace {

using ce::automation::Script;

// The Startup shortcut's path on the device.
constexpr char kShortcut[] = "Windows/StartUp/Vostrel.lnk";
// The exact bytes the toggle must write, compared with the whole file.
constexpr char kShortcutText[] = "32#\"\\Windows\\Vostrel.exe\" /minimize";
// The notification icon: first from the right of the taskbar, which shows no X while no
// window is in front.
constexpr POINT kIconOnTaskbar{229, 12};

// Fetches the "Other" submenu from the dialog's menu bar and keeps only the checked flag, so the
// result is either MF_CHECKED or 0. It gives 0 before any dialog has been seen.
UINT AutoStartItemState(MainDialog* main) {
  if (!main) return 0;
  auto other = reinterpret_cast<HMENU>(SendMessageW(main->MenuBar(), SHCMBM_GETSUBMENU, 0, res::kOtherButton));
  return GetMenuState(other, res::kAutoStartCommand, MF_BYCOMMAND) & MF_CHECKED;
}

std::string FileText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  // Reads the whole file in binary mode, so no line endings are translated.
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

using TrayIconTest = ShellTest;

TEST_F(TrayIconTest, TheIconIsInTheTaskbarAndComesBackWithANewTaskbar) {
  std::vector<ce::aygshell::NotifyIcon> at_start, after_new_taskbar, after_end;
  HWND main_window = nullptr;
  MainDialog* seen = nullptr;
  Script script;
  script.WaitForWindow({kMainCaption})
      .Do("look at the icons",
          [&] {
            at_start = ce::aygshell::State().icons;
            main_window = seen->Handle();
            return ce::Ok();
          })
      .Do("the shell makes its taskbar again",
          [&] {
            ce::aygshell::State().icons.clear();
            DestroyWindow(ce::aygshell::State().taskbar);
            ce::aygshell::State().taskbar = nullptr;
            ce::aygshell::EnsureTaskbar();
            return ce::Ok();
          })
      .Do("look again", [&] {
        after_new_taskbar = ce::aygshell::State().icons;
        return ce::Ok();
      }, [] { return !ce::aygshell::State().icons.empty(); })
      .ChooseMenuCommand(res::kExitCommand);
  RunApplication(u"", script, &seen);
  after_end = ce::aygshell::State().icons;
  // The icon added at start and the one added after the new taskbar must each be alone and carry
  // the same record.
  for (const auto* icons : {&at_start, &after_new_taskbar}) {
    ASSERT_EQ(icons->size(), 1u);
    const ce::aygshell::NotifyIcon& icon = icons->front();
    EXPECT_EQ(icon.owner, main_window);
    EXPECT_EQ(icon.id, 1001u);
    EXPECT_EQ(icon.callback_message, 0x8064u);
    EXPECT_NE(icon.icon, nullptr);
    EXPECT_EQ(icon.tip, u"Waiting");
  }
  EXPECT_TRUE(after_end.empty()) << "removed when the dialog went";
}

TEST_F(TrayIconTest, TheRecordIsTheHandheldsSize) {
  HWND window = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  // Adding and then removing on a bare window shows that the record is accepted in both
  // directions.
  EXPECT_TRUE(ChangeNotificationIcon(window, nullptr, IconOperation::Add));
  EXPECT_EQ(ce::aygshell::State().icons.size(), 1u);
  EXPECT_TRUE(ChangeNotificationIcon(window, nullptr, IconOperation::Remove));
  EXPECT_TRUE(ce::aygshell::State().icons.empty());
  DestroyWindow(window);
}

// This uses the offscreen display, because the test pushes stylus events.
class TrayTapTest : public ScreenShellTest {};

TEST_F(TrayTapTest, AMinimizedStartIsBroughtBackByATapOnTheIcon) {
  bool minimized = false, restored = false;
  MainDialog* dialog = nullptr;
  Script script;
  script.Timeout(20000)
      .Do("see it minimized", [&] {
        minimized = true;
        return ce::Ok();
      }, [&] { return dialog && dialog->Handle() && dialog->ShownFlag() && !IsWindowVisible(dialog->Handle()); })
      .Do("lift the stylus alone on the icon",
          [] {
            // A lift with no press before it must not restore the dialog. After 200 ms, a visible
            // dialog fails the step.
            ce::testing::PushStylus(SDL_MOUSEBUTTONUP, kIconOnTaskbar);
            return ce::Ok();
          })
      .Sleep(200)
      .Do("still minimized", [&] {
        return IsWindowVisible(dialog->Handle()) ? ce::Status(ce::Error{ERROR_INVALID_DATA}) : ce::Ok();
      })
      .Do("tap the icon", [] {
        // A full tap must bring the dialog back both visible and in the foreground.
        ce::testing::PushTap(kIconOnTaskbar);
        return ce::Ok();
      })
      .Do("see it back in front", [&] {
        restored = true;
        return ce::Ok();
      }, [&] { return IsWindowVisible(dialog->Handle()) && GetForegroundWindow() == dialog->Handle(); })
      .ChooseMenuCommand(res::kExitCommand);
  RunApplication(u"/minimize", script, &dialog);
  EXPECT_TRUE(minimized);
  EXPECT_TRUE(restored);
}

using AutoStartTest = ShellTest;

TEST_F(AutoStartTest, TheToggleMakesAndRemovesTheShortcutAndTheCheckMarkFollows) {
  const fs::path shortcut = device_.HostPath(kShortcut);
  // The shortcut is removed first, so every run starts without it.
  fs::remove(shortcut);
  std::vector<UINT> checks;
  std::vector<bool> present;
  MainDialog* seen = nullptr;
  std::string made;
  // Each step records the menu's check state and whether the shortcut exists. The first shortcut
  // text it finds is also kept.
  auto look = [&](const char* step) {
    return [&, step] {
      checks.push_back(AutoStartItemState(seen));
      present.push_back(fs::exists(shortcut));
      if (present.back() && made.empty()) made = FileText(shortcut);
      (void)step;
      return ce::Ok();
    };
  };
  Script script;
  script.WaitForWindow({kMainCaption})
      .Do("at start", look("at start"))
      .ChooseMenuCommand(res::kAutoStartCommand)
      .Do("after the first toggle", look("first"))
      .ChooseMenuCommand(res::kAutoStartCommand)
      .Do("after the second toggle", look("second"))
      .ChooseMenuCommand(res::kExitCommand);
  RunApplication(u"", script, &seen);
  // The check mark follows the file: absent, made by the first toggle, then removed by the second.
  EXPECT_EQ(checks, (std::vector<UINT>{0, MF_CHECKED, 0}));
  EXPECT_EQ(present, (std::vector<bool>{false, true, false}));
  EXPECT_EQ(made, kShortcutText) << "the shortcut format the platform reads";
}

TEST_F(AutoStartTest, AShortcutMadeByOtherMeansShowsTheCheckMarkWhenTheMenuOpensAndTheToggleRemovesIt) {
  const fs::path shortcut = device_.HostPath(kShortcut);
  fs::remove(shortcut);
  // Both start opposite to their expected values, so a step that did not run fails the checks.
  UINT before = 1, after_menu = 0;
  MainDialog* seen = nullptr;
  Script script;
  script.WaitForWindow({kMainCaption})
      .Do("another program makes the shortcut",
          [&] {
            before = AutoStartItemState(seen);
            // This shortcut has content different from the one the program writes.
            std::ofstream(shortcut, std::ios::binary) << "13#\\Windows\\x.exe";
            auto other = reinterpret_cast<HMENU>(SendMessageW(seen->MenuBar(), SHCMBM_GETSUBMENU, 0, res::kOtherButton));
            // WM_INITMENUPOPUP for the submenu stands for the menu opening. The program must then
            // see the shortcut and check the item.
            SendMessageW(seen->Handle(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(other), 0);  // the menu opens
            after_menu = AutoStartItemState(seen);
            return ce::Ok();
          })
      .ChooseMenuCommand(res::kAutoStartCommand)
      .ChooseMenuCommand(res::kExitCommand);
  RunApplication(u"", script, &seen);
  EXPECT_EQ(before, 0u);
  EXPECT_EQ(after_menu, static_cast<UINT>(MF_CHECKED));
  // The toggle removes the shortcut whatever its content.
  EXPECT_FALSE(fs::exists(shortcut));
}

TEST_F(AutoStartTest, ADeviceRestartStartsTheProgramMinimizedWithItsIcon) {
  if (!fs::exists(device_.HostPath("Windows/Vostrel.exe"))) GTEST_SKIP() << "the program is not built";
  // This makes the Startup shortcut with no dialog running.
  ToggleAutoStart(nullptr);
  ASSERT_TRUE(IsAutoStartOn());
  // The started program plays this script: what the screen shows once it is up, then Exit.
  const fs::path scratch = ce::testing::MakeScratchFolder("auto_start");
  const fs::path shot = scratch / "after_restart.png";
  const fs::path done = scratch / "done";
  {
    std::ofstream session(scratch / "session.txt");
    session << "timeout 20\nwait window \"Vostrel ver 1.2\"\nsleep 300\nscreenshot \"" << shot.string()
            << "\"\nquit\n";
  }
  // The script's path is passed through CE_SCRIPT to the program the restart starts. The variable
  // is unset again once the reboot call returns.
  setenv("CE_SCRIPT", (scratch / "session.txt").c_str(), 1);
  setenv("CE_DISPLAY", "none", 1);
  EXPECT_TRUE(KernelIoControl(IOCTL_HAL_REBOOT, nullptr, 0, nullptr, 0, nullptr));
  unsetenv("CE_SCRIPT");
  // The program runs on its own; its screenshot appears when it is up.
  for (int i = 0; i < 200 && !fs::exists(shot); ++i) Sleep(100);
  ASSERT_TRUE(fs::exists(shot)) << "the restart started no program";
  // What the restarted program showed is compared with the stored golden image.
  ce::testing::ExpectMatchesGolden(shot, CE_GOLDEN_DIR, "auto_started_minimized");
  fs::remove_all(scratch);
}

}  // namespace
}  // namespace vostrel::testing
