// Windows: classes, creation and destruction order, the tree, longs, texts, stale handles.
#include <functional>

#include "user/tests/user_fixture.h"

namespace ce::user::testing {
namespace {

using WindowTest = UserTest;

// Returning -1 from WM_CREATE makes Create destroy the half-made window and fail.
LRESULT CALLBACK RefusingCreateProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CREATE) return -1;
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

// Class names are matched without case: registering "PLAIN" collides with "Plain", and creating
// "plain" finds it.
TEST_F(WindowTest, ClassesRegisterOnceAndGoOnlyWithoutWindows) {
  RegisterPlainClass(u"Plain", 8);
  WNDCLASSW again{};
  again.lpfnWndProc = DefWindowProcW;
  again.lpszClassName = u"PLAIN";  // names compare without case
  EXPECT_EQ(RegisterClassW(&again), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_ALREADY_EXISTS));

  HWND hwnd = CreateWindowExW(0, u"plain", u"t", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(hwnd, nullptr);
  // A class cannot be unregistered while any window of it exists.
  EXPECT_FALSE(UnregisterClassW(u"Plain", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_HAS_WINDOWS));

  // Window extra bytes: 8 of them, so index 4 is the last LONG and index 6 is out.
  EXPECT_EQ(SetWindowLongW(hwnd, 4, 0x1234), 0);
  // GetLong checks index + sizeof(LONG) against the 8 extra bytes: 4 + 4 = 8 fits, while 6 + 4 =
  // 10 does not and gives ERROR_INVALID_INDEX.
  EXPECT_EQ(GetWindowLongW(hwnd, 4), 0x1234);
  EXPECT_EQ(GetWindowLongW(hwnd, 6), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_INDEX));

  WCHAR name[32];
  // The name comes back as registered ("Plain", 5 characters), not as spelled at creation.
  EXPECT_EQ(GetClassNameW(hwnd, name, 32), 5);
  EXPECT_EQ(std::u16string(name), u"Plain");
  EXPECT_TRUE(DestroyWindow(hwnd));
  EXPECT_TRUE(UnregisterClassW(u"Plain", nullptr));
  // A second unregister finds nothing, and creation by that name then fails the same way.
  EXPECT_FALSE(UnregisterClassW(u"Plain", nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_DOES_NOT_EXIST));
  EXPECT_EQ(CreateWindowExW(0, u"Plain", nullptr, WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_CLASS_DOES_NOT_EXIST));
}

// The class procedure sees creation from WM_NCCREATE on; the recorder subclasses the
// window after, so creation is watched through a class procedure that logs.
struct CreationLog {
  // The vector is a function-local static so the class procedure, which has no state of its own,
  // can append to it. The test clears it before each creation.
  static std::vector<UINT>& Messages() {
    static std::vector<UINT> messages;
    return messages;
  }
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    Messages().push_back(message);
    // Create hands the same CREATESTRUCTW to both WM_NCCREATE and WM_CREATE, so both see the
    // creation parameter, width and title.
    if (message == WM_NCCREATE || message == WM_CREATE) {
      auto* cs = reinterpret_cast<CREATESTRUCTW*>(lparam);
      EXPECT_EQ(cs->lpCreateParams, reinterpret_cast<void*>(0x5150));
      EXPECT_EQ(cs->cx, 100);
      EXPECT_EQ(std::u16string(cs->lpszName), u"Title");
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
  }
};

TEST_F(WindowTest, CreationSendsItsMessagesInOrder) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = CreationLog::Proc;
  wc.lpszClassName = u"Logged";
  ASSERT_NE(RegisterClassW(&wc), 0);
  CreationLog::Messages().clear();
  HWND hwnd = CreateWindowExW(0, u"Logged", u"Title", WS_POPUP | WS_VISIBLE, 5, 6, 100, 50, nullptr, nullptr,
                              nullptr, reinterpret_cast<void*>(0x5150));
  ASSERT_NE(hwnd, nullptr);
  // WM_SIZE and WM_MOVE come from Create itself. The rest follow from WS_VISIBLE: ShowWindow shows
  // the window, activates it and gives it focus.
  std::vector<UINT> expected = {WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW, WM_WINDOWPOSCHANGING,
                                WM_WINDOWPOSCHANGED, WM_ACTIVATE, WM_SETFOCUS};
  EXPECT_EQ(CreationLog::Messages(), expected);
  EXPECT_EQ(GetActiveWindow(), hwnd);
  EXPECT_EQ(GetFocus(), hwnd);
  WCHAR title[16];
  EXPECT_EQ(GetWindowTextW(hwnd, title, 16), 5);
  EXPECT_EQ(std::u16string(title), u"Title");
}

