// The text print dialog driven through its own loops and the real page-setup dialog, printing
// through the ORB-60 driver to the virtual ORB-60: what it shows, what reaches the printer,
// the progress and busy titles, the ways a job is cancelled, and the messages of its failures.

#include <cstdlib>

#include "app/res/main_dialog_ids.h"
#include "app/res/text_print_ids.h"
#include "app/textmode/tests/text_job_fixture.h"
#include "app/textmode/text_mode_job.h"
#include "app/textmode/text_print_dialog.h"
#include "ce/commctrl.h"
#include "ce/files.h"
#include "testing/child_test.h"

namespace vostrel::testing {
namespace {

using ce::automation::DialogAnswer;
using ce::automation::PageOrientation;
using ce::automation::PageRange;
using ce::automation::PageSetupChoice;
using ce::automation::Script;

// The role the second process is started under; TextJobEventChild.SetsTheJobEvent skips itself
// unless it runs with this role, so in an ordinary run of the suite it does nothing.
constexpr const char* kChildRole = "text-job-event-setter";
// The caption both scripts wait for before their first step, and what the busy check looks the
// dialog up by.
constexpr char16_t kCaption[] = u"Text printing";

// Selects characters [start, end) of the text box, as the stylus would.
Script& Select(Script& script, int start, int end) {
  // The step fails with ERROR_FILE_NOT_FOUND when the text box isn't in the active dialog, so the
  // script reports that instead of silently selecting nothing; start equal to end, as in 0 and 0,
  // leaves an empty selection.
  return script.Do("select", [start, end]() -> ce::Status {
    HWND edit = ce::automation::FindControl(ce::automation::ActiveDialog(), res::kTextPrintEdit);
    if (!edit) return ce::Status(ce::Error{ERROR_FILE_NOT_FOUND});
    SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(end));
    return ce::Ok();
  });
}

// Adds to the text job fixture one way to print through the real dialog, with the taskbar's titles
// logged from the moment it opens.
class TextPrintDialogTest : public TextJobTest {
 protected:
  // Opens the dialog with `text`, lets `before_confirm` act on it, confirms it and answers the
  // page setup with `choice`; gives what DoModal gave.
  int PrintThroughDialog(const std::u16string& text, PageSetupChoice choice,
                         const std::function<void(Script&)>& before_confirm = nullptr) {
    TextPrintDialog dialog(text, owner_);
    Script script;
    // The titles are watched from a step after the dialog has appeared, because TitleLog::Watch
    // asserts that the taskbar exists.
    script.WaitForWindow({kCaption}).Do("watch titles", [] {
      TitleLog::Watch();
      return ce::Ok();
    });
    // Steps added here run before the confirm, so a selection is already made when IDOK is chosen.
    if (before_confirm) before_confirm(script);
    script.ChooseMenuCommand(IDOK).ConfirmPageSetup(choice);
    StartScript(script);
    // The script acts inside DoModal's loops; once DoModal returns, the script must have run to
    // its end.
    int result = dialog.DoModal();
    EXPECT_TRUE(script.Finished()) << script.FailureText();
    script.Stop();
    return result;
  }
};

TEST_F(TextPrintDialogTest, ShowsTheTextFullScreenWithHelpAndCancelOnItsMenuBar) {
  const std::u16string text = u"First line\r\nSecond line";
  TextPrintDialog dialog(text, owner_);
  Script script;
  script.WaitForWindow({kCaption}).ExpectText(res::kTextPrintEdit, text).Do("look", [&] {
    HWND edit = dialog.GetDlgItem(res::kTextPrintEdit);
    DWORD style = static_cast<DWORD>(GetWindowLongW(edit, GWL_STYLE));
    // Masking and comparing with all three bits fails if any one of them is missing, not only if
    // all are.
    EXPECT_EQ(style & (ES_MULTILINE | ES_READONLY | WS_VSCROLL), DWORD(ES_MULTILINE | ES_READONLY | WS_VSCROLL));
    RECT client{}, box{};
    GetClientRect(dialog.Handle(), &client);
    GetWindowRect(edit, &box);
    // The client rectangle starts at 0,0, so its right and bottom are the dialog's width and
    // height, and the text box's outer size must equal them.
    EXPECT_EQ(box.right - box.left, client.right) << "the text fills the dialog";
    EXPECT_EQ(box.bottom - box.top, client.bottom);
    HWND bar = dialog.MenuBar();
    EXPECT_NE(bar, nullptr);
    // Exactly two buttons, Help then Cancel, checked by index below with their exact labels,
    // spaces included.
    EXPECT_EQ(SendMessageW(bar, TB_BUTTONCOUNT, 0, 0), 2);
    struct Button {
      int command;
      std::u16string text;
    } const expected[] = {{res::kHelpCommand, u"Help"}, {IDCANCEL, u"  X  Cancel"}};
    for (int i = 0; i < 2; ++i) {
      TBBUTTON button{};
      EXPECT_TRUE(SendMessageW(bar, TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&button)));
      EXPECT_EQ(button.idCommand, expected[i].command);
      WCHAR label[32] = {};
      // TB_GETBUTTONTEXTW takes the button's command id, not its index, so the id just read back
      // is passed here.
      SendMessageW(bar, TB_GETBUTTONTEXTW, static_cast<WPARAM>(button.idCommand), reinterpret_cast<LPARAM>(label));
      EXPECT_EQ(std::u16string(label), expected[i].text);
      EXPECT_TRUE(ButtonEnabled(bar, button.idCommand));
    }
    return ce::Ok();
  });
  // Help leaves the dialog open (the viewer it starts ends with the test's device); Cancel
  // closes it.
  script.ChooseMenuCommand(res::kHelpCommand).ExpectText(res::kTextPrintEdit, text).ChooseMenuCommand(IDCANCEL);
  StartScript(script);
  // Cancel ends the dialog without a job on the virtual printer and without any message box.
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_TRUE(script.Finished()) << script.FailureText();
  EXPECT_TRUE(Jobs().empty());
  EXPECT_TRUE(boxes_.empty());
}

