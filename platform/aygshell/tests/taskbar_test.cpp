/*
 * Tests the taskbar window that the shell creates the first time a shell call needs it. The tests
 * cover its place on the screen and that only one exists, the TaskbarCreated announcement,
 * disabling and enabling, the title and busy text, the full-screen flags, the kind of Done button
 * shown and what tapping it does, painting without a message loop, and recreation after the
 * taskbar is destroyed. Most tests drive the taskbar with SendMessageW or injected stylus input
 * and read the outcome from State(), ShownDoneButton, DoneButtonRect and the queued messages. One
 * test goes through an offscreen display and skips when none can be opened.
 */
#include <functional>

#include "aygshell/taskbar.h"
#include "aygshell/tests/shell_fixture.h"
#include "ce/user_input.h"
#include "testing/display_events.h"

namespace ce::aygshell::testing {
namespace {

using TaskbarTest = ShellTest;

TEST_F(TaskbarTest, TaskbarIsFoundAtTheTopOfTheScreen) {
  // Nothing creates the taskbar until a shell call needs it. The fixture's reset lets every test
  // start without one.
  EXPECT_EQ(FindWindowW(u"HHTaskBar", nullptr), nullptr) << "no shell used yet";
  ASSERT_TRUE(SHInitExtraControls());
  HWND taskbar = FindWindowW(u"HHTaskBar", nullptr);
  ASSERT_NE(taskbar, nullptr);
  RECT place{};
  // The bar covers the top 26 rows of the 240-pixel-wide screen, directly above where MakeWindow
  // places its windows (y = 26).
  GetWindowRect(taskbar, &place);
  EXPECT_EQ(place.left, 0);
  EXPECT_EQ(place.top, 0);
  EXPECT_EQ(place.right, 240);
  EXPECT_EQ(place.bottom, 26);
  EXPECT_TRUE(IsWindowVisible(taskbar));
  EXPECT_TRUE(IsWindowEnabled(taskbar));
  // A second call succeeds and keeps the same window.
  EXPECT_TRUE(SHInitExtraControls());
  EXPECT_EQ(FindWindowW(u"HHTaskBar", nullptr), taskbar) << "one taskbar per process";
}

TEST_F(TaskbarTest, TaskbarNeverTakesThePlaceInFront) {
  HWND window = MakeWindow();
  SetForegroundWindow(window);
  SHInitExtraControls();
  // Creating the taskbar does not take the foreground from the window in front.
  EXPECT_EQ(GetForegroundWindow(), window);
}

TEST_F(TaskbarTest, NewTaskbarIsAnnouncedToTheProcessWindows) {
  HWND window = MakeWindow();
  // The queue is emptied first, so only the announcement is collected: posted to the window, with
  // wParam and lParam 0.
  TakePosted();
  SHInitExtraControls();
  UINT created = RegisterWindowMessageW(u"TaskbarCreated");
  EXPECT_EQ(TakePosted(created), (std::vector<PostedMessage>{{window, created, 0, 0}}));
}

TEST_F(TaskbarTest, DisabledTaskbarStaysDisabledUntilEnabled) {
  SHInitExtraControls();
  HWND taskbar = FindWindowW(u"HHTaskBar", nullptr);
  // EnableWindow returns whether the window was disabled before the call, so FALSE here means it
  // was enabled. No count of holders is kept: a single enable undoes both disables.
  EXPECT_FALSE(EnableWindow(taskbar, FALSE)) << "was enabled";
  EXPECT_FALSE(IsWindowEnabled(taskbar));
  // A second holder finds it disabled already.
  EXPECT_TRUE(EnableWindow(taskbar, FALSE));
  EXPECT_TRUE(EnableWindow(taskbar, TRUE));
  EXPECT_TRUE(IsWindowEnabled(taskbar));
}

TEST_F(TaskbarTest, NavigationBarTitleIsChangedAndRestored) {
  HWND main = MakeWindow(u"Vostrel ver 1.2");
  SHINITDLGINFO init{SHIDIM_FLAGS, main, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN};
  ASSERT_TRUE(SHInitDialog(&init));
  HWND taskbar = FindWindowW(u"HHTaskBar", nullptr);
  // SHInitDialog makes the taskbar show the dialog's own title.
  EXPECT_EQ(TextOf(taskbar), u"Vostrel ver 1.2") << "the dialog's title shows in the bar";

  // What a busy stretch does: keep the title, show the stage, put the title back.
  std::u16string saved = TextOf(main);
  // Only the bar's text changes; the window's own title is left alone, which is why saving and
  // restoring it works.
  ASSERT_TRUE(SHSetNavBarText(main, u"ORB-60:Connecting\u2026"));
  EXPECT_EQ(TextOf(taskbar), u"ORB-60:Connecting\u2026");
  EXPECT_EQ(TextOf(main), u"Vostrel ver 1.2") << "the window keeps its own title";
  ASSERT_TRUE(SHSetNavBarText(main, saved.c_str()));
  EXPECT_EQ(TextOf(taskbar), u"Vostrel ver 1.2");

  EXPECT_FALSE(SHSetNavBarText(reinterpret_cast<HWND>(0x4321), u"x"));
  // A handle that names no window fails with ERROR_INVALID_WINDOW_HANDLE.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(TaskbarTest, FullScreenFlagsChangeWhatTheBarsShow) {
  HWND window = MakeWindow();
  SetForegroundWindow(window);
  struct Step {
    DWORD flags;
    bool taskbar_visible;
    bool start_icon;
    bool sip_button;
  } steps[] = {
      {0, true, true, true},
      {SHFS_HIDESIPBUTTON, true, true, false},                       // page setup
      {SHFS_HIDESTARTICON | SHFS_HIDESIPBUTTON, true, false, false},  // 0x28: busy
      {SHFS_SHOWSTARTICON | SHFS_SHOWSIPBUTTON, true, true, true},    // 0x14: end of busy
      {SHFS_HIDESIPBUTTON, true, true, false},
      {SHFS_SHOWSTARTICON, true, true, false},                        // 0x10 leaves the button hidden
      {SHFS_HIDETASKBAR, false, true, false},
      {SHFS_SHOWTASKBAR | SHFS_SHOWSIPBUTTON, true, true, true},
      {0x40, true, true, true},  // unknown bits are left alone
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.flags);
    ASSERT_TRUE(SHFullScreen(window, step.flags));
    HWND taskbar = FindWindowW(u"HHTaskBar", nullptr);
    EXPECT_EQ(IsWindowVisible(taskbar) != FALSE, step.taskbar_visible);
    EXPECT_EQ(State().start_icon_shown, step.start_icon);
    EXPECT_EQ(State().sip_button_shown, step.sip_button);
  }
  // Asking to show and hide the taskbar in the same call is refused with ERROR_INVALID_PARAMETER,
  // and an invalid window handle is refused with ERROR_INVALID_WINDOW_HANDLE.
  EXPECT_FALSE(SHFullScreen(window, SHFS_SHOWTASKBAR | SHFS_HIDETASKBAR));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_FALSE(SHFullScreen(reinterpret_cast<HWND>(0x4321), SHFS_HIDESIPBUTTON));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(TaskbarTest, DoneButtonFollowsTheWindowInFront) {
  HWND dialog = MakeWindow(u"Dialog");
  SetForegroundWindow(dialog);
  SHInitExtraControls();
  EXPECT_EQ(ShownDoneButton(), DoneButton::Close);
  ASSERT_TRUE(SHDoneButton(dialog, SHDB_SHOW));
  // SHDB_SHOW works by setting WS_EX_CAPTIONOKBTN on the window; the bar shows Ok while that style
  // is set and Close without it.
  EXPECT_TRUE(GetWindowLongW(dialog, GWL_EXSTYLE) & WS_EX_CAPTIONOKBTN);
  EXPECT_EQ(ShownDoneButton(), DoneButton::Ok);
  ASSERT_TRUE(SHDoneButton(dialog, SHDB_HIDE));
  EXPECT_FALSE(GetWindowLongW(dialog, GWL_EXSTYLE) & WS_EX_CAPTIONOKBTN);
  EXPECT_EQ(ShownDoneButton(), DoneButton::Close);
  // A value that is neither SHDB_SHOW nor SHDB_HIDE fails with ERROR_INVALID_PARAMETER.
  EXPECT_FALSE(SHDoneButton(dialog, 7));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  HWND other = MakeWindow(u"Other");
  SHDoneButton(dialog, SHDB_SHOW);
  SetForegroundWindow(other);
  // Showing Done on the dialog does not change the bar while another window is in front.
  EXPECT_EQ(ShownDoneButton(), DoneButton::Close) << "only the window in front counts";

  // A dialog brought forward while it is still hidden (its initialisation, as the page-setup
  // hook does): the taskbar paints its ok then, and is not told again when the dialog shows.
  HWND starting = CreateWindowExW(WS_EX_CAPTIONOKBTN, u"ShellTestWindow", u"Page Setup", WS_POPUP, 0, 26, 240, 268,
                                  nullptr, nullptr, nullptr, nullptr);
  SetForegroundWindow(starting);
  EXPECT_EQ(ShownDoneButton(), DoneButton::Ok);
}

TEST_F(TaskbarTest, TappingDoneConfirmsTheWindowInFront) {
  HWND dialog = MakeWindow(u"Dialog");
  SetForegroundWindow(dialog);
  SHDoneButton(dialog, SHDB_SHOW);
  HWND taskbar = FindWindowW(u"HHTaskBar", nullptr);
  RECT done = DoneButtonRect();
  // Five pixels inside the button's left edge, 10 pixels down in the 26-row bar.
  LPARAM at = MAKELONG(done.left + 5, 10);
  TakePosted();
  SendMessageW(taskbar, WM_LBUTTONDOWN, 1, at);
  SendMessageW(taskbar, WM_LBUTTONUP, 0, at);
  // Press and release post IDOK to the dialog in front, not to the taskbar.
  EXPECT_EQ(TakePosted(WM_COMMAND), (std::vector<PostedMessage>{{dialog, WM_COMMAND, IDOK, 0}}));

  // Not while the taskbar is disabled.
  EnableWindow(taskbar, FALSE);
  SendMessageW(taskbar, WM_LBUTTONDOWN, 1, at);
  SendMessageW(taskbar, WM_LBUTTONUP, 0, at);
  // While the taskbar is disabled, the same taps post no command.
  EXPECT_TRUE(TakePosted(WM_COMMAND).empty());
}

// Dispatches what is waiting, input included, and keeps the commands posted meanwhile.
std::vector<PostedMessage> DispatchKeepingCommands() {
  std::vector<PostedMessage> commands;
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_COMMAND) commands.push_back({msg.hwnd, msg.message, msg.wParam, msg.lParam});
    else DispatchMessageW(&msg);
  }
  return commands;
}