TEST_F(WindowTest, CreateFailsWhenWmCreateRefusesAndLeavesNothing) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = RefusingCreateProc;
  wc.lpszClassName = u"Refusing";
  ASSERT_NE(RegisterClassW(&wc), 0);
  // A refused creation must leave no live window handle behind.
  size_t before = HandleTable::Instance().LiveCount(HandleKind::Window);
  EXPECT_EQ(CreateWindowExW(0, u"Refusing", nullptr, WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
            nullptr);
  EXPECT_EQ(HandleTable::Instance().LiveCount(HandleKind::Window), before);
  // Unregistering works only if the failed window's class count was taken back when it was freed.
  EXPECT_TRUE(UnregisterClassW(u"Refusing", nullptr)) << "the failed window still counts";
}

// DestroyWindowTree first hides the window (the two position messages) and moves the activation
// away, then the focus, then sends WM_DESTROY parent first and WM_NCDESTROY children first. kOther
// marks the child's messages.
TEST_F(WindowTest, DestructionGoesParentFirstForDestroyAndChildrenFirstForNcDestroy) {
  RegisterPlainClass(u"Plain");
  HWND top = CreateWindowExW(0, u"Plain", nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  HWND child = CreateWindowExW(0, u"Plain", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, top, nullptr, nullptr, nullptr);
  ASSERT_TRUE(top && child);
  SetFocus(child);
  auto& log = MessageLog::Current();
  log.Watch(top);
  log.Watch(child, kOther);
  ASSERT_TRUE(DestroyWindow(top));
  log.Expect("destroy top-level with a focused child",
             {{WM_WINDOWPOSCHANGING, kSent},
              {WM_WINDOWPOSCHANGED, kSent},
              {WM_ACTIVATE, kSent | kWparam, MAKELONG(WA_INACTIVE, 0)},
              {WM_KILLFOCUS, kSent | kOther},
              {WM_DESTROY, kSent},
              {WM_DESTROY, kSent | kOther},
              {WM_NCDESTROY, kSent | kOther},
              {WM_NCDESTROY, kSent}});
  EXPECT_FALSE(IsWindow(top));
  EXPECT_FALSE(IsWindow(child));
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_EQ(GetActiveWindow(), nullptr);
}

// DestroyWindowTree destroys every top-level window owned by the one being destroyed before its
// own WM_DESTROY. The owner is hidden, so no position messages come first.
TEST_F(WindowTest, OwnedWindowsAreDestroyedBeforeTheirOwner) {
  RegisterPlainClass(u"Plain");
  HWND owner = CreateWindowExW(0, u"Plain", nullptr, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  HWND owned = CreateWindowExW(0, u"Plain", nullptr, WS_POPUP, 0, 0, 10, 10, owner, nullptr, nullptr, nullptr);
  EXPECT_EQ(GetWindow(owned, GW_OWNER), owner);
  // For a WS_POPUP window GetParent gives the owner, not the desktop parent.
  EXPECT_EQ(GetParent(owned), owner) << "a popup's parent is its owner";
  auto& log = MessageLog::Current();
  log.Watch(owner);
  log.Watch(owned, kOther);
  DestroyWindow(owner);
  log.Expect("owned first", {{WM_DESTROY, kSent | kOther}, {WM_NCDESTROY, kSent | kOther},
                             {WM_DESTROY, kSent}, {WM_NCDESTROY, kSent}});
}

// Children are appended in creation order, so a is first and b is last.
TEST_F(WindowTest, TreeNavigationFollowsCreationOrder) {
  RegisterPlainClass(u"Plain");
  HWND top = CreateWindowExW(0, u"Plain", nullptr, WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  HWND a = CreateWindowExW(0, u"Plain", nullptr, WS_CHILD, 0, 0, 1, 1, top, (HMENU)1, nullptr, nullptr);
  HWND b = CreateWindowExW(0, u"Plain", nullptr, WS_CHILD, 0, 0, 1, 1, top, (HMENU)2, nullptr, nullptr);
  HWND grandchild = CreateWindowExW(0, u"Plain", nullptr, WS_CHILD, 0, 0, 1, 1, b, (HMENU)3, nullptr, nullptr);
  EXPECT_EQ(GetWindow(top, GW_CHILD), a);
  EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
  EXPECT_EQ(GetWindow(b, GW_HWNDPREV), a);
  EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), nullptr);
  EXPECT_EQ(GetWindow(a, GW_HWNDLAST), b);
  EXPECT_EQ(GetParent(grandchild), b);
  EXPECT_TRUE(IsChild(top, grandchild));
  EXPECT_FALSE(IsChild(a, grandchild));
  EXPECT_EQ(GetDlgCtrlID(b), 2);
  EXPECT_EQ(GetWindowLongW(b, GWL_ID), 2);

  std::vector<HWND> seen;
  // EnumChildWindows walks depth first, each child before its own children, which gives a, b,
  // grandchild.
  EnumChildWindows(top, [](HWND hwnd, LPARAM lparam) {
    reinterpret_cast<std::vector<HWND>*>(lparam)->push_back(hwnd);
    return TRUE;
  }, reinterpret_cast<LPARAM>(&seen));
  EXPECT_EQ(seen, (std::vector<HWND>{a, b, grandchild}));

  // SetParent returns the old parent and puts the window first among the new parent's children.
  EXPECT_EQ(SetParent(grandchild, a), b);
  EXPECT_EQ(GetParent(grandchild), a);
  // Walking up from grandchild reaches top, so the move is refused with ERROR_INVALID_PARAMETER.
  EXPECT_EQ(SetParent(top, grandchild), nullptr) << "a window cannot go below itself";
}

// The 32-bit GWL_WNDPROC value is a token that only ProcedureToken and ProcedureFromToken
// understand. The pointer form gives the real address. The hook is a captureless lambda, so it
// reaches its state through statics and converts with unary plus.
TEST_F(WindowTest, SubclassingThroughThe32BitProcedureValue) {
  RegisterPlainClass(u"Plain");
  HWND hwnd = CreateWindowExW(0, u"Plain", u"x", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  static LONG original = 0;
  static int intercepted = 0;
  intercepted = 0;
  original = GetWindowLongW(hwnd, GWL_WNDPROC);
  ASSERT_NE(original, 0);
  auto hook = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_GETTEXTLENGTH) ++intercepted;
    return CallWindowProcW(reinterpret_cast<WNDPROC>(static_cast<LONG_PTR>(original)), h, m, w, l);
  };
  LONG_PTR before = SetWindowLongPtrW(hwnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(+hook));
  EXPECT_EQ(before, reinterpret_cast<LONG_PTR>(&DefWindowProcW));
  EXPECT_EQ(GetWindowTextLengthW(hwnd), 1);
  EXPECT_EQ(intercepted, 1);
  // The 32-bit value given back restores the original.
  LONG hook_value = SetWindowLongW(hwnd, GWL_WNDPROC, original);
  EXPECT_NE(hook_value, 0);
  EXPECT_EQ(GetWindowTextLengthW(hwnd), 1);
  EXPECT_EQ(intercepted, 1);
}

