// Message boxes as real modal dialogs: buttons per type, answers, defaults, owners.
#include "user/tests/user_fixture.h"

namespace ce::user::testing {
namespace {

using MessageBoxTest = UserTest;

// Each case scripts the answer before MessageBoxW runs, and the call must return that same answer.
// The final check expects exactly one live window, so the window of every box is gone once its
// call returns.
TEST_F(MessageBoxTest, EachTypeAnswersWithTheButtonPressed) {
  struct Case {
    UINT type;
    int answer;
  };
  const Case cases[] = {
      {MB_OK, IDOK},           {MB_OKCANCEL, IDCANCEL},   {MB_YESNO, IDYES},
      {MB_YESNO, IDNO},        {MB_YESNOCANCEL, IDCANCEL}, {MB_RETRYCANCEL, IDRETRY},
      {MB_ABORTRETRYIGNORE, IDIGNORE},
  };
  for (const Case& c : cases) {
    AnswerNextMessageBox(c.answer);
    EXPECT_EQ(MessageBoxW(nullptr, u"Text", u"Caption", c.type), c.answer) << "type " << c.type;
  }
  EXPECT_EQ(HandleTable::Instance().LiveCount(HandleKind::Window), 1u) << "every box is gone";
}

TEST_F(MessageBoxTest, RecordsWhatItShowsAndDisablesItsOwner) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = u"Owner";
  RegisterClassW(&wc);
  HWND owner = CreateWindowExW(0, u"Owner", nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 240, 320, nullptr, nullptr, nullptr, nullptr);
  // These are statics because the observer is a captureless lambda passed as a plain callback, so
  // it cannot reach locals. The values it stores are still there for the checks after MessageBoxW
  // returns.
  static MessageBoxRecord seen;
  static bool owner_enabled = true;
  static DWORD ex_style = 0;
  // The observer runs while the box is showing, so it samples the owner's enabled state and the
  // box's extended style at that moment. After the call, the test checks that the owner is enabled
  // again and active.
  SetMessageBoxObserver([](const MessageBoxRecord& record) {
    seen = record;
    owner_enabled = IsWindowEnabled(record.owner);
    ex_style = static_cast<DWORD>(GetWindowLongW(record.box, GWL_EXSTYLE));
  });
  AnswerNextMessageBox(IDOK);
  EXPECT_EQ(MessageBoxW(owner, u"Error while printing!", u"Vostrel", 0x40030), IDOK);
  EXPECT_EQ(seen.text, u"Error while printing!");
  EXPECT_EQ(seen.caption, u"Vostrel");
  EXPECT_EQ(seen.type, 0x40030u);
  EXPECT_FALSE(owner_enabled) << "the owner is disabled while the box runs";
  EXPECT_TRUE(ex_style & WS_EX_TOPMOST);
  EXPECT_TRUE(IsWindowEnabled(owner)) << "and enabled again after";
  EXPECT_EQ(GetActiveWindow(), owner);
}

// Keys reach the box through its own modal loop, as a user's would.
struct KeyAnswer {
  // A function-local static carries the key from the test to Observe, which is passed as a
  // function pointer and cannot capture it.
  static UINT& Key() {
    static UINT key = 0;
    return key;
  }
  static void Observe(const MessageBoxRecord& record) {
    HWND focus = GetFocus();
    // The keys go to the focused control when there is one, otherwise to the box itself. Both key
    // down and key up are posted, so the box's own loop sees a whole press.
    PostMessageW(focus ? focus : record.box, WM_KEYDOWN, Key(), 0);
    PostMessageW(focus ? focus : record.box, WM_KEYUP, Key(), 0);
  }
};

TEST_F(MessageBoxTest, KeysPressTheDefaultButtonOrCancel) {
  SetMessageBoxObserver(KeyAnswer::Observe);
  KeyAnswer::Key() = VK_RETURN;
  // Return presses the default button. MB_DEFBUTTON2 of Yes/No/Cancel gives IDNO and MB_DEFBUTTON3
  // gives IDCANCEL; with no default flag, the first button answers, which is OK here.
  EXPECT_EQ(MessageBoxW(nullptr, u"?", nullptr, MB_YESNOCANCEL | MB_DEFBUTTON2), IDNO);
  EXPECT_EQ(MessageBoxW(nullptr, u"?", nullptr, MB_YESNOCANCEL | MB_DEFBUTTON3), IDCANCEL);
  EXPECT_EQ(MessageBoxW(nullptr, u"?", nullptr, MB_OKCANCEL), IDOK);
  KeyAnswer::Key() = VK_ESCAPE;
  EXPECT_EQ(MessageBoxW(nullptr, u"?", nullptr, MB_OKCANCEL | MB_DEFBUTTON1), IDCANCEL);
  EXPECT_EQ(MessageBoxW(nullptr, u"!", nullptr, MB_OK), IDOK) << "OK alone takes Escape as OK";
}

TEST_F(MessageBoxTest, EscapeCannotCancelABoxWithoutCancel) {
  // A static keeps its value if the test runs again in the same process, so it is zeroed before
  // the box is shown.
  static int shown = 0;
  shown = 0;
  SetMessageBoxObserver([](const MessageBoxRecord& record) {
    ++shown;
    PostMessageW(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 0);
    // Answered by a timer later, from inside the box's loop.
    SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR id, DWORD) {
      // Killing the timer at once makes this a single answer.
      KillTimer(nullptr, id);
      // The callback runs inside the box's loop, so the active window is taken to be the box that
      // the Escape above left open.
      HWND box = GetActiveWindow();
      PostMessageW(box, WM_COMMAND, IDNO, 0);
    });
  });
  EXPECT_EQ(MessageBoxW(nullptr, u"Delete?", u"Q", MB_YESNO | MB_ICONQUESTION), IDNO);
  EXPECT_EQ(shown, 1);
}

TEST_F(MessageBoxTest, QuitEndsTheBoxAndStaysPosted) {
  // The quit posted from inside the box ends the box with 0. It is not consumed, so the caller's
  // next PeekMessageW still finds WM_QUIT.
  SetMessageBoxObserver([](const MessageBoxRecord&) { PostQuitMessage(9); });
  EXPECT_EQ(MessageBoxW(nullptr, u"x", nullptr, MB_OK), 0);
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
}

}  // namespace
}  // namespace ce::user::testing
