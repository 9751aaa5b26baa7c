// Dialogs: templates and dialog units, WM_INITDIALOG's focus rule, nested modal loops,
// EndDialog, the quit message in a modal loop, the dialog manager's keys, item helpers.
#include "user/dialog.h"
#include "rc/dialog_template.h"
#include "user/tests/user_fixture.h"

namespace ce::user::testing {
namespace {

using DialogTest = UserTest;

using rc::AsDialogTemplate;
using rc::ControlClass;

// Where a control goes when the test does not look at its place.
constexpr rc::DialogRect kSomewhere{4, 4, 40, 12};

// A popup without a caption unless the style asks for one.
rc::DialogTemplate Popup(short cx, short cy, DWORD style = WS_POPUP, std::u16string caption = u"Dialog") {
  // Checks the dialog manager with templates built by rc::DialogTemplate and handed over through
  // AsDialogTemplate. The tests cover the Tahoma 8 dialog units that map 160 by 165 to a 240 by
  // 268 client area, the parser's refusal of cut or altered templates, the WM_INITDIALOG result
  // choosing the first focus, nested modal loops each ended by its own EndDialog, WM_QUIT ending
  // every modal loop and being posted again, the keyboard handling of IsDialogMessageW, WM_CLOSE
  // turning into IDCANCEL, and the item helpers. Dialog procedures are plain function pointers, so
  // each struct keeps its state in function-local statics that tests reset before use. Popup
  // applies the given style through Style.
  rc::DialogTemplate dialog(std::move(caption), cx, cy);
  dialog.Style(style);
  return dialog;
}

// TRUE only for WM_INITDIALOG, so the dialog manager picks the focus and handles everything else.
BOOL CALLBACK PlainDialogProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

TEST_F(DialogTest, FullScreenTemplateOfTahoma8Covers240By268Pixels) {
  std::vector<BYTE> bytes = Popup(160, 165).Label(u"Label", {4, 8, 40, 8}, 10).Bytes();
  HWND dialog = CreateDialogIndirectParamW(nullptr, AsDialogTemplate(bytes), nullptr, PlainDialogProc, 0);
  ASSERT_NE(dialog, nullptr) << GetLastError();
  RECT client;
  GetClientRect(dialog, &client);
  EXPECT_EQ(client.right, 240);
  EXPECT_EQ(client.bottom, 268);
  RECT label;
  GetWindowRect(GetDlgItem(dialog, 10), &label);
  // The expected values are the scaled units: across, 240 / 160 = 1.5, so 4 becomes 6 and 40
  // becomes 60; down, 8 × 268 / 165 ≈ 12.99, which becomes 13.
  EXPECT_EQ(label.left, 6);
  EXPECT_EQ(label.top, 13);
  EXPECT_EQ(label.right - label.left, 60);
  RECT units{0, 0, 160, 165};
  MapDialogRect(dialog, &units);
  EXPECT_EQ(units.right, 240);
  EXPECT_EQ(units.bottom, 268);
  WCHAR name[16];
  GetClassNameW(GetDlgItem(dialog, 10), name, 16);
  EXPECT_EQ(std::u16string(name), u"STATIC");
}

TEST_F(DialogTest, DamagedTemplatesAreRefused) {
  std::vector<BYTE> bytes = Popup(100, 100)
                                .Control({ControlClass::Button(), 1, u"OK", kSomewhere, BS_PUSHBUTTON})
                                .Control({ControlClass::Button(), 2, u"Cancel", kSomewhere, BS_PUSHBUTTON})
                                .Bytes();
  // Each cut length, down to one byte short, must fail to parse.
  for (size_t cut : {size_t{0}, size_t{10}, size_t{18}, size_t{30}, bytes.size() - 1}) {
    auto parsed = ParseDialogTemplate(bytes.data(), cut);
    EXPECT_FALSE(parsed.ok()) << "cut at " << cut;
  }
  auto whole = ParseDialogTemplate(bytes.data(), bytes.size());
  ASSERT_TRUE(whole.ok());
  EXPECT_EQ(whole->items.size(), 2u);
  EXPECT_EQ(whole->font_face, u"Tahoma");
  // An unknown class atom is not a control.
  std::vector<uint8_t> copy = bytes;
  // Finds each 0xFFFF marker followed by the button atom's low byte 0x80 and changes the atom to
  // 0x99, which must make the whole template fail to parse.
  for (size_t i = 0; i + 3 < copy.size(); ++i)
    if (copy[i] == 0xFF && copy[i + 1] == 0xFF && copy[i + 2] == 0x80) copy[i + 2] = 0x99;
  EXPECT_FALSE(ParseDialogTemplate(copy.data(), copy.size()).ok());
}

struct InitResult {
  // A static that the test sets before creating the dialog, because Proc cannot take it as a
  // parameter.
  static BOOL& Value() {
    static BOOL value = TRUE;
    return value;
  }
  static BOOL CALLBACK Proc(HWND, UINT message, WPARAM, LPARAM) {
    return message == WM_INITDIALOG ? Value() : FALSE;
  }
};

TEST_F(DialogTest, InitDialogResultDecidesTheFirstFocus) {
  std::vector<BYTE> bytes = Popup(100, 100, WS_POPUP | WS_VISIBLE)
                                .Label(u"Name", kSomewhere, 10)
                                .Control({ControlClass::Edit(), 11, u"text", kSomewhere, WS_TABSTOP | WS_GROUP})
                                .DefPushButton(IDOK, u"OK", kSomewhere)
                                .Bytes();
  InitResult::Value() = TRUE;
  HWND dialog = CreateDialogIndirectParamW(nullptr, AsDialogTemplate(bytes), nullptr, InitResult::Proc, 0);
  ASSERT_NE(dialog, nullptr);
  // TRUE hands the focus to the first tab stop, the edit with id 11.
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 11)) << "the first tab stop";
  DWORD start = 0, end = 0;
  SendDlgItemMessageW(dialog, 11, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  // The end is 4, the length of "text", so the whole text is selected.
  EXPECT_EQ(end, 4u) << "an edit that takes the focus this way is all selected";
  // DefPushButton makes IDOK the default, reported with DC_HASDEFID in the high word.
  EXPECT_EQ(SendMessageW(dialog, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID));
  DestroyWindow(dialog);

  InitResult::Value() = FALSE;
  std::vector<BYTE> hidden = Popup(100, 100).Control({ControlClass::Edit(), 11, u"", kSomewhere, WS_TABSTOP}).Bytes();
  dialog = CreateDialogIndirectParamW(nullptr, AsDialogTemplate(hidden), nullptr, InitResult::Proc, 0);
  ASSERT_NE(dialog, nullptr);
  // The second template, which lacks WS_VISIBLE, answers WM_INITDIALOG with FALSE.
  EXPECT_EQ(GetFocus(), nullptr) << "FALSE: the procedure sets the focus itself";
}

// Nesting: the outer dialog opens an inner one from a posted command; the inner dialog's
// end ends only its own loop; the outer then ends with its own result.
struct Nesting {
  static std::vector<std::string>& Trace() {
    static std::vector<std::string> trace;
    return trace;
  }
  static const DLGTEMPLATE*& Inner() {
    static const DLGTEMPLATE* inner = nullptr;
    return inner;
  }
  static BOOL CALLBACK Outer(HWND hwnd, UINT message, WPARAM wparam, LPARAM) {
    if (message == WM_INITDIALOG) {
      // Posting the command makes the inner dialog open from inside the outer's modal loop, after
      // WM_INITDIALOG has returned.
      PostMessageW(hwnd, WM_COMMAND, 100, 0);
      return TRUE;
    }
    if (message == WM_COMMAND && LOWORD(wparam) == 100) {
      int inner = DialogBoxIndirectParamW(nullptr, Inner(), hwnd, InnerProc, 0);
      Trace().push_back("inner returned " + std::to_string(inner));
      // Records whether the outer is enabled again once the inner loop has returned.
      Trace().push_back(IsWindowEnabled(hwnd) ? "outer enabled" : "outer disabled");
      EndDialog(hwnd, 11);
      return TRUE;
    }
    return FALSE;
  }
  static BOOL CALLBACK InnerProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM) {
    if (message == WM_INITDIALOG) {
      // The owner is the outer dialog, which should be disabled while the inner one runs.
      Trace().push_back(IsWindowEnabled(GetWindow(hwnd, GW_OWNER)) ? "owner enabled" : "owner disabled");
      PostMessageW(hwnd, WM_COMMAND, 200, 0);
      return TRUE;
    }
    if (message == WM_COMMAND && LOWORD(wparam) == 200) {
      EndDialog(hwnd, 22);
      return TRUE;
    }
    return FALSE;
  }
};