// Both a destroyed handle and one never issued must fail every call with
// ERROR_INVALID_WINDOW_HANDLE.
TEST_F(WindowTest, StaleAndForeignHandlesFailWithInvalidWindowHandle) {
  RegisterPlainClass(u"Plain");
  HWND hwnd = CreateWindowExW(0, u"Plain", nullptr, WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  DestroyWindow(hwnd);
  HWND never = reinterpret_cast<HWND>(0x12345678);
  RECT rect;
  POINT point{};
  WCHAR text[4];
  struct Case {
    const char* name;
    std::function<bool(HWND)> fails;
  };
  const Case cases[] = {
      {"DestroyWindow", [](HWND h) { return !DestroyWindow(h); }},
      {"SendMessageW", [](HWND h) { return SendMessageW(h, WM_USER, 0, 0) == 0; }},
      {"PostMessageW", [](HWND h) { return !PostMessageW(h, WM_USER, 0, 0); }},
      {"SetWindowLongW", [](HWND h) { return SetWindowLongW(h, GWL_USERDATA, 1) == 0; }},
      {"GetWindowRect", [&](HWND h) { return !GetWindowRect(h, &rect); }},
      {"ClientToScreen", [&](HWND h) { return !ClientToScreen(h, &point); }},
      {"ShowWindow", [](HWND h) { return !ShowWindow(h, SW_SHOW); }},
      {"SetWindowPos", [](HWND h) { return !SetWindowPos(h, nullptr, 0, 0, 1, 1, SWP_NOZORDER); }},
      {"SetFocus", [](HWND h) { return SetFocus(h) == nullptr; }},
      {"GetWindowTextW", [&](HWND h) { return GetWindowTextW(h, text, 4) == 0; }},
      {"SetTimer", [](HWND h) { return SetTimer(h, 1, 10, nullptr) == 0; }},
      {"GetDlgItem", [](HWND h) { return GetDlgItem(h, 1) == nullptr; }},
      {"EndDialog", [](HWND h) { return !EndDialog(h, 1); }},
      {"GetWindowThreadProcessId", [](HWND h) { return GetWindowThreadProcessId(h, nullptr) == 0; }},
  };
  for (HWND bad : {hwnd, never}) {
    for (const Case& c : cases) {
      // Last error is cleared before each call so the check sees only the error that call set.
      SetLastError(0);
      EXPECT_TRUE(c.fails(bad)) << c.name;
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE)) << c.name;
    }
    EXPECT_FALSE(IsWindow(bad));
  }
  MSG msg;
  // GetMessageW with a bad window filter returns -1, not 0.
  EXPECT_EQ(GetMessageW(&msg, hwnd, 0, 0), -1);
}

