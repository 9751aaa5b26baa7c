// Start-up and shutdown: what the program prepares before it shows anything, "/minimize",
// "PrinterLeaveNow" from another process while a dialog is open over the main dialog, and
// the programs the main dialog starts.
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "app/printlink/print_entry_points.h"
#include "app/res/main_dialog_ids.h"
#include "app/printlink/help_topic.h"
#include "app/shell/printer_settings.h"
#include "app/shell/program_state.h"
#include "app/shell/tests/shell_fixture.h"
#include "automation/automation.h"
#include "ce/codepages.h"
#include "kernel/utf.h"
#include "testing/child_test.h"

namespace vostrel::testing {
namespace {

using ce::automation::Script;

// The role handed to the child process. The child test compares it before it does anything.
constexpr const char* kChildRole = "leave-now-broadcaster";

TEST(CommandLineTest, OnlyMinimizeInAnyLetterCaseStartsMinimized) {
  struct Case {
    const char16_t* line;
    bool minimized;
  } const cases[] = {
      {u"/minimize", true},   {u"/MINIMIZE", true},   {u"/MiniMize", true},  {u"", false},
      {u" /minimize", false}, {u"/minimize now", false}, {u"-minimize", false}, {u"/minimiz", false},
      {u"minimize", false},
  };
  // Only the exact word in any letter case counts. A leading space, trailing words, a dash, a
  // shortened word or a missing slash each start normally. The line is converted to UTF-8 for the
  // failure message.
  for (const Case& c : cases) EXPECT_EQ(AsksToStartMinimized(c.line), c.minimized) << ce::ToUtf8(c.line);
}

TEST(HelpTopicTest, CommandLineNamesTheTopicCutTo106Characters) {
  // An empty topic gives no '#' part.
  EXPECT_EQ(HelpCommandLine(u""), u"file:Vostrel.htm");
  EXPECT_EQ(HelpCommandLine(u"overview"), u"file:Vostrel.htm#overview");
  std::u16string long_topic(200, u'a');
  std::u16string line = HelpCommandLine(long_topic);
  // The prefix "file:Vostrel.htm#" is 17 characters long. With 106 topic characters the line has
  // 123, within the 128 checked below.
  EXPECT_EQ(line, u"file:Vostrel.htm#" + std::u16string(106, u'a'));
  EXPECT_LE(line.size(), 128u);
}

using StartUpTest = ShellTest;

TEST_F(StartUpTest, MessagingEntryPointsAreLookedUpByName) {
  RunStaticInitialisation();
  EXPECT_NE(g_messaging.library, nullptr);
  for (FARPROC entry : {g_messaging.initialize, g_messaging.uninitialize, g_messaging.logon, g_messaging.free_buffer,
                        g_messaging.free_rows})
    EXPECT_NE(entry, nullptr);
  // While hidden is in scope, only FreeProws cannot be found. A second initialisation then leaves
  // just that slot null, and the other entry points are still found.
  ce::HiddenExport hidden(u"cemapi.dll", "FreeProws");
  RunStaticInitialisation();
  EXPECT_NE(g_messaging.initialize, nullptr);
  EXPECT_EQ(g_messaging.free_rows, nullptr);
}

TEST_F(StartUpTest, MissingMessagingLibraryLeavesItsEntryPointsNullAndMessagesAreRegistered) {
  // The print entry points are cleared first, so the checks below prove that this run filled them
  // again.
  GetPrintEntryPoints() = PrintEntryPoints{};
  ce::HiddenModule hidden(u"cemapi.dll");
  RunStaticInitialisation();
  EXPECT_EQ(g_messaging.library, nullptr);
  EXPECT_EQ(g_messaging.initialize, nullptr);
  EXPECT_EQ(g_messaging.free_rows, nullptr);
  const PrintEntryPoints& calls = GetPrintEntryPoints();
  EXPECT_TRUE(calls.Complete()) << "the seven document calls come from coredll.dll";
  // The StartDocW slot must hold coredll.dll's own export.
  EXPECT_EQ(reinterpret_cast<FARPROC>(calls.StartDocW), GetProcAddressW(GetModuleHandleW(u"coredll.dll"), u"StartDocW"));
  EXPECT_FALSE(UsesEscapeForms(calls));
  // Both messages are registered and distinct. The leave-now message equals the one registered
  // under "PrinterLeaveNow", so another process posting that name reaches the program.
  EXPECT_NE(g_taskbar_created_message, 0u);
  EXPECT_NE(g_printer_leave_now_message, 0u);
  EXPECT_NE(g_taskbar_created_message, g_printer_leave_now_message);
  EXPECT_EQ(g_printer_leave_now_message, RegisterWindowMessageW(u"PrinterLeaveNow"));
}

TEST_F(StartUpTest, ADocumentCallMissingFromTheCoreLibraryLeavesOnlyItsSlotEmpty) {
  {
    // The export is hidden only inside this block. After it, a new initialisation fills every slot
    // again.
    ce::HiddenExport hidden(u"coredll.dll", "EndPage");
    RunStaticInitialisation();
    EXPECT_EQ(GetPrintEntryPoints().EndPage, nullptr);
    EXPECT_NE(GetPrintEntryPoints().StartPage, nullptr);
    EXPECT_NE(GetPrintEntryPoints().TransparentImage, nullptr);
  }
  RunStaticInitialisation();
  EXPECT_TRUE(GetPrintEntryPoints().Complete());
}

TEST_F(StartUpTest, ProgramsThatAreNotOnTheDeviceFailToStartCleanly) {
  // Neither the help viewer nor the control panel is on this device.
  std::error_code ec;
  fs::remove(device_.HostPath("Windows/peghelp.exe"), ec);
  fs::remove(device_.HostPath("Windows/ctlpnl.exe"), ec);
  // Both return false when the program they start is absent.
  EXPECT_FALSE(ShowHelpTopic(u"overview"));
  EXPECT_FALSE(StartPrinterSettings());
}

TEST_F(StartUpTest, CodePageComesFromTheProfileOrTheSystem) {
  Script script;
  script.WaitForWindow({kMainCaption}).ChooseMenuCommand(res::kExitCommand);
  RunApplication(u"", script);
  // With no "Code Page" value in the profile, the system's ANSI code page is used.
  EXPECT_EQ(g_translation_code_page, GetACP());

  ASSERT_TRUE(StoredProfile().WriteInt(u"Text Format", u"Code Page", 1252));
  // This resets the process state as a restart would. The written profile value stays for the
  // second run.
  ce::user::ResetProcessState();
  ce::aygshell::ResetShellState();
  Script again;
  again.WaitForWindow({kMainCaption}).ChooseMenuCommand(res::kExitCommand);
  RunApplication(u"", again);
  EXPECT_EQ(g_translation_code_page, 1252u);
}

TEST_F(StartUpTest, MinimizeStartMinimizesOnceAndARestoredDialogStaysUp) {
  MainDialog* dialog = nullptr;
  HWND window = nullptr;
  bool visible_after_restore = false;
  Script script;
  // The condition waits for a minimized start: the dialog has its shown flag, but its window is
  // not visible. The action then restores and repaints it, and 50 ms later the test checks that it
  // is still visible.
  script.Do(
            "restore the minimized dialog and repaint it",
            [&] {
              window = dialog->Handle();
              ShowWindow(window, SW_RESTORE);
              InvalidateRect(window, nullptr, TRUE);
              UpdateWindow(window);
              return ce::Ok();
            },
            [&] { return dialog && dialog->Handle() && dialog->ShownFlag() && !IsWindowVisible(dialog->Handle()); })
      .Sleep(50)
      .Do("look at it", [&] {
        visible_after_restore = IsWindowVisible(window) != FALSE;
        return ce::Ok();
      })
      .ChooseMenuCommand(res::kExitCommand);
  // The mixed case "/Minimize" must also start minimized.
  RunApplication(u"/Minimize", script, &dialog);
  EXPECT_TRUE(visible_after_restore);
}

TEST_F(StartUpTest, OtherCommandLineStartsNormally) {
  bool visible = false;
  Script script;
  script.WaitForWindow({kMainCaption})
      .Sleep(50)
      .Do("look at it", [&] {
        visible = IsWindowVisible(ce::automation::FindWindowMatching({kMainCaption})) != FALSE;
        return ce::Ok();
      })
      .ChooseMenuCommand(res::kExitCommand);
  // Trailing words make the command line an ordinary one, so the dialog starts visible.
  RunApplication(u"/minimize now", script);
  EXPECT_TRUE(visible);
}

// A box over the main dialog, as a printing dialog would stand there.
LRESULT CALLBACK OpenerProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_APP) {
    // The message box runs its own loop inside this window procedure and is owned by the window
    // passed in lparam. It therefore stands over the main dialog while the script goes on.
    MessageBoxW(reinterpret_cast<HWND>(lparam), u"Printing...", u"Printing", MB_OK);
    return 0;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

TEST_F(StartUpTest, PrinterLeaveNowFromAnotherProcessEndsTheProgramAndStoresMain) {
  // The value written here must survive the leave-now shutdown unchanged.
  ASSERT_TRUE(StoredProfile().WriteInt(u"Main", u"HotKey", 0xC2));
  WNDCLASSW wc{};
  wc.lpfnWndProc = OpenerProc;
  wc.lpszClassName = u"Opener";
  ASSERT_NE(RegisterClassW(&wc), 0);
  // The window is made on the test's own thread, so the posted WM_APP is handled by the
  // application's message loop.
  HWND opener = CreateWindowExW(0, u"Opener", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  std::optional<ce::testing::ChildTest> child;
  Script script;
  // The tap changes DocAsText to 1. No dialog confirms it, yet the leave-now path must store it.
  script.WaitForWindow({kMainCaption})
      .Tap(res::kWordAsTextCheck)  // changed, never taken back by a confirm
      .Do("open a box over the main dialog", [&] {
        PostMessageW(opener, WM_APP, 0, reinterpret_cast<LPARAM>(ce::automation::FindWindowMatching({kMainCaption})));
        return ce::Ok();
      })
      .WaitForWindow({u"Printing"})
      .Do("another process broadcasts PrinterLeaveNow", [&] {
        // The child starts only after the box is visible. A child that fails to start makes the
        // step fail.
        child.emplace("LeaveNowChild.BroadcastsPrinterLeaveNow", kChildRole);
        return child->Started() ? ce::Ok() : ce::Status(ce::Error{ERROR_FILE_NOT_FOUND});
      });
  // The script ends with no Exit command, so it is the broadcast that ends the run, with code 0.
  int code = RunApplication(u"", script);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ce::automation::FindWindowMatching({u"Printing"}), nullptr) << "the box over it closed too";
  // child is set only if the step that starts it ran.
  if (child) {
    EXPECT_TRUE(child->WaitForEnd());
  }
  ce::fw::Profile stored = StoredProfile();
  EXPECT_EQ(stored.GetInt(u"Main", u"DocAsText", 77), 1u);
  EXPECT_EQ(stored.GetInt(u"Main", u"HtmlAsText", 77), 0u);
  EXPECT_EQ(stored.GetInt(u"Main", u"HotKey", 77), 0xC2u);
}

// The other process: runs only when started by the test above.
TEST(LeaveNowChild, BroadcastsPrinterLeaveNow) {
  if (ce::testing::ChildRole() != kChildRole) GTEST_SKIP() << "runs as the second process of another test";
  UINT leave_now = RegisterWindowMessageW(u"PrinterLeaveNow");
  // The message is posted to every top-level window.
  EXPECT_TRUE(PostMessageW(HWND_BROADCAST, leave_now, 0, 0));
}

}  // namespace
}  // namespace vostrel::testing