TEST_F(DialogTest, NestedModalLoopsEndEachOnItsOwnEndDialog) {
  std::vector<BYTE> outer = Popup(100, 100, WS_POPUP, u"Outer").Bytes();
  std::vector<BYTE> inner = Popup(50, 50, WS_POPUP, u"Inner").Bytes();
  Nesting::Inner() = AsDialogTemplate(inner);
  Nesting::Trace().clear();
  int result = DialogBoxIndirectParamW(nullptr, AsDialogTemplate(outer), nullptr, Nesting::Outer, 0);
  EXPECT_EQ(result, 11);
  EXPECT_EQ(Nesting::Trace(), (std::vector<std::string>{"owner disabled", "inner returned 22", "outer enabled"}));
  // Both dialogs were destroyed when their loops ended.
  EXPECT_EQ(HandleTable::Instance().LiveCount(HandleKind::Window), 1u) << "only the desktop is left";
}

struct QuitInside {
  static int& InnerResult() {
    // Starts at -5, so the test can tell whether the inner call returned and stored its result.
    static int value = -5;
    return value;
  }
  static BOOL CALLBACK Outer(HWND hwnd, UINT message, WPARAM wparam, LPARAM) {
    if (message == WM_INITDIALOG) {
      PostMessageW(hwnd, WM_COMMAND, 100, 0);
      return TRUE;
    }
    if (message == WM_COMMAND && LOWORD(wparam) == 100) {
      InnerResult() = DialogBoxIndirectParamW(nullptr, Nesting::Inner(), hwnd, Inner, 0);
      return TRUE;
    }
    return FALSE;
  }
  static BOOL CALLBACK Inner(HWND, UINT message, WPARAM, LPARAM) {
    // Posting the quit during the inner's WM_INITDIALOG ends both modal loops with 0. The WM_QUIT
    // is posted again, so it is still waiting afterwards with its 42.
    if (message == WM_INITDIALOG) PostQuitMessage(42);
    return message == WM_INITDIALOG;
  }
};

