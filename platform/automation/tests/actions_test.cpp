// Each action against a real modal dialog: the script runs inside the dialog's own loop and
// the dialog's procedure sees what a user's input would give it.
#include <algorithm>

#include "automation_fixture.h"
#include "kernel/clock.h"
#include "user/idle_hook.h"

namespace ce::automation::testing {
namespace {

using ActionsTest = AutomationTest;

// Whether the fixture's log recorded this (control id, notification code) pair among the commands
// the dialog received.
bool Saw(int id, int code) {
  const auto& commands = AutomationTest::Log().commands;
  return std::find(commands.begin(), commands.end(), std::make_pair(id, code)) != commands.end();
}

TEST_F(ActionsTest, TapOnAButtonRunsTheDialogsHandler) {
  Script script;
  // The steps run inside RunTestDialog's modal loop; tapping the Cancel label ends the dialog with
  // IDCANCEL.
  script.WaitForWindow({u"Test dialog"}).Tap(kPress).TapText(u"Cancel");
  script.Start();
  EXPECT_EQ(RunTestDialog(), IDCANCEL);
  EXPECT_TRUE(script.Finished()) << script.FailureText();
  EXPECT_TRUE(Saw(kPress, BN_CLICKED));
}

TEST_F(ActionsTest, TypedTextIsReadBackAndEnterConfirmsTheDefaultButton) {
  std::u16string read;
  Script script;
  // The first TypeText goes to the focus that tapping kEdit set; the second names kEdit and
  // replaces its text, so OK reads "x", not "héllox".
  script.Tap(kEdit).TypeText(u"héllo").ReadText(kEdit, &read).TypeText(u"x", kEdit).PressKey(VK_RETURN);
  script.Start();
  EXPECT_EQ(RunTestDialog(), IDOK) << script.FailureText();
  EXPECT_EQ(read, u"héllo");
  EXPECT_EQ(Log().text_at_ok, u"x") << "typing into a named control replaces its text";
  EXPECT_TRUE(Saw(kEdit, EN_CHANGE));
}

TEST_F(ActionsTest, EscapeCancelsAndTheCheckBoxFollowsTaps) {
  Script script;
  // Two taps toggle the check box on and back off; each expectation is checked after its tap.
  script.Tap(kCheck).ExpectChecked(kCheck, BST_CHECKED).Tap(kCheck).ExpectChecked(kCheck, BST_UNCHECKED)
      .PressKey(VK_ESCAPE);
  script.Start();
  EXPECT_EQ(RunTestDialog(), IDCANCEL);
  EXPECT_TRUE(script.Finished()) << script.FailureText();
}

TEST_F(ActionsTest, MessageBoxIsAnsweredWhetherTheAnswerComesBeforeOrAfterItOpens) {
  enum class Order { AnswerFirst, BoxFirst };
  // AnswerFirst queues the answer before any box is open; BoxFirst expects the open box and
  // answers it. Both must give IDNO.
  for (Order order : {Order::AnswerFirst, Order::BoxFirst}) {
    Log() = DialogLog{};
    Script script;
    if (order == Order::AnswerFirst) script.AnswerMessageBox(IDNO).Tap(kAskButton);
    else script.Tap(kAskButton).ExpectMessageBox(u"Print the receipt?").AnswerMessageBox(IDNO);
    script.PressKey(VK_ESCAPE);
    script.Start();
    EXPECT_EQ(RunTestDialog(), IDCANCEL);
    EXPECT_TRUE(script.Finished()) << script.FailureText();
    EXPECT_EQ(Log().box_answer, IDNO) << "order " << static_cast<int>(order);
  }
}

// As a program whose first window is a message box meets its script (CE_SCRIPT starts at the
// first idle point, inside the box's own loop).
TEST_F(ActionsTest, AScriptStartedInsideAMessageBoxMeetsThatBox) {
  Script script;
  script.ExpectMessageBox(u"Nothing to print.").AnswerMessageBox(IDOK);
  // The idle hook starts the script at the first idle point, which lies inside MessageBoxW's own
  // loop.
  SetIdleHook([&] {
    script.Start();
    return DWORD{0};
  });
  EXPECT_EQ(MessageBoxW(nullptr, u"Nothing to print.", u"Error", MB_OK | MB_ICONEXCLAMATION), IDOK);
  EXPECT_TRUE(script.Finished()) << script.FailureText();
  // Cleared so later tests do not restart this script at their idle points.
  SetIdleHook(nullptr);
}

TEST_F(ActionsTest, MenuCommandReachesTheHandler) {
  Script script;
  script.ChooseMenuCommand(kMenuCommand);
  script.Start();
  EXPECT_EQ(RunTestDialog(), static_cast<int>(kMenuCommand));
  EXPECT_TRUE(Saw(static_cast<int>(kMenuCommand), 0)) << "as a menu bar sends it: notification code 0";
}

TEST_F(ActionsTest, PicksItemsOfComboAndListBoxesByTextAndIndex) {
  std::u16string combo_text;
  LRESULT list_index = -1;
  Script script;
  // Index 2 is the list's third item; the Do step reads the selection back while the dialog is
  // still open.
  script.PickItem(kCombo, u"Item two").ReadText(kCombo, &combo_text).PickItem(kList, 2)
      .Do("read the list's selection", [&] {
        list_index = SendMessageW(FindControl(ActiveDialog(), kList), LB_GETCURSEL, 0, 0);
        return Ok();
      })
      .PressKey(VK_ESCAPE);
  script.Start();
  RunTestDialog();
  EXPECT_TRUE(script.Finished()) << script.FailureText();
  EXPECT_EQ(combo_text, u"Item two");
  EXPECT_EQ(list_index, 2) << "Item three";
  EXPECT_TRUE(Saw(kCombo, CBN_SELCHANGE));
  EXPECT_TRUE(Saw(kList, LBN_SELCHANGE));
}

TEST_F(ActionsTest, FailedStepsNameTheirLineAndEndTheLoops) {
  struct Case {
    const char* name;
    void (*build)(Script&);
    const char* failure;
  };
  // Without AtLine, steps are numbered 1, 2, ... in the order added, as the expected texts show.
  const Case cases[] = {
      {"missing item", [](Script& s) { s.Tap(kEdit).PickItem(kCombo, u"Item nine"); }, "line 2: pick 1003 \"Item nine\": no such item"},
      {"not a list", [](Script& s) { s.PickItem(kEdit, 0); }, "line 1: pick 1001 0: the window does not offer that"},
      {"wrong text", [](Script& s) { s.TypeText(u"ab", kEdit).ExpectText(kEdit, u"ba"); }, "line 2: expect text 1001 \"ba\": the text is \"ab\""},
      {"control characters", [](Script& s) { s.TypeText(u"a\tb"); }, "line 1: type \"a\\tb\": invalid value"},
      {"time-out", [](Script& s) { s.Timeout(50).Tap(4242); }, "line 1: tap 4242: timed out after 50 ms waiting for an enabled control 4242"},
  };
  for (const Case& c : cases) {
    Script script;
    c.build(script);
    script.Start();
    // A failure ends the dialog through the quit request, not through any button.
    EXPECT_EQ(RunTestDialog(), 0) << c.name << ": a quit request ends the dialog";
    EXPECT_TRUE(script.Failed()) << c.name;
    EXPECT_EQ(script.FailureText(), c.failure) << c.name;
    user::ResetProcessState();
  }
}

TEST_F(ActionsTest, TapOnAPointHitsTheControlThere) {
  Script script;
  // The point is worked out when the step runs, since the control's screen position is known only
  // once the dialog is open.
  script.Do("tap the middle of Press", [] {
    RECT rect;
    GetWindowRect(FindControl(ActiveDialog(), kPress), &rect);
    return automation::TapPoint(POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
  });
  script.PressKey(VK_ESCAPE);
  script.Start();
  RunTestDialog();
  EXPECT_TRUE(script.Finished()) << script.FailureText();
  EXPECT_TRUE(Saw(kPress, BN_CLICKED));
}

TEST_F(ActionsTest, SleepWaitsOnTheKernelClockAndScreenshotsAreWritten) {
  ce::fs::path file = device_.HostPath("shots/a.png");
  uint64_t before = MonotonicMilliseconds();
  Script script;
  // Sleep waits on the kernel's clock, so at least 30 ms of MonotonicMilliseconds pass before the
  // script goes on.
  script.Sleep(30).SaveScreenshot(file).PressKey(VK_ESCAPE);
  script.Start();
  RunTestDialog();
  EXPECT_TRUE(script.Finished()) << script.FailureText();
  EXPECT_GE(MonotonicMilliseconds() - before, 30u);
  EXPECT_TRUE(ce::fs::exists(file));
}

TEST_F(ActionsTest, SleepUnderTheTestClockPassesVirtualTimeAtOnce) {
  TestClock clock;
  Script script;
  // Under TestClock an hour of virtual time passes at once; a sleep has no time-out, so the step
  // does not fail.
  script.Sleep(3600000).PressKey(VK_ESCAPE);
  script.Start();
  EXPECT_EQ(RunTestDialog(), IDCANCEL);
  EXPECT_TRUE(script.Finished()) << script.FailureText();
  EXPECT_GE(TestClock::Elapsed(), 3600000u);
}

// Hardware keys reach the window with the focus, as the device's keys do.
LRESULT CALLBACK KeySinkProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_KEYDOWN) AutomationTest::Log().keys.push_back(static_cast<UINT>(wparam));
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

TEST_F(ActionsTest, HardwareKeysGoToTheFocus) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = KeySinkProc;
  wc.lpszClassName = u"KeySink";
  ASSERT_TRUE(RegisterClassW(&wc));
  HWND sink = CreateWindowExW(0, u"KeySink", u"Keys", WS_POPUP | WS_VISIBLE, 0, 0, 240, 320, nullptr, nullptr,
                              nullptr, nullptr);
  SetFocus(sink);
  Script script;
  // The class is given as "keysink" against the registered "KeySink", and the script still
  // finishes, so class names match regardless of case.
  script.WaitForWindow({u"Keys", u"keysink"}).PressHardwareKey(1).PressHardwareKey(4);
  // No dialog loop runs here, so RunToEnd runs the loop until the script ends.
  ASSERT_TRUE(script.RunToEnd()) << script.FailureText();
  // Hardware keys 1 and 4 reach the focused window as key codes 0xC1 and 0xC4.
  EXPECT_EQ(Log().keys, (std::vector<UINT>{0xC1, 0xC4}));
  // Only keys 1 ... 4 exist; 5 is refused with ERROR_INVALID_PARAMETER.
  EXPECT_EQ(automation::PressHardwareKey(5).code(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(ActionsTest, WaitForWindowRunsTheLoopUntilTheWindowShowsOrTheTimeRunsOut) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = u"Late";
  ASSERT_TRUE(RegisterClassW(&wc));
  HWND late = CreateWindowExW(0, u"Late", u"Late window", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  PostMessageW(late, WM_NULL, 0, 0);
  // The window exists but is not shown yet, so the wait runs out after 20 ms.
  EXPECT_EQ(WaitForWindow({u"Late window"}, 20).code(), static_cast<DWORD>(ERROR_TIMEOUT)) << "hidden windows do not count";
  ShowWindow(late, SW_SHOW);
  auto found = WaitForWindow({u"Late window"}, 1000);
  ASSERT_TRUE(found);
  EXPECT_EQ(*found, late);
}

}  // namespace
}  // namespace ce::automation::testing