TEST_F(TaskbarTest, TapsOnTheTaskbarLeaveTheDialogInFrontWithItsFocus) {
  HWND dialog = MakeWindow(u"Dialog");
  HWND field = CreateWindowExW(0, u"EDIT", u"", WS_CHILD | WS_VISIBLE, 10, 10, 100, 20, dialog, nullptr, nullptr,
                               nullptr);
  SetFocus(field);
  SHDoneButton(dialog, SHDB_SHOW);
  // Clears the setup messages so that later calls see only what the taps cause.
  DispatchKeepingCommands();
  // Through the window system's input: the title, then the Done button, pressed and released.
  TapScreen(POINT{100, 13});
  EXPECT_TRUE(DispatchKeepingCommands().empty());
  EXPECT_EQ(GetFocus(), field);
  RECT done = DoneButtonRect();
  POINT on_done{(done.left + done.right) / 2, 13};
  InjectStylus(StylusAction::Down, on_done);
  EXPECT_TRUE(DispatchKeepingCommands().empty());
  // Pressing alone posts nothing and only marks the button as pressed. The release over the button
  // posts IDOK and clears the mark.
  EXPECT_TRUE(State().done_pressed) << "pressed while the stylus is down";
  InjectStylus(StylusAction::Up, on_done);
  EXPECT_EQ(DispatchKeepingCommands(), (std::vector<PostedMessage>{{dialog, WM_COMMAND, IDOK, 0}}));
  EXPECT_FALSE(State().done_pressed);
  EXPECT_EQ(GetActiveWindow(), dialog);
  EXPECT_EQ(GetFocus(), field) << "the keyboard stays with the dialog";

  // Slid off the button before release: nothing.
  InjectStylus(StylusAction::Down, on_done);
  InjectStylus(StylusAction::Move, POINT{100, 13});
  InjectStylus(StylusAction::Up, POINT{100, 13});
  // Because the stylus is released off the button, no command is posted.
  EXPECT_TRUE(DispatchKeepingCommands().empty());
}

