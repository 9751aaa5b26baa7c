// Buttons: BN_CLICKED from the stylus and keys, automatic check boxes and radio groups, plain
// check boxes that do not change by themselves, owner-drawn buttons drawn by the parent.
#include "user/tests/controls_fixture.h"

namespace ce::user::testing {
namespace {

using ButtonTest = ControlsTest;

// A tap presses and releases inside the button. It sends exactly one BN_CLICKED with the button's
// ID, lets go of the capture and leaves the focus on the button.
TEST_F(ButtonTest, TapAndSpaceClickAndTellTheParent) {
  HWND button = Make(u"BUTTON", BS_PUSHBUTTON, 100, u"OK");
  WatchParent();
  Tap(button, 5, 5);
  MessageLog::Current().Expect("tap", {Command(100, BN_CLICKED)});
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(GetFocus(), button);

  // The stylus that leaves the button before it goes up clicks nothing.
  SendMessageW(button, WM_LBUTTONDOWN, 1, MAKELONG(5, 5));
  EXPECT_TRUE(SendMessageW(button, BM_GETSTATE, 0, 0) & BST_PUSHED);
  SendMessageW(button, WM_MOUSEMOVE, 1, MAKELONG(500, 5));
  // Moving off clears the pushed state, and the release off the button sends no command.
  EXPECT_FALSE(SendMessageW(button, BM_GETSTATE, 0, 0) & BST_PUSHED);
  SendMessageW(button, WM_LBUTTONUP, 0, MAKELONG(500, 5));
  MessageLog::Current().Expect("tap dragged off", {});

  // Space down and up clicks just as a tap does.
  SendMessageW(button, WM_KEYDOWN, VK_SPACE, 0);
  SendMessageW(button, WM_KEYUP, VK_SPACE, 0);
  MessageLog::Current().Expect("space", {Command(100, BN_CLICKED)});

  // A disabled button ignores the tap and sends nothing.
  EnableWindow(button, FALSE);
  Tap(button, 5, 5);
  MessageLog::Current().Expect("disabled", {});
}

TEST_F(ButtonTest, CheckBoxesByKind) {
  struct Case {
    DWORD style;
    std::vector<UINT> after_taps;  // the check state after each of three taps
  };
  // An automatic check box toggles with each tap. A plain check box never changes by itself. An
  // automatic three-state box cycles checked, indeterminate, unchecked.
  const Case cases[] = {
      {BS_AUTOCHECKBOX, {BST_CHECKED, BST_UNCHECKED, BST_CHECKED}},
      {BS_CHECKBOX, {BST_UNCHECKED, BST_UNCHECKED, BST_UNCHECKED}},  // the parent decides
      {BS_AUTO3STATE, {BST_CHECKED, BST_INDETERMINATE, BST_UNCHECKED}},
  };
  int id = 200;
  for (const Case& c : cases) {
    // IDs are taken by pre-increment, so the boxes get 201, 202 and 203, the same id that
    // IsDlgButtonChecked then asks for.
    HWND box = Make(u"BUTTON", c.style, ++id, u"Bold");
    for (size_t i = 0; i < c.after_taps.size(); ++i) {
      Tap(box, 2, 2);
      EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), static_cast<LRESULT>(c.after_taps[i]))
          << "style " << c.style << " tap " << i;
    }
    SendMessageW(box, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_EQ(IsDlgButtonChecked(parent_, id), BST_CHECKED);
  }
  // A push button has no check state.
  HWND push = Make(u"BUTTON", BS_PUSHBUTTON, 300, u"Go");
  // A push button ignores BM_SETCHECK and stays unchecked.
  SendMessageW(push, BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_EQ(SendMessageW(push, BM_GETCHECK, 0, 0), BST_UNCHECKED);
}

TEST_F(ButtonTest, AutomaticRadioGroups) {
  // WS_GROUP starts a group. a, b and c form one group, and other starts a second one.
  HWND a = Make(u"BUTTON", BS_AUTORADIOBUTTON | WS_GROUP, 1033, u"Key 1");
  HWND b = Make(u"BUTTON", BS_AUTORADIOBUTTON, 1034, u"Key 2");
  HWND c = Make(u"BUTTON", BS_AUTORADIOBUTTON, 1035, u"Key 3");
  HWND other = Make(u"BUTTON", BS_AUTORADIOBUTTON | WS_GROUP, 1072, u"None");
  SendMessageW(other, BM_SETCHECK, BST_CHECKED, 0);
  SendMessageW(a, BM_SETCHECK, BST_CHECKED, 0);
  // BM_SETCHECK sets one button only, as data exchange relies on.
  SendMessageW(b, BM_SETCHECK, BST_CHECKED, 0);
  EXPECT_EQ(SendMessageW(a, BM_GETCHECK, 0, 0), BST_CHECKED);

  WatchParent();
  // Tapping c unchecks both a and b, though b was also set directly; other, in the second group,
  // keeps its check.
  Tap(c, 2, 2);
  MessageLog::Current().Expect("radio tap", {Command(1035, BN_CLICKED)});
  EXPECT_EQ(SendMessageW(a, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessageW(b, BM_GETCHECK, 0, 0), BST_UNCHECKED);
  EXPECT_EQ(SendMessageW(c, BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(SendMessageW(other, BM_GETCHECK, 0, 0), BST_CHECKED) << "another group stays";

  // CheckRadioButton checks 1034 and clears the others from 1033 to 1035.
  CheckRadioButton(parent_, 1033, 1035, 1034);
  EXPECT_EQ(IsDlgButtonChecked(parent_, 1034), BST_CHECKED);
  EXPECT_EQ(IsDlgButtonChecked(parent_, 1035), BST_UNCHECKED);
}

// Each WM_DRAWITEM record is copied into one static list shared by all uses, so the test clears it
// before drawing.
struct DrawItemRecorder {
  static std::vector<DRAWITEMSTRUCT>& Seen() {
    static std::vector<DRAWITEMSTRUCT> seen;
    return seen;
  }
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_DRAWITEM) {
      Seen().push_back(*reinterpret_cast<DRAWITEMSTRUCT*>(lparam));
      return TRUE;
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
  }
};

// The parent gets WM_DRAWITEM for its owner-drawn button. BM_SETSTATE with TRUE shows as
// ODS_SELECTED. WM_PRINTCLIENT passes its memory DC through to the parent, and rcItem is the 60 by
// 30 client area.
TEST_F(ButtonTest, OwnerDrawnButtonsAreDrawnByTheParent) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DrawItemRecorder::Proc;
  wc.lpszClassName = u"DrawingParent";
  ASSERT_NE(RegisterClassW(&wc), 0);
  HWND owner = CreateWindowExW(0, u"DrawingParent", nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 240, 300, nullptr, nullptr,
                               nullptr, nullptr);
  HWND button = CreateWindowExW(0, u"BUTTON", u"~~Activate/Refresh", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 10, 10, 60,
                                30, owner, reinterpret_cast<HMENU>(1059), nullptr, nullptr);
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(SendMessageW(button, WM_GETDLGCODE, 0, 0), DLGC_BUTTON);
  DrawItemRecorder::Seen().clear();
  HDC dc = CreateCompatibleDC(nullptr);
  SendMessageW(button, BM_SETSTATE, TRUE, 0);
  SendMessageW(button, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), 0);
  DeleteDC(dc);
  ASSERT_FALSE(DrawItemRecorder::Seen().empty());
  const DRAWITEMSTRUCT& item = DrawItemRecorder::Seen().back();
  EXPECT_EQ(item.CtlType, static_cast<UINT>(ODT_BUTTON));
  EXPECT_EQ(item.CtlID, 1059u);
  EXPECT_EQ(item.hwndItem, button);
  EXPECT_EQ(item.hDC, dc);
  EXPECT_TRUE(item.itemState & ODS_SELECTED);
  EXPECT_EQ(item.rcItem.right, 60);
  EXPECT_EQ(item.rcItem.bottom, 30);
}

}  // namespace
}  // namespace ce::user::testing