TEST_F(DialogTest, QuitEndsEveryModalLoopAndIsPostedAgain) {
  std::vector<BYTE> outer = Popup(100, 100).Bytes();
  std::vector<BYTE> inner = Popup(50, 50).Bytes();
  Nesting::Inner() = AsDialogTemplate(inner);
  int result = DialogBoxIndirectParamW(nullptr, AsDialogTemplate(outer), nullptr, QuitInside::Outer, 0);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(QuitInside::InnerResult(), 0);
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 42u);
}

// The keyboard interface, watched from the dialog procedure's WM_COMMANDs.
struct Keys {
  static std::vector<int>& Commands() {
    static std::vector<int> commands;
    return commands;
  }
  static BOOL CALLBACK Proc(HWND, UINT message, WPARAM wparam, LPARAM) {
    // Records the id of every BN_CLICKED command, which is how the test sees which button a key
    // pressed.
    if (message == WM_COMMAND && HIWORD(wparam) == BN_CLICKED) Commands().push_back(LOWORD(wparam));
    return message == WM_INITDIALOG;
  }
};

void Press(HWND dialog, UINT key, bool shift = false) {
  // All the messages are posted to the window that has the focus now, before any of them is
  // handled. Only the loop below then feeds them through IsDialogMessageW, translating and
  // dispatching what it does not take.
  if (shift) PostMessageW(GetFocus(), WM_KEYDOWN, VK_SHIFT, 0);
  PostMessageW(GetFocus(), WM_KEYDOWN, key, 0);
  PostMessageW(GetFocus(), WM_KEYUP, key, 0);
  if (shift) PostMessageW(GetFocus(), WM_KEYUP, VK_SHIFT, 0);
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    if (!IsDialogMessageW(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
}

TEST_F(DialogTest, DialogManagerKeysMoveFocusAndPressButtons) {
  std::vector<BYTE> bytes = Popup(160, 165, WS_POPUP | WS_VISIBLE)
                                .Control({ControlClass::Edit(), 11, u"", kSomewhere, WS_TABSTOP | WS_GROUP})
                                .RadioButton(20, u"A", kSomewhere, WS_TABSTOP | WS_GROUP)
                                .RadioButton(21, u"B", kSomewhere)
                                .RadioButton(22, u"C", kSomewhere)
                                .PushButton(30, u"Apply", kSomewhere, WS_GROUP)
                                .DefPushButton(IDOK, u"OK", kSomewhere)
                                .PushButton(IDCANCEL, u"Cancel", kSomewhere)
                                .Bytes();
  HWND dialog = CreateDialogIndirectParamW(nullptr, AsDialogTemplate(bytes), nullptr, Keys::Proc, 0);
  ASSERT_NE(dialog, nullptr);
  Keys::Commands().clear();
  HWND edit = GetDlgItem(dialog, 11);
  ASSERT_EQ(GetFocus(), edit);

  // The key 'X' without Shift gives the character 'x' in the edit.
  Press(dialog, 'X');
  WCHAR text[8];
  GetDlgItemTextW(dialog, 11, text, 8);
  EXPECT_EQ(std::u16string(text), u"x") << "an edit gets its characters";

  Press(dialog, VK_RETURN);
  EXPECT_EQ(Keys::Commands(), std::vector<int>{IDOK}) << "Enter presses the default button";

  // Tab leaves the edit for radio button 20, the tab stop of the radio group.
  Press(dialog, VK_TAB);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 20));
  Press(dialog, VK_DOWN);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 21)) << "arrows move inside the group";
  EXPECT_EQ(IsDlgButtonChecked(dialog, 21), static_cast<UINT>(BST_CHECKED)) << "and check an auto radio button";
  // Two more Down presses go from 21 to 22 and wrap to 20, leaving 21 unchecked.
  Press(dialog, VK_DOWN);
  Press(dialog, VK_DOWN);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 20)) << "the group wraps around";
  EXPECT_EQ(IsDlgButtonChecked(dialog, 21), static_cast<UINT>(BST_UNCHECKED));

  Press(dialog, VK_TAB);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 30));
  Keys::Commands().clear();
  // With focus on Apply, Enter presses Apply rather than the default OK.
  Press(dialog, VK_RETURN);
  EXPECT_EQ(Keys::Commands(), std::vector<int>{30}) << "a focused push button is the one Enter presses";
  Press(dialog, VK_TAB, true);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, 20)) << "Shift+Tab goes back";
  // Four Tabs go from 20 to Apply, OK, Cancel and back round to the edit.
  Press(dialog, VK_TAB);
  Press(dialog, VK_TAB);
  Press(dialog, VK_TAB);
  Press(dialog, VK_TAB);
  EXPECT_EQ(GetFocus(), edit) << "Tab wraps around";

  Keys::Commands().clear();
  Press(dialog, VK_ESCAPE);
  EXPECT_EQ(Keys::Commands(), std::vector<int>{IDCANCEL});
  // With Cancel disabled, Escape adds nothing, so the list still holds the earlier IDCANCEL alone.
  EnableWindow(GetDlgItem(dialog, IDCANCEL), FALSE);
  Press(dialog, VK_ESCAPE);
  EXPECT_EQ(Keys::Commands(), std::vector<int>{IDCANCEL}) << "a disabled Cancel is not pressed";

  Keys::Commands().clear();
  // Makes Apply the default, so Enter in the edit presses 30.
  SendMessageW(dialog, DM_SETDEFID, 30, 0);
  SetFocus(edit);
  Press(dialog, VK_RETURN);
  EXPECT_EQ(Keys::Commands(), std::vector<int>{30}) << "DM_SETDEFID moves the default";
}