// A person's taps on the Done button come through the display (SDL, offscreen) like any other.
TEST_F(TaskbarTest, DoneButtonTakesTheStylusFromTheDisplay) {
  // Skips when no offscreen display can be asked for.
  if (!ce::testing::AskForOffscreenDisplay()) GTEST_SKIP() << "SDL has no video driver without a desktop";
  HWND main = MakeWindow(u"Vostrel ver 1.2");
  HWND dialog = MakeWindow(u"Text formatting", WS_EX_CAPTIONOKBTN);
  HWND field = CreateWindowExW(0, u"EDIT", u"", WS_CHILD | WS_VISIBLE, 10, 10, 100, 20, dialog, nullptr, nullptr,
                               nullptr);
  SetFocus(field);
  SHInitExtraControls();
  // The display can still fail to open. Headless mode is set again before skipping, as it is at
  // the end of the test, so later tests run without a display.
  if (!IsDisplayOpen()) {
    SetDisplayMode(DisplayMode::Headless);
    GTEST_SKIP() << "SDL has no video driver without a desktop";
  }
  // Polls five times with a zero timeout, so it never blocks. Each round dispatches what is
  // waiting, and all commands posted in the five rounds are returned together.
  auto settle = [] {
    std::vector<PostedMessage> commands;
    for (int round = 0; round < 5; ++round) {
      MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_ALLINPUT, 0);
      for (const PostedMessage& m : DispatchKeepingCommands()) commands.push_back(m);
    }
    return commands;
  };
  settle();
  RECT done = DoneButtonRect();
  // The centre of the button, so a tap lands on it whatever its size.
  POINT on_done{(done.left + done.right) / 2, (done.top + done.bottom) / 2};

  // The dialog was made with WS_EX_CAPTIONOKBTN, so the button shows Ok and a tap posts IDOK with
  // the focus left in the field.
  EXPECT_EQ(ShownDoneButton(), DoneButton::Ok);
  ce::testing::PushTap(on_done);
  EXPECT_EQ(settle(), (std::vector<PostedMessage>{{dialog, WM_COMMAND, IDOK, 0}}));
  EXPECT_EQ(GetActiveWindow(), dialog);
  EXPECT_EQ(GetFocus(), field) << "the keyboard stays with the dialog";
  ce::testing::PushTap(POINT{100, 13});  // the title
  settle();
  EXPECT_EQ(GetFocus(), field);

  // Without the caption's OK the button is "X", and it closes the window.
  SHDoneButton(dialog, SHDB_HIDE);
  // Without the caption's OK the button is Close, and tapping it destroys the dialog. The main
  // window then becomes active, and the bar shows its title and Close again.
  EXPECT_EQ(ShownDoneButton(), DoneButton::Close);
  ce::testing::PushTap(on_done);
  settle();
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(GetActiveWindow(), main);
  EXPECT_EQ(TextOf(FindWindowW(u"HHTaskBar", nullptr)), u"Vostrel ver 1.2");
  EXPECT_EQ(ShownDoneButton(), DoneButton::Close);

  // No "X" for a window that asks for none, nor while a busy stretch holds the window.
  SetWindowLongW(main, GWL_STYLE, GetWindowLongW(main, GWL_STYLE) | WS_NONAVDONEBUTTON);
  // WS_NONAVDONEBUTTON removes the button. After the style is cleared, disabling the window
  // removes it too, and a tap on that spot leaves the window alive.
  EXPECT_EQ(ShownDoneButton(), DoneButton::None);
  SetWindowLongW(main, GWL_STYLE, GetWindowLongW(main, GWL_STYLE) & ~WS_NONAVDONEBUTTON);
  EnableWindow(main, FALSE);
  EXPECT_EQ(ShownDoneButton(), DoneButton::None);
  ce::testing::PushTap(on_done);
  settle();
  EXPECT_TRUE(IsWindow(main));
  SetDisplayMode(DisplayMode::Headless);
}

