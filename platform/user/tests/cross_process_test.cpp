// Messages between processes of one device: a registered message broadcast to a second
// process (this test binary started again with a flag), its answer through a window found
// by FindWindowW, and WM_CLOSE posted to a window of the other process.
#include "testing/child_test.h"
#include "user/message_queue.h"
#include "user/tests/user_fixture.h"

namespace ce::user::testing {
namespace {

// Checks posted messages between two processes. The test registers TestPing and TestPong and
// creates a hidden "ParentWindow", then starts this binary again through ChildTest with
// kChildRole. Only CrossProcessChild runs in that copy. The child creates "ChildWindow" titled
// "Child" and answers each ping by posting TestPong to "ParentWindow" with wparam increased by
// one. A posted WM_CLOSE destroys its window, and WM_DESTROY posts the quit that ends it. Both
// processes register the same names and so agree on the message numbers. Each side waits in
// PumpUntil, which dispatches while polling its condition. kChildRole must match on both sides:
// ChildTest passes it, and the child test skips on any other role.
constexpr const char* kChildRole = "ping-answerer";

// Pumps messages until the condition holds or many seconds passed (a safety net only).
template <class Condition>
bool PumpUntil(Condition done) {
  // Gives up 20000 TickCount units from now. The condition is tested before every wait, so a
  // condition that already holds returns at once.
  uint64_t give_up = TickCount() + 20000;
  while (!done()) {
    if (TickCount() > give_up) return false;
    // Sleeps up to 20 units or until any input arrives, so the loop does not spin, then dispatches
    // whatever is waiting.
    MsgWaitForMultipleObjectsEx(0, nullptr, 20, QS_ALLINPUT, 0);
    PumpWaiting();
  }
  return true;
}

struct Parent {
  // Static members, because the window procedure is a plain function pointer and can only report
  // to the test through shared state.
  static inline UINT pong = 0;
  static inline WPARAM got_w = 0;
  static inline LPARAM got_l = 0;
  static inline bool answered = false;
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    // The "&& pong" test keeps an unregistered pong of 0 from matching message 0.
    if (message == pong && pong) {
      answered = true;
      got_w = wparam;
      got_l = lparam;
      return 0;
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
  }
};

using CrossProcessTest = UserTest;

TEST_F(CrossProcessTest, BroadcastAnswerAndCloseReachASecondProcess) {
  UINT ping = RegisterWindowMessageW(u"TestPing");
  Parent::pong = RegisterWindowMessageW(u"TestPong");
  // Static state outlives a test, so it is reset before each run.
  Parent::answered = false;
  WNDCLASSW wc{};
  wc.lpfnWndProc = Parent::Proc;
  wc.lpszClassName = u"ParentWindow";
  ASSERT_NE(RegisterClassW(&wc), 0);
  ASSERT_NE(CreateWindowExW(0, u"ParentWindow", u"Parent", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
            nullptr);

  ce::testing::ChildTest child("CrossProcessChild.AnswersPingAndEndsOnWmClose", kChildRole);
  ASSERT_TRUE(child.Started());

  HWND remote = nullptr;
  // Polls until the child has created its window, keeping the handle in remote.
  bool found = PumpUntil([&] { return (remote = FindWindowW(u"ChildWindow", nullptr)) != nullptr; });
  EXPECT_TRUE(found) << "the second process never showed its window";
  if (found) {
    DWORD pid = 0;
    EXPECT_NE(GetWindowThreadProcessId(remote, &pid), 0u);
    // The window must belong to the started process.
    EXPECT_EQ(pid, static_cast<DWORD>(child.Pid()));
    WCHAR title[16];
    EXPECT_EQ(GetWindowTextW(remote, title, 16), 5);
    EXPECT_EQ(std::u16string(title), u"Child");
    // Looking up the title "child" in lower case still finds the window titled "Child".
    EXPECT_EQ(FindWindowW(nullptr, u"child"), remote) << "titles compare without case";

    // The child should answer with 41 + 1 = 42 and pass 7 through unchanged.
    EXPECT_TRUE(PostMessageW(HWND_BROADCAST, ping, 41, 7));
    EXPECT_TRUE(PumpUntil([] { return Parent::answered; }));
    EXPECT_EQ(Parent::got_w, 42u);
    EXPECT_EQ(Parent::got_l, 7);

    // Posting WM_SETTEXT to another process's window is refused with ERROR_ACCESS_DENIED.
    EXPECT_FALSE(PostMessageW(remote, WM_SETTEXT, 0, 0)) << "pointers never cross processes";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    // The window's default handling destroys it, and its WM_DESTROY posts the quit that ends the
    // child's pump.
    EXPECT_TRUE(PostMessageW(remote, WM_CLOSE, 0, 0));
  }
  EXPECT_TRUE(PumpUntil([&] { return !child.Running(); }));
  EXPECT_TRUE(child.EndedWell());
  // remote stays null when the window was never found.
  if (remote) {
    EXPECT_FALSE(IsWindow(remote)) << "a window of an ended process is gone";
  }
}

// The second process: runs only when started by the test above.
struct Child {
  static inline UINT ping = 0;
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == ping && ping) {
      HWND parent = FindWindowW(u"ParentWindow", nullptr);
      // Registering "TestPong" again yields the number the parent registered.
      PostMessageW(parent, RegisterWindowMessageW(u"TestPong"), wparam + 1, lparam);
      return 0;
    }
    if (message == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcW(hwnd, message, wparam, lparam);
  }
};

TEST(CrossProcessChild, AnswersPingAndEndsOnWmClose) {
  if (ce::testing::ChildRole() != kChildRole) GTEST_SKIP() << "runs as the second process of another test";
  Child::ping = RegisterWindowMessageW(u"TestPing");
  WNDCLASSW wc{};
  wc.lpfnWndProc = Child::Proc;
  wc.lpszClassName = u"ChildWindow";
  ASSERT_NE(RegisterClassW(&wc), 0);
  ASSERT_NE(CreateWindowExW(0, u"ChildWindow", u"Child", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr),
            nullptr);
  // Checks for a waiting WM_QUIT without taking it off the queue.
  bool quit = PumpUntil([] {
    MSG msg;
    return PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) && msg.message == WM_QUIT;
  });
  EXPECT_TRUE(quit);
  ResetProcessState();
}

}  // namespace
}  // namespace ce::user::testing