TEST_F(WindowTest, StylesAndUserDataThroughWindowLongs) {
  RegisterPlainClass(u"Plain");
  HWND hwnd = CreateWindowExW(WS_EX_TOPMOST, u"Plain", nullptr, WS_POPUP | WS_BORDER, 0, 0, 20, 20, nullptr, nullptr,
                              nullptr, nullptr);
  // The style reads back exactly as given: WS_VISIBLE was not asked for, and Create adds nothing.
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE)), static_cast<DWORD>(WS_POPUP | WS_BORDER));
  EXPECT_TRUE(GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_EQ(SetWindowLongW(hwnd, GWL_USERDATA, 77), 0);
  EXPECT_EQ(GetWindowLongW(hwnd, GWL_USERDATA), 77);
  RECT client;
  GetClientRect(hwnd, &client);
  // NonClientInsets counts WS_BORDER alone as a 1-pixel edge, so a 20-pixel window keeps 20 - 2 =
  // 18.
  EXPECT_EQ(client.right, 18) << "a border takes a pixel each side";
}

TEST_F(WindowTest, SystemMetricsOfTheHandheld) {
  const std::pair<int, int> metrics[] = {{SM_CXSCREEN, 240}, {SM_CYSCREEN, 320}, {SM_CXVSCROLL, 13},
                                         {SM_CYHSCROLL, 13}, {SM_CXEDGE, 2}, {SM_CXBORDER, 1}};
  // These values are what the insets and scroll bar tests above rely on, such as the 13-pixel bar
  // width.
  for (auto [index, value] : metrics) EXPECT_EQ(GetSystemMetrics(index), value) << index;
}

}  // namespace
}  // namespace ce::user::testing
