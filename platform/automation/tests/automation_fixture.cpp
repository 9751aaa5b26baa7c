#include "automation_fixture.h"

namespace ce::automation::testing {
namespace {


struct Items {
  std::vector<std::u16string> items;
  int selected = -1;
};

std::map<HWND, Items>& ItemsOf() {
  static std::map<HWND, Items> items;
  return items;
}

LRESULT CALLBACK ItemControlProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  Items& items = ItemsOf()[hwnd];
  switch (message) {
    case 0x0143:  // CB_ADDSTRING
    case 0x0180:  // LB_ADDSTRING
      items.items.push_back(reinterpret_cast<LPCWSTR>(lparam));
      return static_cast<LRESULT>(items.items.size() - 1);
    case CB_GETCOUNT:
    case LB_GETCOUNT:
      return static_cast<LRESULT>(items.items.size());
    case CB_GETCURSEL:
    case LB_GETCURSEL:
      return items.selected;
    case CB_SETCURSEL:
    case LB_SETCURSEL:
      if (static_cast<int>(wparam) < 0 || wparam >= items.items.size()) return CB_ERR;
      items.selected = static_cast<int>(wparam);
      return items.selected;
    case CB_FINDSTRINGEXACT:
    case LB_FINDSTRINGEXACT:
      for (size_t i = 0; i < items.items.size(); ++i)
        if (items.items[i] == reinterpret_cast<LPCWSTR>(lparam)) return static_cast<LRESULT>(i);
      return CB_ERR;
    case WM_GETTEXTLENGTH:
      return items.selected < 0 ? 0 : static_cast<LRESULT>(items.items[static_cast<size_t>(items.selected)].size());
    case WM_GETTEXT: {
      std::u16string text = items.selected < 0 ? u"" : items.items[static_cast<size_t>(items.selected)];
      auto* out = reinterpret_cast<WCHAR*>(lparam);
      size_t n = std::min(text.size(), wparam ? static_cast<size_t>(wparam) - 1 : 0);
      if (wparam) {
        text.copy(out, n);
        out[n] = 0;
      }
      return static_cast<LRESULT>(n);
    }
    default:
      return DefWindowProcW(hwnd, message, wparam, lparam);
  }
}

BOOL CALLBACK TestDialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM) {
  DialogLog& log = AutomationTest::Log();
  switch (message) {
    case WM_INITDIALOG:
      // The item controls are of the test's own classes, which templates cannot name here.
      CreateWindowExW(0, u"TestComboBox", nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 90, 100, 20, dialog,
                      reinterpret_cast<HMENU>(static_cast<intptr_t>(kCombo)), nullptr, nullptr);
      CreateWindowExW(0, u"TestListBox", nullptr, WS_CHILD | WS_VISIBLE | WS_TABSTOP | LBS_NOTIFY, 10, 115, 100, 40,
                      dialog, reinterpret_cast<HMENU>(static_cast<intptr_t>(kList)), nullptr, nullptr);
      for (const char16_t* item : {u"Item one", u"Item two", u"Item three"}) {
        SendDlgItemMessageW(dialog, kCombo, 0x0143, 0, reinterpret_cast<LPARAM>(item));
        SendDlgItemMessageW(dialog, kList, 0x0180, 0, reinterpret_cast<LPARAM>(item));
      }
      return TRUE;
    case WM_COMMAND: {
      int id = LOWORD(wparam);
      log.commands.emplace_back(id, HIWORD(wparam));
      if (id == kAskButton && HIWORD(wparam) == BN_CLICKED)
        log.box_answer = MessageBoxW(dialog, u"Print the receipt?", u"Test dialog", MB_YESNO);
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

DialogLog& AutomationTest::Log() {
  static DialogLog log;
  return log;
}

void AutomationTest::SetUp() {
  user::ResetProcessState();
  user::ForgetMessageBoxAnswers();
  Log() = DialogLog{};
  ItemsOf().clear();
  RegisterItemControls();
}

void AutomationTest::TearDown() {
  user::ResetProcessState();
  user::ForgetMessageBoxAnswers();
  ItemsOf().clear();
}

void AutomationTest::RegisterItemControls() {
  for (const char16_t* name : {u"TestComboBox", u"TestListBox"}) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = ItemControlProc;
    wc.lpszClassName = name;
    RegisterClassW(&wc);
  }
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
  return DialogBoxIndirectParamW(nullptr, rc::AsDialogTemplate(bytes), nullptr, TestDialogProc, 0);
}

}  // namespace ce::automation::testing
