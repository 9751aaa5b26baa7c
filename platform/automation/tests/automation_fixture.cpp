#include "automation_fixture.h"

namespace ce::automation::testing {
namespace {

using user::testing::TemplateBuilder;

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
  TemplateBuilder builder(WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_MODALFRAME, 150, 140, u"Test dialog");
  builder.Item(0x0081, kEdit, WS_BORDER | WS_TABSTOP, u"", 6, 6, 90, 12)
      .Item(0x0080, kCheck, BS_AUTOCHECKBOX | WS_TABSTOP, u"Receipt", 6, 22, 90, 12)
      .Item(0x0080, kPress, BS_PUSHBUTTON | WS_TABSTOP, u"Press", 6, 38, 50, 14)
      .Item(0x0080, kAskButton, BS_PUSHBUTTON | WS_TABSTOP, u"Ask", 60, 38, 50, 14)
      .Item(0x0080, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, u"OK", 30, 120, 40, 14)
      .Item(0x0080, IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, u"Cancel", 80, 120, 40, 14);
  const DLGTEMPLATE* tmpl = builder.Build();
  return DialogBoxIndirectParamW(nullptr, tmpl, nullptr, TestDialogProc, 0);
}

}  // namespace ce::automation::testing
