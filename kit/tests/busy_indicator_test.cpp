// The busy indicator: the navigation-bar titles, what it disables and gives back, nesting,
// and the two callers' own string tables.
#include "kit/tests/busy_fixture.h"

#include "aygshell/shell_state.h"
#include "framework/application.h"
#include "framework/dialog.h"
#include "rc/dialog_template.h"

namespace kit::testing {
namespace {

bool Enabled(HWND window) { return IsWindowEnabled(window) != FALSE; }
bool HasDoneButton(HWND window) { return (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_CAPTIONOKBTN) != 0; }

// Each case's bar text is the prefix "ORB-60:" (7 characters) plus the string, cut so the whole
// stays within 63 characters. kExactFit has 56 digits, so 7 + 56 = 63 fits exactly. kLongText
// keeps only its first 56 characters, ending at "bar". Id 999 has no string, so only the prefix
// shows.
TEST_F(BusyTest, TitleIsThePrefixAndTheTextCutAtSixtyThreeCharacters) {
  struct Case {
    UINT id;
    std::u16string expected;
  } cases[] = {
      {kConnecting, u"ORB-60:Connecting\u2026"},
      {kLongText, u"ORB-60:A text much longer than the room that the navigation bar"},
      {kExactFit, u"ORB-60:12345678901234567890123456789012345678901234567890123456"},
      {999, u"ORB-60:"},  // no such string: the prefix alone
  };
  // The taskbar has to exist before BeginBusy; the last test in this file shows that without one
  // nothing is disabled.
  MakeTaskbar();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // A fresh indicator for each case, so saved_title and taskbar start empty every time.
    BusyIndicator busy;
    BeginBusy(busy, Program(), main_, dialog_, c.id, nullptr, InputPanelButton::Restore);
    EXPECT_EQ(NavBarText(), c.expected);
    EXPECT_LE(NavBarText().size(), 63u);
    // saved_title holds the bar's text from before BeginBusy, which MakeTaskbar set to the main
    // window's title.
    EXPECT_EQ(busy.saved_title, std::u16string(u"Vostrel"));
    EndBusy(busy);
    // EndBusy hands back "Vostrel", but the dialog comes to the front and the bar then shows the
    // dialog's own title.
    EXPECT_EQ(NavBarText(), u"Print text") << "the busy window, brought forward, shows its own title";
  }
}

// Printing from a dialog over the main window: the main window's title is handed back to the
// bar, but the dialog is brought forward at the end and the bar follows the window in front.
TEST_F(BusyTest, TitleFollowsTheActiveWindowWhenTheStretchEnds) {
  MakeTaskbar();
  // The dialog is brought forward first, so the bar shows its title before any busy stretch
  // starts.
  SetForegroundWindow(dialog_);
  EXPECT_EQ(NavBarText(), u"Print text");
  // Two stretches in a row check that the second one starts from the same state the first left
  // behind.
  for (int print = 0; print < 2; ++print) {
    BusyIndicator busy;
    BeginBusy(busy, Program(), main_, dialog_, kConnecting, nullptr, InputPanelButton::Restore);
    EXPECT_EQ(NavBarText(), u"ORB-60:Connecting…");
    EndBusy(busy);
    EXPECT_EQ(GetActiveWindow(), dialog_);
    EXPECT_EQ(NavBarText(), u"Print text");
  }
  // Once the dialog is gone, the main window is in front and its title returns to the bar.
  DestroyWindow(dialog_);
  EXPECT_EQ(NavBarText(), u"Vostrel");
}

TEST_F(BusyTest, SetBusyTextAndRestoreBusyTitleChangeOnlyTheTitle) {
  MakeTaskbar();
  BusyIndicator busy;
  BeginBusy(busy, Program(), main_, dialog_, kConnecting, nullptr, InputPanelButton::Restore);
  SetBusyText(busy, kExactFit);
  EXPECT_EQ(NavBarText(), u"ORB-60:12345678901234567890123456789012345678901234567890123456");
  // RestoreBusyTitle puts saved_title back on the bar but leaves every disabled window disabled.
  RestoreBusyTitle(busy);
  EXPECT_EQ(NavBarText(), u"Vostrel");
  EXPECT_FALSE(Enabled(dialog_)) << "restoring the title ends nothing else";
  // SetBusyText still works after a restore, since the indicator is still running.
  SetBusyText(busy, kConnecting);
  EXPECT_EQ(NavBarText(), u"ORB-60:Connecting\u2026");
  EndBusy(busy);
  EXPECT_TRUE(Enabled(dialog_));
}

TEST_F(BusyTest, EachCallerReadsItsOwnStringTable) {
  MakeTaskbar();
  BusyIndicator busy;
  // The applet's module handle resolves the same id, kConnecting, to the applet's own string.
  BeginBusy(busy, GetModuleHandleW(kAppletModule), main_, dialog_, kConnecting, nullptr, InputPanelButton::Leave);
  EXPECT_EQ(NavBarText(), u"ORB-60:Reading status");
  EndBusy(busy);
  // The same indicator object is reused after EndBusy.
  BeginBusy(busy, Program(), main_, dialog_, kConnecting, nullptr, InputPanelButton::Restore);
  EXPECT_EQ(NavBarText(), u"ORB-60:Connecting\u2026");
  EndBusy(busy);
}

TEST_F(BusyTest, DisablesTaskbarWindowAndCommandBarAndGivesThemBack) {
  HWND taskbar = MakeTaskbar();
  ASSERT_NE(taskbar, nullptr);
  HWND bar = MakeCommandBar(3);
  // The Done button is shown first so the test can see BeginBusy remove it and EndBusy put it
  // back.
  SHDoneButton(dialog_, SHDB_SHOW);
  BusyIndicator busy;
  BeginBusy(busy, Program(), main_, dialog_, kConnecting, bar, InputPanelButton::Restore);
  // busy.taskbar records the taskbar this indicator disabled, which EndBusy then enables again.
  EXPECT_EQ(busy.taskbar, taskbar);
  EXPECT_FALSE(Enabled(taskbar));
  EXPECT_FALSE(Enabled(dialog_));
  EXPECT_FALSE(HasDoneButton(dialog_));
  // Each of the three buttons got a TB_ENABLEBUTTON with enabled false, as recorded by
  // FakeCommandBar.
  EXPECT_EQ(FakeCommandBar::enabled, (std::map<int, bool>{{100, false}, {101, false}, {102, false}}));
  EndBusy(busy);
  EXPECT_TRUE(Enabled(taskbar));
  EXPECT_TRUE(Enabled(dialog_));
  EXPECT_TRUE(HasDoneButton(dialog_));
  EXPECT_EQ(FakeCommandBar::enabled, (std::map<int, bool>{{100, true}, {101, true}, {102, true}}));
}

// What the taskbar shows beside the title: the Start icon and the input-panel button.
TEST_F(BusyTest, HidesStartIconAndInputPanelButtonAndShowsThemBackByTheRestoreFlag) {
  struct Case {
    const char* name;
    InputPanelButton restore;
    bool input_panel_button_after;
  } const cases[] = {
      {"the application restores the button", InputPanelButton::Restore, true},
      {"the applet leaves it hidden", InputPanelButton::Leave, false},
  };
  MakeTaskbar();
  // This is a reference to the live shell state, so each read below sees the latest calls.
  const ce::aygshell::ShellState& shell = ce::aygshell::State();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing wishes means that at(dialog_) can only find an entry made during this case.
    ce::aygshell::State().wishes.clear();
    // Both items are shown first, so the hiding done by BeginBusy can be seen.
    SHFullScreen(dialog_, SHFS_SHOWSTARTICON | SHFS_SHOWSIPBUTTON);
    ASSERT_TRUE(shell.start_icon_shown && shell.sip_button_shown);
    BusyIndicator busy;
    BeginBusy(busy, Program(), main_, dialog_, kConnecting, nullptr, c.restore);
    EXPECT_FALSE(shell.start_icon_shown);
    EXPECT_FALSE(shell.sip_button_shown);
    // wishes.at throws if BeginBusy recorded no wish for the dialog.
    EXPECT_FALSE(shell.wishes.at(dialog_).hide_taskbar) << "the taskbar itself stays";
    EndBusy(busy);
    EXPECT_TRUE(shell.start_icon_shown);
    // The Start icon always comes back; the input-panel button comes back only with
    // InputPanelButton::Restore.
    EXPECT_EQ(shell.sip_button_shown, c.input_panel_button_after);
    EXPECT_FALSE(shell.wishes.at(dialog_).hide_taskbar);
  }
}