TEST_F(TaskbarTest, TitleFollowsTheWindowInFront) {
  HWND main = MakeWindow(u"Vostrel ver 1.2");
  SHINITDLGINFO init{SHIDIM_FLAGS, main, SHIDIF_SIZEDLGFULLSCREEN};
  ASSERT_TRUE(SHInitDialog(&init));
  HWND taskbar = FindWindowW(u"HHTaskBar", nullptr);
  HWND picture = MakeWindow(u"Picture printing preview", WS_EX_CAPTIONOKBTN);
  SetActiveWindow(picture);
  // Making the dialog active moves its title and Ok button into the bar.
  EXPECT_EQ(TextOf(taskbar), u"Picture printing preview");
  EXPECT_EQ(ShownDoneButton(), DoneButton::Ok);
  SHSetNavBarText(picture, u"ORB-60:Disconnecting\u2026");
  EXPECT_EQ(TextOf(taskbar), u"ORB-60:Disconnecting\u2026");
  // A window the requester owns (its progress dialog) leaves the busy text in place.
  HWND progress = CreateWindowExW(0, u"ShellTestWindow", u"Printing", WS_POPUP | WS_VISIBLE, 20, 100, 200, 80,
                                  picture, nullptr, nullptr, nullptr);
  ASSERT_NE(progress, nullptr);
  // The owned window becomes active at creation, yet the bar keeps the owner's busy text.
  EXPECT_EQ(GetActiveWindow(), progress);
  EXPECT_EQ(TextOf(taskbar), u"ORB-60:Disconnecting\u2026");
  DestroyWindow(progress);
  DestroyWindow(picture);
  EXPECT_EQ(GetActiveWindow(), main);
  // Once both windows are gone, the bar returns to the main window's own title and Close button,
  // dropping everything the closed dialog set.
  EXPECT_EQ(TextOf(taskbar), u"Vostrel ver 1.2") << "neither the closed dialog's title nor its busy text";
  EXPECT_EQ(ShownDoneButton(), DoneButton::Close) << "not the closed dialog's ok";
  SetWindowTextW(main, u"Vostrel");
  // Changing the title of the window in front updates the bar at once.
  EXPECT_EQ(TextOf(taskbar), u"Vostrel");
}

