// The maintenance commands of "Advanced" and "More printing": the exact bytes each sends, as
// the virtual ORB-60 received them (its jobs' .bin files), the questions and check marks, the
// menus enabled by the printer's firmware and capabilities, the information dialog, and the
// leave message from another process.
#include "applet/tests/applet_fixture.h"
#include "ce/commctrl.h"
#include "testing/child_test.h"
#include "testing/golden.h"

namespace applet::testing {
namespace {

namespace fs = std::filesystem;

// The role passed to the second process, so that only it runs the broadcasting test below.
constexpr char kChildRole[] = "applet-leave-now";
// kRefresh reads the printer, and kStatus shows its state in the main dialog.
constexpr int kRefresh = 1059, kStatus = 1014;
// Advanced also holds the IrDA submenus, which are read by position.
constexpr UINT kAdvanced = 40016, kMorePrinting = 1051;

ce::Status Expect(bool holds) { return holds ? ce::Ok() : ce::Status(ce::Error{ERROR_INVALID_DATA}); }

// The information dialog opened by command 40019, looked up afresh on each call.
HWND AboutDialog() { return ce::automation::FindWindowMatching(kAboutDialog); }

// Gets a submenu by position in the Advanced popup; position 3 holds the speed choices 1091 and
// 1092, and position 4 holds the protocol choices, including 1093 and 1094.
HMENU IrdaMenu(int position) { return GetSubMenu(AppletTest::Popup(kAdvanced), position); }

// Whether a command raises a question first, and which button the script answers it with.
enum class Answer { None, Yes, No };

// One step of the command walk: the menu id chosen, its answer, and the exact job it must produce.
struct CommandCase {
  const char* name;
  UINT command;
  Answer answer;
  Bytes sent;  // empty: nothing reaches the printer
};

// In this order on one connection; the printer has the Kanji and black-mark capabilities.
const CommandCase kCommands[] = {
    {"Reset Printer", 40018, Answer::None, {0x1B, 0x40}},
    {"Print Test", 1054, Answer::None, {0x1B, 0x54}},
    {"Print ExTest", 1055, Answer::None, {0x1B, 0x2E}},
    {"Line Feed", 1056, Answer::None, {0x0A}},
    {"Feed 1/6 inch", 1057, Answer::None, {0x1B, 0x4A, 0x22}},
    {"Printer Beep", 1058, Answer::None, {0x07}},
    {"Blackmark Feed Action on", 1097, Answer::None, {0x1B, 0x6C, 0x01}},
    {"Find Blackmark", 1095, Answer::None, {0x0C}},
    {"Blackmark Feed Action off", 1097, Answer::None, {0x1B, 0x6C, 0x00}},
    {"1200 bps", 40007, Answer::None, {0x1B, 0x53, '0'}},
    {"2400 bps", 40008, Answer::None, {0x1B, 0x53, '1'}},
    {"4800 bps", 40009, Answer::None, {0x1B, 0x53, '2'}},
    {"9600 bps", 40010, Answer::None, {0x1B, 0x53, '3'}},
    {"19200 bps", 40011, Answer::None, {0x1B, 0x53, '4'}},
    {"57600 bps", 40012, Answer::None, {0x1B, 0x53, '5'}},
    {"115200 bps", 40013, Answer::None, {0x1B, 0x53, '6'}},
    {"Reset to Predefined state", 1068, Answer::None, {0x1B, 0x5F}},
    {"Activate Passthrough", 1075, Answer::None, {0x1B, 0x3D, 0x00}},
    {"Max 115200 while it is the choice: nothing", 1091, Answer::None, {}},
    {"Max 57600, Yes", 1092, Answer::Yes, {0x1B, 0x3E, 0x01}},
    {"Max 115200, Yes", 1091, Answer::Yes, {0x1B, 0x3E, 0x00}},
    {"Raw, No: nothing", 1094, Answer::No, {}},
    {"Raw, Yes", 1094, Answer::Yes, {0x1D, 0x29, 0x07, 0x01, 0x1B, 0x2B}},
    {"Turn Off Printer", 1069, Answer::None, {0x1B, 0x2B}},
};

class CommandsTest : public AppletTest {
 protected:
  // Every test here starts from a printer with the Kanji capability set on top of the fixture's
  // state.
  void SetUp() override {
    AppletTest::SetUp();
    ChangePrinter([](orb60::PrinterState& s) { s.Set(orb60::Capability::kKanji, true); });
  }
};

TEST_F(CommandsTest, EveryCommandSendsItsBytes) {
  Script script;
  // The walk starts only after a refresh has shown the printer on-line.
  script.WaitForWindow(kMainDialog).Tap(kRefresh)
      .WaitForWindow(kMainDialog).ExpectText(kStatus, u"Printer is on-line.");
  // The table's order matters: Find Blackmark sits between the two feed action steps because it is
  // grayed while the action is off, and the first Max 115200 sends nothing because that speed is
  // already the choice.
  for (const CommandCase& c : kCommands) {
    // The answer is scheduled ahead of the command that raises the question, and Answer::None
    // schedules nothing.
    if (c.answer != Answer::None) script.AnswerMessageBox(c.answer == Answer::Yes ? IDYES : IDNO);
    script.ChooseMenuCommand(c.command).WaitForWindow(kMainDialog);
    // A printer the protocol change turned off is back on for the next command.
    script.Do("power on", [] {
      ChangePrinter([](orb60::PrinterState& s) { s.powered_off = false; });
      return ce::Ok();
    });
  }
  script.ChooseMenuCommand(IDCANCEL);
  RunApplet(script);

  // Commands that send nothing leave no job, so 22 of the 24 steps must appear, in table order and
  // each as its own job.
  std::vector<Bytes> expected;
  for (const CommandCase& c : kCommands)
    if (!c.sent.empty()) expected.push_back(c.sent);
  EXPECT_EQ(JobBytes(), expected);
}

TEST_F(CommandsTest, TheRawProtocolTurnsThePrinterOffLine) {
  Script script;
  // Choosing Raw and answering Yes powers the printer off, so even a later refresh still reports
  // off-line, and the check mark moves from 1093 to 1094.
  script.WaitForWindow(kMainDialog)
      .Tap(kRefresh)
      .WaitForWindow(kMainDialog)
      .ChooseMenuCommand(1094)
      .ExpectMessageBox(u"Are You sure change IrDA protocol?")
      .AnswerMessageBox(IDYES)
      .WaitForWindow(kMainDialog)
      .ExpectText(kStatus, u"Printer is off-line.")
      .Do("Raw carries the check mark",
          [] { return Expect(MenuState(IrdaMenu(4), 1094) & MF_CHECKED && !(MenuState(IrdaMenu(4), 1093) & MF_CHECKED)); })
      .Tap(kRefresh)
      .WaitForWindow(kMainDialog)
      .ExpectText(kStatus, u"Printer is off-line.")
      .ChooseMenuCommand(IDOK);
  RunApplet(script);
  // The choice is kept both in the printer and in the stored setting, with the same value, 1.
  EXPECT_TRUE(PrinterNow().powered_off);
  EXPECT_EQ(PrinterNow().irda_protocol, 1);
  EXPECT_EQ(StoredNumber(u"IrDA Protocol"), 1u);
}

TEST_F(CommandsTest, TheQuestionsAskBeforeAnyByteGoesOut) {
  Script script;
  // The job list is read while the question is still open, and answering No must send nothing and
  // leave the check mark on 1091.
  script.WaitForWindow(kMainDialog)
      .Tap(kRefresh)
      .WaitForWindow(kMainDialog)
      .ChooseMenuCommand(1092)
      .ExpectMessageBox(u"Are You sure change max IrDA speed?")
      .Do("nothing sent while the question is open", [this] { return Expect(JobBytes().empty()); })
      .AnswerMessageBox(IDNO)
      .WaitForWindow(kMainDialog)
      .Do("No keeps the check mark where it was",
          [] { return Expect(MenuState(IrdaMenu(3), 1091) & MF_CHECKED && !(MenuState(IrdaMenu(3), 1092) & MF_CHECKED)); })
      .ChooseMenuCommand(IDCANCEL);
  RunApplet(script);
  EXPECT_TRUE(JobBytes().empty());
}

// Two runs of the applet: the first turns the action on and stores it, and the second shows it
// checked before any refresh and turns it off; JobBytes gathers the jobs of both runs.
TEST_F(CommandsTest, BlackmarkFeedActionTogglesItsCheckMarkAndFindBlackmark) {
  Script script;
  script.WaitForWindow(kMainDialog)
      .Tap(kRefresh)
      .WaitForWindow(kMainDialog)
      .Do("unchecked; Find grayed",
          [] {
            HMENU more = Popup(kMorePrinting);
            // Find Blackmark (1095) is grayed while the action is off, but the action itself stays
            // enabled.
            return Expect(!(MenuState(more, 1097) & MF_CHECKED) && (MenuState(more, 1095) & MF_GRAYED) &&
                          !(MenuState(more, 1097) & MF_GRAYED));
          })
      .ChooseMenuCommand(1097)
      .WaitForWindow(kMainDialog)
      .Do("checked; Find enabled, Locate grayed",
          [] {
            HMENU more = Popup(kMorePrinting);
            // With the action on, Find is enabled and Locate (1096) is grayed.
            return Expect((MenuState(more, 1097) & MF_CHECKED) && !(MenuState(more, 1095) & MF_GRAYED) &&
                          (MenuState(more, 1096) & MF_GRAYED));
          })
      .ChooseMenuCommand(IDOK);
  RunApplet(script);
  // Closing with OK keeps the choice both in the stored setting and in the printer.
  EXPECT_EQ(StoredNumber(u"Blackmark status"), 1u);
  EXPECT_TRUE(PrinterNow().black_mark);

  Script again;
  again.WaitForWindow(kMainDialog)
      .Do("the stored choice shows at once", [] { return Expect(MenuState(Popup(kMorePrinting), 1097) & MF_CHECKED); })
      .Tap(kRefresh)
      .WaitForWindow(kMainDialog)
      .ChooseMenuCommand(1097)
      .WaitForWindow(kMainDialog)
      .Do("unchecked again", [] { return Expect(!(MenuState(Popup(kMorePrinting), 1097) & MF_CHECKED)); })
      .ChooseMenuCommand(IDCANCEL);
  RunApplet(again);
  EXPECT_EQ(JobBytes(), (std::vector<Bytes>{{0x1B, 0x6C, 0x01}, {0x1B, 0x6C, 0x00}}));
}

// The expected enabled state of each firmware- or capability-dependent item for one printer setup.
struct MenuCase {
  const char* name;
  int firmware;
  bool kanji;
  bool black_mark;
  bool irda_speed;
  bool irda_protocol;
  bool blackmark_action;
};

TEST_F(CommandsTest, TheMenusFollowFirmwareAndCapabilities) {
  // Only the speed submenu differs between firmware 194 and 195; the third case drops both
  // capabilities, and with them the protocol submenu, the feed action and control 1037.
  const MenuCase kCases[] = {
      {"firmware 194", 194, true, true, false, true, true},
      {"firmware 195", 195, true, true, true, true, true},
      {"no Kanji, no black mark", 200, false, false, true, false, false},
  };
  Script script;
  script.WaitForWindow(kMainDialog)
      .Do("disabled before a connection",
          [] { return Expect(MenuState(Popup(kAdvanced), 3, MF_BYPOSITION) & MF_GRAYED); });
  for (const MenuCase& c : kCases) {
    script
        .Do(c.name,
            [c] {
              // The printer changes between steps of a single run, so each refresh reads a
              // different setup.
              ChangePrinter([c](orb60::PrinterState& s) {
                s.firmware = c.firmware;
                s.Set(orb60::Capability::kKanji, c.kanji);
                s.Set(orb60::Capability::kBlackMark, c.black_mark);
              });
              return ce::Ok();
            })
        .Tap(kRefresh)
      .WaitForWindow(kMainDialog)
        .Do(std::string(c.name) + ": menus", [c] {
          HMENU advanced = Popup(kAdvanced);
          bool speed = !(MenuState(advanced, 3, MF_BYPOSITION) & MF_GRAYED);
          bool protocol = !(MenuState(advanced, 4, MF_BYPOSITION) & MF_GRAYED);
          bool action = !(MenuState(Popup(kMorePrinting), 1097) & MF_GRAYED);
          // Control 1037 on the main dialog follows the Kanji capability.
          bool jis = IsWindowEnabled(GetDlgItem(Dialog(), 1037));
          return Expect(speed == c.irda_speed && protocol == c.irda_protocol && action == c.blackmark_action &&
                        jis == c.kanji);
        });
  }
  script.ChooseMenuCommand(IDCANCEL);
  RunApplet(script);
}

TEST_F(CommandsTest, TheInformationDialogBeforeAnyReadShowsOffLine) {
  fs::path scratch = ce::testing::MakeScratchFolder("about");
  Script script;
  // Opened before any refresh, the dialog shows off-line, the applet's own version line, and all
  // 11 capability entries unchecked, with the list and box 1045 disabled.
  script.WaitForWindow(kMainDialog)
      .ChooseMenuCommand(40019)
      .WaitForWindow(kAboutDialog)
      .ExpectText(1036, u"Printer is off-line.")
      .ExpectText(1044, u"QAVO printer version 1.2 (563)")
      .Do("all unchecked and disabled",
          [] {
            HWND list = GetDlgItem(AboutDialog(), 1059);
            bool any = false;
            for (int k = 0; k < 11; ++k) any |= ListView_GetCheckState(list, k) != 0;
            return Expect(!any && !IsWindowEnabled(list) && !IsWindowEnabled(GetDlgItem(AboutDialog(), 1045)));
          })
      .ChooseMenuCommand(IDOK)
      .WaitForWindow(kMainDialog)
      .ChooseMenuCommand(IDCANCEL);
  RunApplet(script);
}

TEST_F(CommandsTest, TheInformationDialogShowsTheLastReadAndCannotBeChanged) {
  // Sets the switch value that the dialog reports through boxes 1045 to 1047 after a refresh.
  ChangePrinter([](orb60::PrinterState& s) { s.switches = 0x05; });
  fs::path scratch = ce::testing::MakeScratchFolder("about");
  Script script;
  script.WaitForWindow(kMainDialog)
      .Tap(kRefresh)
      .WaitForWindow(kMainDialog)
      .ChooseMenuCommand(40019)
      .WaitForWindow(kAboutDialog)
      .ExpectText(1036, u"ORB-60 Virtual  Firm. 200")
      .ExpectChecked(1045, BST_CHECKED)
      .ExpectChecked(1046, BST_UNCHECKED)
      .ExpectChecked(1047, BST_CHECKED)
      .Tap(1046)
      .ExpectChecked(1046, BST_UNCHECKED)
      .Do("the capabilities as the printer has them, unchangeable",
          [] {
            HWND list = GetDlgItem(AboutDialog(), 1059);
            // Entry 1 is expected to be checked, so the loop below fails if this clear takes hold.
            ListView_SetCheckState(list, 1, FALSE);  // what a tap on the box asks for
            // IrDA, card reader, Kanji, upgradable, black mark.
            const bool kHas[11] = {true, true, false, false, true, false, false, true, false, true, false};
            for (int k = 0; k < 11; ++k)
              if ((ListView_GetCheckState(list, k) != 0) != kHas[k]) return Expect(false);
            return ce::Ok();
          })
      .SaveScreenshot(scratch / "applet_about.png")
      .ChooseMenuCommand(IDCANCEL)
      .WaitForWindow(kMainDialog)
      .ChooseMenuCommand(IDCANCEL);
  RunApplet(script);
  // The saved screenshot of the information dialog is compared with its golden image.
  ce::testing::ExpectMatchesGolden(scratch / "applet_about.png", CE_GOLDEN_DIR, "applet_about");
}

TEST_F(CommandsTest, PrinterLeaveNowFromAnotherProcessClosesTheSubDialogThenTheMainDialog) {
  // Stays empty if the broadcasting step never runs, which the check at the end allows for.
  std::optional<ce::testing::ChildTest> child;
  Script script;
  script.WaitForWindow(kMainDialog)
      .Tap(kRefresh)
      .WaitForWindow(kMainDialog)
      .PickItem(1000, u"70 %")
      .ChooseMenuCommand(40019)
      .WaitForWindow(kAboutDialog)
      .Do("another process broadcasts PrinterLeaveNow", [&] {
        // Runs the named test in a second process under kChildRole, and a failed start fails the
        // step.
        child.emplace("AppletLeaveNowChild.BroadcastsPrinterLeaveNow", kChildRole);
        return child->Started() ? ce::Ok() : ce::Status(ce::Error{ERROR_FILE_NOT_FOUND});
      });
  // The script runs alongside the applet, which Call runs on this thread until it closes; a return
  // value of 1 is expected.
  script.Start();
  EXPECT_EQ(Call(CPL_DBLCLK, 0, 101), 1);
  script.Stop();
  // The broadcast must close the information dialog and then the main dialog, leaving neither
  // open.
  EXPECT_EQ(ce::automation::FindWindowMatching(kAboutDialog), nullptr);
  EXPECT_EQ(ce::automation::FindWindowMatching(kMainDialog), nullptr);
  if (child) {
    EXPECT_TRUE(child->WaitForEnd());
  }
  // The 70 % density picked before leaving must not be stored.
  EXPECT_FALSE(StoredNumber(u"Density Level")) << "leaving stores nothing";
}

TEST(AppletLeaveNowChild, BroadcastsPrinterLeaveNow) {
  // Runs only as the second process started by the test above, and skips in a normal run.
  if (ce::testing::ChildRole() != kChildRole) GTEST_SKIP() << "runs as the second process of another test";
  // Registers the same message name that the applet reacts to, then posts it to every top-level
  // window.
  UINT leave_now = RegisterWindowMessageW(u"PrinterLeaveNow");
  EXPECT_TRUE(PostMessageW(HWND_BROADCAST, leave_now, 0, 0));
}

}  // namespace
}  // namespace applet::testing