TEST_F(BusyTest, AButtonThatCannotBeFetchedStopsTheWalkFromTheLast) {
  MakeTaskbar();
  HWND bar = MakeCommandBar(4);
  // With four buttons, the walk runs from index 3 down. It disables command 103, then fails to
  // fetch index 2 and stops, so 102, 101 and 100 keep the true value that MakeCommandBar gave
  // them.
  FakeCommandBar::unfetchable = 2;
  BusyIndicator busy;
  BeginBusy(busy, Program(), main_, dialog_, kConnecting, bar, InputPanelButton::Restore);
  EXPECT_EQ(FakeCommandBar::enabled,
            (std::map<int, bool>{{100, true}, {101, true}, {102, true}, {103, false}}));
  EndBusy(busy);
  EXPECT_EQ(FakeCommandBar::enabled, (std::map<int, bool>{{100, true}, {101, true}, {102, true}, {103, true}}));
}

TEST_F(BusyTest, AWindowWithTheMarkerBitKeepsItsDoneButton) {
  MakeTaskbar();
  // The marker bit is set next to WS_EX_CAPTIONOKBTN. Because of it, BeginBusy leaves the Done
  // button in place while still disabling the dialog.
  SetWindowLongW(dialog_, GWL_EXSTYLE, static_cast<LONG>(kKeepDoneButtonExStyle | WS_EX_CAPTIONOKBTN));
  BusyIndicator busy;
  BeginBusy(busy, Program(), main_, dialog_, kConnecting, nullptr, InputPanelButton::Restore);
  EXPECT_TRUE(HasDoneButton(dialog_));
  EXPECT_FALSE(Enabled(dialog_));
  EndBusy(busy);
  EXPECT_TRUE(HasDoneButton(dialog_));
}

