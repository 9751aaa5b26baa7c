// The bounded wait that keeps window messages flowing.
#include "kernel/clock.h"
#include "kit/tests/busy_fixture.h"

namespace kit::testing {
namespace {

struct Counter {
  static inline int messages = 0;
  static inline int post_more = 0;
  static inline int takes_ms = 0;  // virtual time each message takes
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_APP) {
      ++messages;
      ce::TestClock::Advance(takes_ms);
      // Posts the next one from inside the wait, as a repainting bar does.
      if (post_more > 0) {
        --post_more;
        PostMessageW(hwnd, WM_APP, 0, 0);
      }
      return 0;
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
  }
};

class WaitTest : public BusyTest {
 protected:
  void SetUp() override {
    BusyTest::SetUp();
    WNDCLASSW wc{};
    wc.lpfnWndProc = Counter::Proc;
    wc.lpszClassName = u"Counter";
    RegisterClassW(&wc);
    Counter::messages = 0;
    Counter::post_more = 0;
    Counter::takes_ms = 0;
    window_ = CreateWindowExW(0, u"Counter", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  }
  bool QuitWaiting() {
    MSG msg;
    return PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE) != FALSE;
  }

  HWND window_ = nullptr;
};

TEST_F(WaitTest, WithoutHandlesMessagesAreDispatchedUntilTheTimeRunsOut) {
  PostMessageW(window_, WM_APP, 0, 0);
  DWORD start = GetTickCount();
  EXPECT_EQ(WaitWithMessages(40, nullptr, 0), kWaitTimeRanOut);
  EXPECT_EQ(Counter::messages, 1);
  EXPECT_GE(GetTickCount() - start, 40u) << "the wait lasts its time";
}

TEST_F(WaitTest, MessagesKeepFlowingUntilTheEndTime) {
  Counter::post_more = 9;
  PostMessageW(window_, WM_APP, 0, 0);
  EXPECT_EQ(WaitWithMessages(100, nullptr, 0), kWaitTimeRanOut);
  EXPECT_EQ(Counter::messages, 10) << "messages posted during the wait are dispatched too";
}

TEST_F(WaitTest, AZeroWaitDispatchesWhatIsWaiting) {
  PostMessageW(window_, WM_APP, 0, 0);
  PostMessageW(window_, WM_APP, 0, 0);
  EXPECT_EQ(WaitWithMessages(0, nullptr, 0), kWaitTimeRanOut);
  EXPECT_EQ(Counter::messages, 2);
}

// On a busy machine the clock moves on between the start of the wait and each message: what
// was waiting is dispatched all the same, and a procedure that keeps posting is cut off.
TEST_F(WaitTest, AZeroWaitDispatchesWhatIsWaitingWhileTheClockMovesOn) {
  ce::TestClock clock;
  Counter::takes_ms = 5;
  for (int i = 0; i < 3; ++i) PostMessageW(window_, WM_APP, 0, 0);
  EXPECT_EQ(WaitWithMessages(0, nullptr, 0), kWaitTimeRanOut);
  EXPECT_EQ(Counter::messages, 3);

  Counter::messages = 0;
  Counter::post_more = 1'000'000;
  PostMessageW(window_, WM_APP, 0, 0);
  EXPECT_EQ(WaitWithMessages(0, nullptr, 0), kWaitTimeRanOut);
  EXPECT_LT(Counter::messages, 1000) << "the wait ends";
  Counter::post_more = 0;
  MSG msg;
  while (PeekMessageW(&msg, window_, WM_APP, WM_APP, PM_REMOVE)) {
  }
}

TEST_F(WaitTest, ACountWithoutHandlesWaitsOnMessagesAlone) {
  PostMessageW(window_, WM_APP, 0, 0);
  EXPECT_EQ(WaitWithMessages(20, nullptr, 1), kWaitTimeRanOut);
  EXPECT_EQ(Counter::messages, 1);
}

TEST_F(WaitTest, QuitEndsTheWaitAndStaysForTheLoopsBelow) {
  PostMessageW(window_, WM_APP, 0, 0);
  PostQuitMessage(3);
  DWORD start = GetTickCount();
  EXPECT_EQ(WaitWithMessages(5000, nullptr, 0), kWaitEnded);
  EXPECT_LT(GetTickCount() - start, 5000u);
  EXPECT_EQ(Counter::messages, 1);
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(WaitTest, ASignalledHandleEndsTheWait) {
  HANDLE event = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  DWORD start = GetTickCount();
  EXPECT_EQ(WaitWithMessages(5000, &event, 1), kWaitEnded);
  EXPECT_LT(GetTickCount() - start, 5000u);
  ResetEvent(event);
  EXPECT_EQ(WaitWithMessages(30, &event, 1), kWaitTimeRanOut);
  CloseHandle(event);
}

TEST_F(WaitTest, AHandleThatIsNoObjectFailsTheWait) {
  HANDLE made_up = reinterpret_cast<HANDLE>(0x7654321);
  EXPECT_EQ(WaitWithMessages(5000, &made_up, 1), kWaitEnded);
}

// The placeholder the handheld's callers pass when they have no handle is the caller's own
// thread: never signalled, so the wait lasts its time.
TEST_F(WaitTest, ThePlaceholderHandleWaitsTheWholeTime) {
  HANDLE placeholder = reinterpret_cast<HANDLE>(0x41);
  EXPECT_EQ(WaitWithMessages(20, &placeholder, 1), kWaitTimeRanOut);
}

}  // namespace
}  // namespace kit::testing