TEST_F(DialogTest, WmCloseBecomesCancel) {
  std::vector<BYTE> bytes =
      Popup(100, 100).Control({ControlClass::Button(), IDCANCEL, u"Cancel", kSomewhere, BS_PUSHBUTTON}).Bytes();
  HWND dialog = CreateDialogIndirectParamW(nullptr, AsDialogTemplate(bytes), nullptr, Keys::Proc, 0);
  Keys::Commands().clear();
  // WM_CLOSE leaves the window alive, and the IDCANCEL command is checked only after pumping.
  SendMessageW(dialog, WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(dialog)) << "a dialog is not destroyed by WM_CLOSE";
  PumpWaiting();
  EXPECT_EQ(Keys::Commands(), std::vector<int>{IDCANCEL});
}

TEST_F(DialogTest, ItemHelpers) {
  std::vector<BYTE> bytes = Popup(100, 100)
                                .Control({ControlClass::Edit(), 11, u"", kSomewhere})
                                .Control({ControlClass::Button(), 20, u"A", kSomewhere, BS_RADIOBUTTON | WS_GROUP})
                                .Control({ControlClass::Button(), 21, u"B", kSomewhere, BS_RADIOBUTTON})
                                .Control({ControlClass::Button(), 22, u"C", kSomewhere, BS_RADIOBUTTON})
                                .Control({ControlClass::Button(), 30, u"Check", kSomewhere, BS_AUTOCHECKBOX})
                                .Bytes();
  HWND dialog = CreateDialogIndirectParamW(nullptr, AsDialogTemplate(bytes), nullptr, PlainDialogProc, 0);
  ASSERT_NE(dialog, nullptr);

  struct IntCase {
    const char16_t* text;
    BOOL is_signed;
    BOOL translated;
    UINT value;
  };
  // Spaces around a signed value are accepted. A minus sign is refused when unsigned. Trailing
  // letters and empty text are refused. 4294967295 is the largest unsigned value and one more is
  // refused; 2147483648 is refused as signed. Each refusal gives 0.
  const IntCase ints[] = {
      {u"42", FALSE, TRUE, 42},       {u"  -17 ", TRUE, TRUE, static_cast<UINT>(-17)},
      {u"-17", FALSE, FALSE, 0},      {u"12a", FALSE, FALSE, 0},
      {u"", FALSE, FALSE, 0},         {u"4294967295", FALSE, TRUE, 4294967295u},
      {u"4294967296", FALSE, FALSE, 0}, {u"2147483648", TRUE, FALSE, 0},
  };
  for (const IntCase& c : ints) {
    SetDlgItemTextW(dialog, 11, c.text);
    // Starts at 2, so the test sees that GetDlgItemInt wrote the flag.
    BOOL translated = 2;
    UINT value = GetDlgItemInt(dialog, 11, &translated, c.is_signed);
    // Narrows the UTF-16 case text for the failure message. The texts here are all ASCII.
    EXPECT_EQ(translated, c.translated) << std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text));
    EXPECT_EQ(value, c.value);
  }
  SetDlgItemInt(dialog, 11, static_cast<UINT>(-5), TRUE);
  WCHAR text[16];
  GetDlgItemTextW(dialog, 11, text, 16);
  EXPECT_EQ(std::u16string(text), u"-5");

  // Checks 21 and clears the others from 20 to 22, even though these are plain BS_RADIOBUTTON
  // buttons. The next call moves the check to 22.
  CheckRadioButton(dialog, 20, 22, 21);
  EXPECT_EQ(IsDlgButtonChecked(dialog, 20), 0u);
  EXPECT_EQ(IsDlgButtonChecked(dialog, 21), 1u);
  CheckRadioButton(dialog, 20, 22, 22);
  EXPECT_EQ(IsDlgButtonChecked(dialog, 21), 0u);
  EXPECT_EQ(IsDlgButtonChecked(dialog, 22), 1u);
  CheckDlgButton(dialog, 30, BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(dialog, 30), 1u);
  // No item has id 999, so the result is null with ERROR_CONTROL_ID_NOT_FOUND.
  EXPECT_EQ(GetDlgItem(dialog, 999), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CONTROL_ID_NOT_FOUND));

  // The dialog's own message result slot.
  EXPECT_EQ(SetWindowLongW(dialog, DWL_MSGRESULT, 1), 0);
  EXPECT_EQ(GetWindowLongW(dialog, DWL_MSGRESULT), 1);
  SetWindowLongW(dialog, DWL_USER, 99);
  EXPECT_EQ(GetWindowLongW(dialog, DWL_USER), 99);
}

TEST_F(DialogTest, DialogResourcesNeedTheModuleSupport) {
  // Without a module that holds the dialog the call fails cleanly.
  EXPECT_EQ(DialogBoxParamW(nullptr, MAKEINTRESOURCEW(101), nullptr, PlainDialogProc, 0), -1);
  EXPECT_NE(GetLastError(), 0u);
}

}  // namespace
}  // namespace ce::user::testing