TEST_F(BusyTest, NestedIndicatorLeavesTheTaskbarToTheOuterOne) {
  HWND taskbar = MakeTaskbar();
  BusyIndicator outer, inner;
  BeginBusy(outer, Program(), main_, dialog_, kConnecting, nullptr, InputPanelButton::Restore);
  BeginBusy(inner, Program(), main_, dialog_, kExactFit, nullptr, InputPanelButton::Restore);
  // The taskbar is already disabled by the outer indicator, so the inner one records none and
  // EndBusy(inner) leaves it disabled.
  EXPECT_EQ(inner.taskbar, nullptr);
  EXPECT_EQ(NavBarText(), u"ORB-60:12345678901234567890123456789012345678901234567890123456");
  EndBusy(inner);
  EXPECT_FALSE(Enabled(taskbar)) << "only the outer indicator gives the taskbar back";
  EXPECT_FALSE(Enabled(dialog_));
  EXPECT_EQ(NavBarText(), u"Vostrel");
  EndBusy(outer);
  EXPECT_TRUE(Enabled(taskbar));
  EXPECT_TRUE(Enabled(dialog_));
}

TEST_F(BusyTest, WithoutATaskbarNothingIsDisabledButTheTitleChanges) {
  // No taskbar exists yet because MakeTaskbar is not called here.
  ASSERT_EQ(FindWindowW(TASKBAR_CLASSW, nullptr), nullptr);
  HWND bar = MakeCommandBar(2);
  BusyIndicator busy;
  BeginBusy(busy, Program(), main_, dialog_, kConnecting, bar, InputPanelButton::Leave);
  EXPECT_EQ(busy.taskbar, nullptr);
  EXPECT_TRUE(Enabled(dialog_));
  EXPECT_EQ(FakeCommandBar::enabled, (std::map<int, bool>{{100, true}, {101, true}}));
  EXPECT_EQ(NavBarText(), u"ORB-60:Connecting\u2026");
  EndBusy(busy);
  EXPECT_EQ(NavBarText(), u"Vostrel");
  // The taskbar exists now because BeginBusy's title change made it. It was never disabled, so it
  // stays enabled.
  EXPECT_TRUE(Enabled(FindWindowW(TASKBAR_CLASSW, nullptr))) << "the taskbar the title made stays usable";
}

TEST_F(BusyTest, MainWindowComesFromTheApplication) {
  // With no Application object, GetMainWindow returns null.
  EXPECT_EQ(GetMainWindow(), nullptr) << "no application object";
  ce::fw::Application app(u"Vostrel");
  EXPECT_EQ(GetMainWindow(), nullptr) << "no main window yet";
  // The template bytes have to live in this vector while the Dialog is created from them.
  std::vector<BYTE> bytes = ce::rc::DialogTemplate(u"Main", 160, 165).Bytes();
  ce::fw::Dialog main(reinterpret_cast<const DLGTEMPLATE*>(bytes.data()));
  ASSERT_TRUE(main.Create());
  app.SetMainWindow(&main);
  EXPECT_EQ(GetMainWindow(), main.Handle());
  // The window is destroyed before the application's pointer is cleared, so the main window is
  // never a dangling object.
  main.DestroyWindow();
  app.SetMainWindow(nullptr);
}

}  // namespace
}  // namespace kit::testing