// The characters of "Hello ORB-60" are H=0 … space=5, O=6 … 0=11, so the selection [6, 12) is
// "ORB-60"; with PageRange::All the same selection is made, yet the whole text goes out.
TEST_F(TextPrintDialogTest, PrintsTheWholeTextOrOnlyTheSelectionAsChosen) {
  const std::u16string text = u"Hello ORB-60\r\nBye";
  struct Case {
    const char* name;
    int start, end;  // the selection made before confirming
    PageRange range;
    Bytes printed;
  } const cases[] = {
      {"nothing selected", 0, 0, PageRange::AsOffered, Ascii("Hello ORB-60\r\nBye")},
      {"selection chosen", 6, 12, PageRange::Selection, Ascii("ORB-60")},
      {"whole range chosen", 6, 12, PageRange::All, Ascii("Hello ORB-60\r\nBye")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case's files are removed so that OnlyJobBytes finds exactly this case's job.
    for (const auto& job : Jobs()) {
      std::filesystem::remove(job.raw);
      std::filesystem::remove(job.png);
    }
    boxes_.clear();
    EXPECT_EQ(PrintThroughDialog(text, {c.range}, [&](Script& s) { Select(s, c.start, c.end); }), IDOK);
    EXPECT_TRUE(boxes_.empty());
    // Every job is the setup block, the chosen text, and then ESC J with the 48 dots that SetUp
    // stored as the auto feed.
    EXPECT_EQ(OnlyJobBytes(), Join({kDefaultSetup, c.printed, Feed(48)}));
  }
}

// The job with no feed is the baseline: the second paper must be at least 100 − 24 = 76 rows
// longer, and it must carry the same ink, since a feed adds no ink.
TEST_F(TextPrintDialogTest, ThePaperShowsTheTextInTheFirstLineAndIsFedAfterIt) {
  SetAutoFeed(0);
  ASSERT_EQ(PrintThroughDialog(u"HELLO", {}), IDOK);
  SetAutoFeed(100);
  ASSERT_EQ(PrintThroughDialog(u"HELLO", {}), IDOK);
  auto jobs = Jobs();
  ASSERT_EQ(jobs.size(), 2u);
  ce::testing::PaperInk unfed = ce::testing::PrintedPaper(jobs[0].png).Ink();
  ce::testing::PaperInk ink = ce::testing::PrintedPaper(jobs[1].png).Ink();
  EXPECT_GT(ink.inked_rows, 8) << "the characters are printed";
  EXPECT_GE(ink.first_inked_row, 0);
  EXPECT_LT(ink.first_inked_row, 24) << "in the first line";
  EXPECT_LT(ink.rightmost_ink, 5 * 12) << "five characters of font A, from the left edge";
  EXPECT_GE(ink.height, unfed.height + 100 - 24) << "the paper moved on by the stored feed";
  EXPECT_EQ(ink.inked_rows, unfed.inked_rows);
}

// 128 bytes go out as two 64-byte pieces; the busy check runs inside on_line, while the job is
// between its pieces, and it is skipped until the script step has found the menu bar.
TEST_F(TextPrintDialogTest, ProgressLinesAndBusyTitlesOfA128ByteText) {
  HWND bar = nullptr;
  bool checked_busy = false;
  ProgressLog::on_line = [&](const std::u16string& line) {
    if (line != u"Sending 64 from 128 bytes\u2026" || !bar) return;
    checked_busy = true;
    EXPECT_FALSE(ButtonEnabled(bar, res::kHelpCommand)) << "the menu bar's buttons are disabled";
    EXPECT_FALSE(ButtonEnabled(bar, IDCANCEL));
    EXPECT_FALSE(IsWindowEnabled(FindWindowW(nullptr, kCaption))) << "and the dialog";
  };
  std::u16string text(128, u'x');
  EXPECT_EQ(PrintThroughDialog(text, {}, [&](Script& s) {
              s.Do("menu bar", [&]() -> ce::Status {
                bar = FindWindowW(MENUBAR_CLASSW, nullptr);
                return bar ? ce::Ok() : ce::Status(ce::Error{ERROR_FILE_NOT_FOUND});
              });
            }),
            IDOK);
  EXPECT_TRUE(checked_busy);
  // The exact order of progress lines, including the repeated "128 from 128" line.
  EXPECT_EQ(ProgressLog::lines,
            (std::vector<std::u16string>{u"Preparing\u2026", u"Sending\u2026", u"Sending 64 from 128 bytes\u2026",
                                         u"Sending 128 from 128 bytes\u2026", u"Sending 128 from 128 bytes\u2026",
                                         u"Waiting end of print\u2026"}));
  EXPECT_EQ(TitleLog::Busy(), (std::vector<std::u16string>{u"ORB-60:Connecting\u2026", u"ORB-60:Checking\u2026",
                                                           u"ORB-60:Sending\u2026", u"ORB-60:Disconnecting\u2026"}));
  // After the job the taskbar shows a title that isn't a busy title.
  EXPECT_FALSE(TitleLog::titles.back().starts_with(u"ORB-60:")) << "the title is given back";
  EXPECT_EQ(OnlyJobBytes(), Join({kDefaultSetup, Bytes(128, 'x'), Feed(48)}));
  EXPECT_TRUE(boxes_.empty());
}

// Run as a second process: sets the running job's event, as any program of the device may.
TEST(TextJobEventChild, SetsTheJobEvent) {
  // Outside the child role this test is skipped.
  if (ce::testing::ChildRole() != kChildRole) GTEST_SKIP() << "runs only as the second process";
  // The job's event is opened by its name, which only works while a job holds it.
  HANDLE event = OpenEventW(EVENT_ALL_ACCESS, FALSE, kJobEventName);
  ASSERT_NE(event, nullptr);
  EXPECT_TRUE(EventModify(event, EVENT_SET));
  CloseHandle(event);
}

// ASSERT inside a void helper returns only from the helper; the failure is still recorded for the
// calling test.
void SetTheEventFromAnotherProcess() {
  ASSERT_TRUE(ce::testing::ChildTest("TextJobEventChild.SetsTheJobEvent", kChildRole).WaitForEnd());
}

// 640 'y' make ten 64-byte pieces; each case cancels from inside on_line when the trigger line
// shows, in the middle of the job.
TEST_F(TextPrintDialogTest, StopTheNamedEventAndAQuitMessageEachCancelTheJob) {
  constexpr int kPieces = 10;
  const std::u16string text(kPieces * 64, u'y');
  const std::u16string trigger = u"Sending 128 from 640 bytes\u2026";  // the second piece is next
  struct Case {
    const char* name;
    std::function<void()> cancel;
  } const cases[] = {
      {"STOP",
       [] {
         // STOP is the Cancel button of the progress dialog, found by its caption and tapped.
         HWND progress = FindWindowW(nullptr, u"Printing\u2026");
         ASSERT_NE(progress, nullptr);
         ASSERT_TRUE(ce::automation::Tap(GetDlgItem(progress, IDCANCEL)).ok());
       }},
      {"named event", [] { SetTheEventFromAnotherProcess(); }},
      {"quit message", [] { PostQuitMessage(3); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& job : Jobs()) {
      std::filesystem::remove(job.raw);
      std::filesystem::remove(job.png);
    }
    boxes_.clear();
    ProgressLog::lines.clear();
    size_t cancelled_at = 0;  // progress lines shown when the cancel came
    ProgressLog::on_line = [&](const std::u16string& line) {
      if (line != trigger) return;
      cancelled_at = ProgressLog::lines.size();
      c.cancel();
    };
    int result = PrintThroughDialog(text, {});
    // The quit case's DoModal result is not checked.
    if (c.name != std::string("quit message")) {
      EXPECT_EQ(result, IDOK);
    }
    ProgressLog::on_line = nullptr;
    MSG msg;
    // WM_QUIT must still be queued only in the quit case; taking it out here keeps it from ending
    // the next case or the test's own loop.
    EXPECT_EQ(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE, c.name == std::string("quit message"))
        << "the quit message stays for the program's loop";

    // A nonzero count proves the trigger line was seen and the cancel really ran.
    ASSERT_GT(cancelled_at, 0u);
    ASSERT_FALSE(ProgressLog::lines.empty());
    EXPECT_EQ(ProgressLog::lines.back(), u"Canceling\u2026");
    int announced = 0;
    for (const auto& line : ProgressLog::lines)
      if (line.starts_with(u"Sending ") && line.ends_with(u"from 640 bytes\u2026")) ++announced;
    EXPECT_LE(announced, 3) << "no piece is announced once the cancel is seen";
    EXPECT_EQ(std::count(ProgressLog::lines.begin(), ProgressLog::lines.end(), u"Error while printing!"), 0)
        << "cancelling shows no error line";
    Bytes bytes = OnlyJobBytes();
    ASSERT_GE(bytes.size(), kDefaultSetup.size());
    // The bytes after the setup block must split into whole 64-byte pieces; the 3-byte feed, for
    // example, would leave a remainder of 3.
    size_t pieces = (bytes.size() - kDefaultSetup.size()) / 64;
    EXPECT_EQ((bytes.size() - kDefaultSetup.size()) % 64, 0u) << "whole pieces only, and no feed";
    EXPECT_GE(pieces, 1u);
    // Fewer than ten pieces shows the job stopped early, and no piece reached the printer without
    // being announced.
    EXPECT_LE(pieces, static_cast<size_t>(announced)) << "no piece goes unannounced";
    EXPECT_LT(pieces, static_cast<size_t>(kPieces));
    // A cancelled job still ends in the "Error while printing!" box, although the progress line
    // shows no error.
    EXPECT_EQ(BoxTexts(), std::vector<std::u16string>{u"Error while printing!"});
    auto busy = TitleLog::Busy();
    EXPECT_NE(std::find(busy.begin(), busy.end(), u"ORB-60:Canceling\u2026"), busy.end());
    ASSERT_FALSE(busy.empty());
    EXPECT_EQ(busy.back(), u"ORB-60:Flushing print\u2026");
    EXPECT_EQ(OpenEventW(EVENT_ALL_ACCESS, FALSE, kJobEventName), nullptr) << "the event is closed";
    EXPECT_EQ(FindWindowW(nullptr, u"Printing\u2026"), nullptr) << "the progress dialog is gone";
    EXPECT_TRUE(IsWindowEnabled(owner_));
  }
}

// "no ORB-60" points the printer at a driver that doesn't exist and nothing restores it, so it has
// to be the last case.
TEST_F(TextPrintDialogTest, FailuresEndInTheirMessageAndACancelledPageSetupInNone) {
  struct Case {
    const char* name;
    std::u16string text;
    std::function<void()> prepare;
    PageSetupChoice choice;
    std::vector<std::u16string> boxes;
  } const cases[] = {
      {"page setup cancelled", u"text", nullptr, {PageRange::AsOffered, PageOrientation::AsOffered, DialogAnswer::Cancel}, {}},
      {"empty text", u"", nullptr, {}, {u"Nothing to print!"}},
      // Last: the printer stays broken.
      {"no ORB-60",
       u"text",
       [] {
         HKEY key = nullptr;
         RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Printers\\ORB-60", 0, 0, &key);
         // 34 bytes are the sixteen characters of the driver name plus the terminating zero, at
         // two bytes each.
         RegSetValueExW(key, u"Driver", 0, REG_SZ, reinterpret_cast<const BYTE*>(u"nosuchdriver.dll"), 34);
         RegCloseKey(key);
       },
       {},
       {u"Can not connect to a valid printer!"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes_.clear();
    if (c.prepare) c.prepare();
    EXPECT_EQ(PrintThroughDialog(c.text, c.choice), IDOK) << "the dialog closes whatever the outcome";
    EXPECT_EQ(BoxTexts(), c.boxes);
    for (const auto& box : boxes_) EXPECT_EQ(box.type, 0x40030u);
    EXPECT_TRUE(Jobs().empty());
    // The lines aren't cleared between cases, so this checks that none of the three cases opened a
    // progress dialog.
    EXPECT_TRUE(ProgressLog::lines.empty()) << "no progress dialog";
    EXPECT_EQ(OpenEventW(EVENT_ALL_ACCESS, FALSE, kJobEventName), nullptr);
    EXPECT_TRUE(IsWindowEnabled(owner_));
  }
}

TEST_F(TextPrintDialogTest, AnEmptySelectionChosenPrintsNothing) {
  // The selection is offered, then taken away while the page setup is open.
  std::u16string text = u"Some text";
  TextPrintDialog dialog(text, owner_);
  Script script;
  script.WaitForWindow({kCaption});
  // The selection offered with IDOK is emptied by setting both ends to 2.
  Select(script, 0, 4).ChooseMenuCommand(IDOK).Do("unselect", [&] {
    SendMessageW(dialog.GetDlgItem(res::kTextPrintEdit), EM_SETSEL, 2, 2);
    return ce::Ok();
  }, [] { return ce::automation::FindPageSetupDialog() != nullptr; });
  script.ConfirmPageSetup({PageRange::Selection});
  StartScript(script);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(script.Finished()) << script.FailureText();
  EXPECT_EQ(BoxTexts(), std::vector<std::u16string>{u"Nothing to print!"});
  EXPECT_TRUE(Jobs().empty());
}

TEST_F(TextPrintDialogTest, AFailedDcDeletionTurnsAGoodJobIntoAnError) {
  // The DC is opened by the test, so PrintTextRange is called directly without the dialog, and the
  // busy titles begin at Sending.
  HDC dc = OpenPrinterDC(owner_, nullptr, nullptr, nullptr, nullptr, kPageSetupReturnDefault, nullptr);
  ASSERT_NE(dc, nullptr);
  TitleLog::Watch();
  // "Disconnecting…" shows only when everything went: the DC goes behind the job's back just
  // before the job deletes it, so the deletion is the job's only failure.
  TitleLog::on_title = [dc](const std::u16string& title) {
    if (title == u"ORB-60:Disconnecting\u2026") DeleteDC(dc);
  };
  // Every byte and the feed go out, yet the failed deletion of the DC makes the whole call report
  // failure.
  EXPECT_FALSE(PrintTextRange(owner_, nullptr, dc, u"printed"));
  EXPECT_EQ(TitleLog::Busy(), (std::vector<std::u16string>{u"ORB-60:Sending\u2026", u"ORB-60:Disconnecting\u2026"}));
  EXPECT_EQ(ProgressLog::lines.back(), u"Waiting end of print\u2026") << "no error line: nothing else failed";
  EXPECT_EQ(BoxTexts(), std::vector<std::u16string>{u"Error while printing!"});
  EXPECT_EQ(OnlyJobBytes(), Join({kDefaultSetup, Ascii("printed"), Feed(48)})) << "every byte went, the feed too";
  EXPECT_EQ(OpenEventW(EVENT_ALL_ACCESS, FALSE, kJobEventName), nullptr);
  EXPECT_TRUE(IsWindowEnabled(owner_));
}

TEST_F(TextPrintDialogTest, MarginsComeFromLeftPositionAndWidth) {
  struct Case {
    DWORD left_position, width;
    LONG left, right;
  } const cases[] = {
      {0, 384, 0, 0}, {8, 384, 100, 0}, {0, 300, 0, (84 * 2540 + 101) / 203}, {40, 200, (40 * 2540 + 101) / 203, (184 * 2540 + 101) / 203},
  };
  for (const Case& c : cases) {
    TextFormatSettings settings;
    settings.left_position = c.left_position;
    settings.width = c.width;
    RECT margins = TextModeMargins(settings);
    EXPECT_EQ(margins.left, c.left) << c.left_position;
    EXPECT_EQ(margins.right, c.right) << c.width;
    EXPECT_EQ(margins.top, 0);
    EXPECT_EQ(margins.bottom, 0);
  }
}

TEST_F(TextPrintDialogTest, TheJobHandsThePageSetupItsFlagsMarginsAndSelection) {
  SetTextFormat(u"Left Position", 8);
  SetTextFormat(u"Width", 384);
  // The page setup is answered by the fixture's Answer, which keeps each request in requests_.
  SetPageSetupRunner([this](const PageSetupRequest& request) { return Answer(request); });
  struct Case {
    int start, end;
    DWORD selection_flag;
  } const cases[] = {{0, 0, 0}, {1, 3, kPageSetupSelection}};
  for (const Case& c : cases) {
    // Cleared for each case, so the single request counted below is this case's.
    requests_.clear();
    TextPrintDialog dialog(u"abcdef", owner_);
    Script script;
    script.WaitForWindow({kCaption});
    Select(script, c.start, c.end).ChooseMenuCommand(IDOK);
    StartScript(script);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(script.Finished()) << script.FailureText();
    ASSERT_EQ(requests_.size(), 1u);
    // The flags are the same in both cases, with only kPageSetupSelection added when text is
    // selected.
    EXPECT_EQ(requests_[0].flags, 0x310u | 0x200Bu | c.selection_flag);
    // Left position 8 gives the 100 worked out above, and width 384 gives a right margin of 0.
    EXPECT_EQ(requests_[0].margins.left, 100);
    EXPECT_EQ(requests_[0].margins.right, 0);
    EXPECT_EQ(requests_[0].margins.top, 0);
    EXPECT_EQ(requests_[0].margins.bottom, 0);
  }
}

}  // namespace
}  // namespace vostrel::testing
