/*
 * Supplies the shared fixture for automation tests, together with a test dialog whose procedure
 * writes what it sees into one process-wide DialogLog. SetUp and TearDown reset the user process
 * state and forget stored message box answers, and SetUp also empties the log. RunTestDialog
 * builds the dialog from an in-memory template and blocks in the modal loop until the procedure
 * ends it. Tests read Log() after the dialog returns.
 */
#include "automation_fixture.h"

namespace ce::automation::testing {
namespace {

// Returns TRUE for the messages it handles and FALSE for all others, which leaves those to the
// dialog manager.
BOOL CALLBACK TestDialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  DialogLog& log = AutomationTest::Log();
  switch (message) {
    // The combo and list are created here in pixels, while the template's controls use dialog
    // units; the control id is passed through the HMENU argument.
    case WM_INITDIALOG:
      // The window system's own combo and list boxes, picked from as a person picks.
      CreateWindowExW(0, u"COMBOBOX", nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, 10, 90, 100, 80,
                      dialog, reinterpret_cast<HMENU>(static_cast<intptr_t>(kCombo)), nullptr, nullptr);
      CreateWindowExW(0, u"LISTBOX", nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP | LBS_NOTIFY, 10, 115, 100, 40,
                      dialog, reinterpret_cast<HMENU>(static_cast<intptr_t>(kList)), nullptr, nullptr);
      // The same three strings go to both controls in this order, so both hold them at the same
      // positions.
      for (const char16_t* item : {u"Item one", u"Item two", u"Item three"}) {
        SendDlgItemMessageW(dialog, kCombo, 0x0143, 0, reinterpret_cast<LPARAM>(item));
        SendDlgItemMessageW(dialog, kList, 0x0180, 0, reinterpret_cast<LPARAM>(item));
      }
      return TRUE;
    case WM_COMMAND: {
      int id = LOWORD(wparam);
      // Every command is logged, including OK and Cancel, before anything below acts on it.
      log.commands.emplace_back(id, HIWORD(wparam));
      // The box is modal, so this procedure waits here until it is answered; the button id that
      // closed it is kept in box_answer.
      if (id == kAskButton && HIWORD(wparam) == BN_CLICKED)
        log.box_answer = MessageBoxW(dialog, u"Print the receipt?", u"Test dialog", MB_YESNO);
      // OK, Cancel and the menu command all close the dialog, and their id becomes RunTestDialog's
      // result. The edit is read first, so text_at_ok keeps at most 63 characters.
      if (id == IDOK || id == IDCANCEL || id == static_cast<int>(kMenuCommand)) {
        WCHAR text[64] = {};
        GetDlgItemTextW(dialog, kEdit, text, 64);
        log.text_at_ok = text;
        EndDialog(dialog, id);
      }
      return TRUE;
    }
    default:
      return FALSE;
  }
}

}  // namespace

// The log is a function-local static so the plain callback can reach it without a fixture pointer;
// because every test shares it, SetUp clears it.
DialogLog& AutomationTest::Log() {
  static DialogLog log;
  return log;
}

void AutomationTest::SetUp() {
  user::ResetProcessState();
  user::ForgetMessageBoxAnswers();
  Log() = DialogLog{};
}

void AutomationTest::TearDown() {
  user::ResetProcessState();
  user::ForgetMessageBoxAnswers();
}

int AutomationTest::RunTestDialog() {
  std::vector<BYTE> bytes = rc::DialogTemplate(u"Test dialog", 150, 140)
                                .Style(WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_MODALFRAME)
                                .EditText(kEdit, {6, 6, 90, 12})
                                .CheckBox(kCheck, u"Receipt", {6, 22, 90, 12})
                                .PushButton(kPress, u"Press", {6, 38, 50, 14})
                                .PushButton(kAskButton, u"Ask", {60, 38, 50, 14})
                                .DefPushButton(IDOK, u"OK", {30, 120, 40, 14})
                                .PushButton(IDCANCEL, u"Cancel", {80, 120, 40, 14})
                                .Bytes();
  // The template points into bytes, which stays alive until the modal call returns.
  return DialogBoxIndirectParamW(nullptr, rc::AsDialogTemplate(bytes), nullptr, TestDialogProc, 0);
}

}  // namespace ce::automation::testing
