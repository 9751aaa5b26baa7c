// The page-setup and file dialog actions against small dialogs of our own that carry the
// documented control ids.
#include "ce/commdlg_ids.h"
#include "automation_fixture.h"

namespace ce::automation::testing {
namespace {

namespace ids = common_dialog_ids;
using rc::ControlClass;
using rc::DialogTemplate;

// What FakeDialogProc saw when OK was pressed; on Cancel it keeps the values the last reset gave
// it.
struct Seen {
  bool landscape = false;
  bool selection = false;
  std::u16string file;
};

// A static, so the callback can reach it; each test or case resets it before the dialog runs.
Seen& SeenAtOk() {
  static Seen seen;
  return seen;
}

// Serves both fake dialogs. Only OK records anything, and only OK or Cancel ends the dialog.
BOOL CALLBACK FakeDialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  if (message == WM_INITDIALOG) {
    // Both groups start at their first button, so a script that changes nothing gives landscape
    // and selection false, as the "as offered" case expects.
    CheckRadioButton(dialog, ids::kPageSetupPortrait, ids::kPageSetupLandscape, ids::kPageSetupPortrait);
    CheckRadioButton(dialog, ids::kPageSetupRangeAll, ids::kPageSetupRangeSelection, ids::kPageSetupRangeAll);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  int id = LOWORD(wparam);
  // Recorded only on OK. The "cancelled" case relies on this: its script picks landscape and
  // selection, yet both stay false.
  if (id == IDOK) {
    SeenAtOk().landscape = IsDlgButtonChecked(dialog, ids::kPageSetupLandscape) == BST_CHECKED;
    SeenAtOk().selection = IsDlgButtonChecked(dialog, ids::kPageSetupRangeSelection) == BST_CHECKED;
    WCHAR text[MAX_PATH] = {};
    GetDlgItemTextW(dialog, ids::kFileName, text, MAX_PATH);
    SeenAtOk().file = text;
  }
  if (id == IDOK || id == IDCANCEL) EndDialog(dialog, id);
  return TRUE;
}

// With NotOffered, the page-setup dialog has no range buttons at all.
enum class Selection { Offered, NotOffered };

int RunPageSetup(Selection selection) {
  DialogTemplate dialog(ids::kPageSetupCaption, 150, 120);
  dialog.Style(WS_POPUP | WS_CAPTION | WS_VISIBLE)
      .RadioButton(ids::kPageSetupPortrait, u"Portrait", {6, 6, 60, 12}, WS_GROUP)
      .RadioButton(ids::kPageSetupLandscape, u"Landscape", {6, 20, 60, 12});
  // WS_GROUP starts the range buttons as a group of their own, so they don't join the orientation
  // pair.
  if (selection == Selection::Offered)
    dialog.RadioButton(ids::kPageSetupRangeAll, u"All", {6, 40, 60, 12}, WS_GROUP)
        .RadioButton(ids::kPageSetupRangeSelection, u"Selection", {6, 54, 60, 12});
  // WS_GROUP on OK closes the range group, or the orientation group when no range buttons exist.
  dialog.Control({ControlClass::Button(), IDOK, u"OK", {20, 100, 40, 14}, BS_DEFPUSHBUTTON | WS_GROUP})
      .Control({ControlClass::Button(), IDCANCEL, u"Cancel", {70, 100, 40, 14}, BS_PUSHBUTTON});
  std::vector<BYTE> bytes = dialog.Bytes();
  return DialogBoxIndirectParamW(nullptr, rc::AsDialogTemplate(bytes), nullptr, FakeDialogProc, 0);
}

// Carries the file list and file name ids, which the file actions look for, under the open-dialog
// caption.
int RunFileDialog() {
  DialogTemplate dialog(ids::kOpenCaption, 150, 120);
  dialog.Style(WS_POPUP | WS_CAPTION | WS_VISIBLE)
      .Label(u"(files)", {6, 6, 100, 60}, ids::kFileList)
      .Control({ControlClass::Edit(), ids::kFileName, u"", {6, 70, 100, 12}, WS_BORDER})
      .Control({ControlClass::Button(), IDOK, u"OK", {20, 100, 40, 14}, BS_DEFPUSHBUTTON})
      .Control({ControlClass::Button(), IDCANCEL, u"Cancel", {70, 100, 40, 14}, BS_PUSHBUTTON});
  std::vector<BYTE> bytes = dialog.Bytes();
  // Uses the same procedure, so on OK the name typed into the kFileName edit lands in
  // SeenAtOk().file.
  return DialogBoxIndirectParamW(nullptr, rc::AsDialogTemplate(bytes), nullptr, FakeDialogProc, 0);
}

class CommonDialogsTest : public AutomationTest {
 protected:
  void SetUp() override {
    AutomationTest::SetUp();
    SeenAtOk() = Seen{};
  }
};

// Each case gives the script's page-setup choice, whether the range buttons exist, and the dialog
// result and buttons expected at OK.
TEST_F(CommonDialogsTest, PageSetupIsFilledAndConfirmedOrCancelled) {
  struct Case {
    const char* name;
    PageSetupChoice choice;
    Selection offered;
    int result;
    bool landscape;
    bool selection;
  };
  const Case cases[] = {
      {"as offered", {}, Selection::Offered, IDOK, false, false},
      {"selection, landscape", {PageRange::Selection, PageOrientation::Landscape}, Selection::Offered, IDOK, true, true},
      {"all without a selection on offer", {PageRange::All}, Selection::NotOffered, IDOK, false, false},
      {"cancelled", {PageRange::Selection, PageOrientation::Landscape, DialogAnswer::Cancel}, Selection::Offered, IDCANCEL, false, false},
  };
  for (const Case& c : cases) {
    // Reset for each case, because all cases share one test and one static.
    SeenAtOk() = Seen{};
    Script script;
    script.ConfirmPageSetup(c.choice);
    // The script is started before the dialog runs; it acts while RunPageSetup sits in the modal
    // loop.
    script.Start();
    EXPECT_EQ(RunPageSetup(c.offered), c.result) << c.name;
    EXPECT_TRUE(script.Finished()) << c.name << ": " << script.FailureText();
    EXPECT_EQ(SeenAtOk().landscape, c.landscape) << c.name;
    EXPECT_EQ(SeenAtOk().selection, c.selection) << c.name;
  }
}

// The step fails, so neither OK nor Cancel is pressed. The dialog ends with 0 only because the
// failed script quits.
TEST_F(CommonDialogsTest, AskingForASelectionNotOfferedFailsAndLeavesTheDialogOpen) {
  Script script;
  script.ConfirmPageSetup({PageRange::Selection});
  script.Start();
  EXPECT_EQ(RunPageSetup(Selection::NotOffered), 0) << "ended only by the failed script's quit";
  // The message is "line", the script line, the step as written, and then DescribeFailure's text
  // for ERROR_NOT_SUPPORTED.
  EXPECT_EQ(script.FailureText(), "line 1: pagesetup selection ok: the window does not offer that");
}

TEST_F(CommonDialogsTest, FileIsChosenOrTheDialogCancelled) {
  Script script;
  script.ChooseFile(u"\\My Documents\\receipt.txt");
  script.Start();
  EXPECT_EQ(RunFileDialog(), IDOK);
  EXPECT_EQ(SeenAtOk().file, u"\\My Documents\\receipt.txt");

  Script cancel;
  cancel.ChooseFile({}, DialogAnswer::Cancel);
  cancel.Start();
  EXPECT_EQ(RunFileDialog(), IDCANCEL);
  EXPECT_TRUE(cancel.Finished());
}

// The "look" step runs while the file dialog is open and returns Ok so the script goes on to the
// cancel step, which closes the dialog.
TEST_F(CommonDialogsTest, DialogsAreKnownByTheirControlsNotTheirCaptions) {
  Script script;
  script.Do("look", [] {
    EXPECT_TRUE(FindFileDialog());
    EXPECT_FALSE(FindPageSetupDialog());
    return Ok();
  }).ChooseFile({}, DialogAnswer::Cancel);
  script.Start();
  RunFileDialog();
  EXPECT_TRUE(script.Finished()) << script.FailureText();
}

}  // namespace
}  // namespace ce::automation::testing