// A program that prints takes no messages for a while; the taskbar shows each stage anyway.
TEST_F(TaskbarTest, TaskbarPaintsAtOnceWithoutWaitingForTheProgramsLoop) {
  HWND dialog = MakeWindow(u"Picture printing preview", WS_EX_CAPTIONOKBTN);
  SHInitExtraControls();
  HWND taskbar = FindWindowW(u"HHTaskBar", nullptr);
  // Paints whatever is pending first, so each check below sees only what its own change
  // invalidated.
  UpdateWindow(taskbar);
  RECT pending{};
  const struct {
    const char* what;
    std::function<void()> change;
  } changes[] = {
      {"disabled", [&] { EnableWindow(taskbar, FALSE); }},
      {"Done button hidden", [&] { SHDoneButton(dialog, SHDB_HIDE); }},
      {"busy text", [&] { SHSetNavBarText(dialog, u"ORB-60:Sending\u2026"); }},
      {"Start icon hidden", [&] { SHFullScreen(dialog, SHFS_HIDESTARTICON); }},
      {"enabled", [&] { EnableWindow(taskbar, TRUE); }},
      {"another window in front", [&] { MakeWindow(u"Page Setup"); }},
  };
  for (const auto& change : changes) {
    SCOPED_TRACE(change.what);
    change.change();
    // No message loop runs between the change and this check, so an empty update region means the
    // taskbar painted during the change itself.
    EXPECT_FALSE(GetUpdateRect(taskbar, &pending, FALSE)) << "nothing left to paint";
  }
}

TEST_F(TaskbarTest, TaskbarComesBackAfterItWasDestroyed) {
  SHInitExtraControls();
  HWND first = FindWindowW(u"HHTaskBar", nullptr);
  DestroyWindow(first);
  HWND window = MakeWindow();
  // Any shell call that needs the taskbar creates a new one, with a handle different from the
  // destroyed window's.
  EXPECT_TRUE(SHFullScreen(window, SHFS_HIDESIPBUTTON));
  HWND second = FindWindowW(u"HHTaskBar", nullptr);
  EXPECT_NE(second, nullptr);
  EXPECT_NE(second, first);
}

}  // namespace
}  // namespace ce::aygshell::testing
