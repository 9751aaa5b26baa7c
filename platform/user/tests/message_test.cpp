// Queues: posting and peeking with filters, the quit message, timers, waits, registered
// messages, character translation.
#include <thread>

#include "ce/files.h"
#include "ce/process.h"
#include "user/tests/user_fixture.h"

namespace ce::user::testing {
namespace {

using MessageTest = UserTest;

// The result of RegisterClassW is not checked, so a second call in the same test goes straight on
// to create another window.
HWND MakeWindow() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = u"Queue";
  RegisterClassW(&wc);
  return CreateWindowExW(0, u"Queue", nullptr, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

TEST_F(MessageTest, PeekFiltersByWindowAndRange) {
  HWND a = MakeWindow();
  HWND b = CreateWindowExW(0, u"Queue", nullptr, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  HWND child = CreateWindowExW(0, u"Queue", nullptr, WS_CHILD, 0, 0, 1, 1, a, nullptr, nullptr, nullptr);
  // Messages from creating the windows are pumped away first, so each case sees only the four
  // messages posted in its round.
  PumpWaiting();
  struct Case {
    const char* name;
    HWND filter;
    UINT min, max;
    HWND want_hwnd;
    UINT want_message;
  };
  // Each round posts WM_USER+1 to a, WM_USER+2 to b, WM_USER+3 to the child and WM_APP to the
  // thread with no window. The filter -1 takes only windowless messages. With min WM_USER+3 and
  // max WM_USER+1, the oldest message, a's WM_USER+1, still passes.
  const Case cases[] = {
      {"any", nullptr, 0, 0, a, WM_USER + 1},
      {"window b", b, 0, 0, b, WM_USER + 2},
      {"window a takes its child's", a, WM_USER + 3, WM_USER + 3, child, WM_USER + 3},
      {"thread messages only", reinterpret_cast<HWND>(-1), 0, 0, nullptr, WM_APP},
      {"range", nullptr, WM_USER + 2, WM_USER + 3, b, WM_USER + 2},
      {"inverted range leaves the middle out", nullptr, WM_USER + 3, WM_USER + 1, a, WM_USER + 1},
  };
  for (const Case& c : cases) {
    PostMessageW(a, WM_USER + 1, 0, 0);
    PostMessageW(b, WM_USER + 2, 0, 0);
    PostMessageW(child, WM_USER + 3, 0, 0);
    PostThreadMessageW(MessageQueue::Instance().ThreadId(), WM_APP, 0, 0);
    MSG msg;
    // A peek without removal and then a peek with removal must give the same message. A third
    // peek, aimed at exactly that window and message, then finds nothing, so only one copy was
    // queued and it is gone.
    ASSERT_TRUE(PeekMessageW(&msg, c.filter, c.min, c.max, PM_NOREMOVE | PM_NOYIELD)) << c.name;
    EXPECT_EQ(msg.hwnd, c.want_hwnd) << c.name;
    EXPECT_EQ(msg.message, c.want_message) << c.name;
    MSG again;
    ASSERT_TRUE(PeekMessageW(&again, c.filter, c.min, c.max, PM_REMOVE)) << c.name;
    EXPECT_EQ(again.message, msg.message) << c.name << ": PM_NOREMOVE left it";
    EXPECT_FALSE(PeekMessageW(&again, c.want_hwnd ? c.want_hwnd : reinterpret_cast<HWND>(-1), c.want_message,
                              c.want_message, PM_REMOVE))
        << c.name << ": PM_REMOVE took it";
    // The queue is emptied so that the next case starts from the same four messages.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
}

TEST_F(MessageTest, QuitComesAfterEveryPostedMessageAndPassesAnyFilter) {
  HWND hwnd = MakeWindow();
  PumpWaiting();
  PostQuitMessage(3);
  PostMessageW(hwnd, WM_USER, 1, 0);
  PostMessageW(hwnd, WM_USER, 2, 0);
  MSG msg;
  // The quit was posted before the two WM_USER messages and is outside the filter, yet a peek
  // still shows it. GetMessageW then returns both messages first, and only then FALSE with the
  // exit code 3.
  ASSERT_TRUE(PeekMessageW(&msg, hwnd, WM_USER + 5, WM_USER + 9, PM_NOREMOVE));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT)) << "a filter never holds the quit back";
  EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), TRUE);
  EXPECT_EQ(msg.wParam, 1u);
  EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), TRUE);
  EXPECT_EQ(msg.wParam, 2u);
  EXPECT_EQ(GetMessageW(&msg, nullptr, 0, 0), FALSE);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(msg.wParam, 3u);
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(MessageTest, TimersComeAsWmTimerAndStopWhenKilled) {
  HWND hwnd = MakeWindow();
  PumpWaiting();
  // When a window is given, SetTimer returns the id it was asked for, here 7.
  EXPECT_EQ(SetTimer(hwnd, 7, 10, nullptr), 7u);
  MSG msg;
  EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE)) << "not due yet";
  ASSERT_EQ(GetMessageW(&msg, nullptr, 0, 0), TRUE);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
  EXPECT_EQ(msg.hwnd, hwnd);
  EXPECT_EQ(msg.wParam, 7u);
  EXPECT_TRUE(KillTimer(hwnd, 7));
  EXPECT_FALSE(KillTimer(hwnd, 7));
  // After KillTimer, a 30 ms wait sees no input, so no further WM_TIMER was queued.
  EXPECT_EQ(MsgWaitForMultipleObjectsEx(0, nullptr, 30, QS_ALLINPUT, 0), static_cast<DWORD>(WAIT_TIMEOUT));

  static int calls = 0;
  calls = 0;
  // With no window, SetTimer picks a nonzero id itself. Dispatching the WM_TIMER runs the
  // callback, which counts through a static because the lambda cannot capture.
  UINT_PTR id = SetTimer(nullptr, 0, 10, [](HWND, UINT, UINT_PTR, DWORD) { ++calls; });
  ASSERT_NE(id, 0u);
  ASSERT_EQ(GetMessageW(&msg, nullptr, 0, 0), TRUE);
  DispatchMessageW(&msg);
  EXPECT_EQ(calls, 1);
  KillTimer(nullptr, id);
  // A posted WM_TIMER whose procedure no timer holds calls nothing.
  MSG forged{hwnd, WM_TIMER, 99, 0x1234, 0, {}};
  EXPECT_EQ(DispatchMessageW(&forged), 0);
}

TEST_F(MessageTest, WaitEndsOnMessagesFromAnyThreadAndTimesOut) {
  MakeWindow();
  PumpWaiting();
  // A zero timeout on an empty queue answers at once.
  EXPECT_EQ(MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_ALLINPUT, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  DWORD ui = MessageQueue::Instance().ThreadId();
  std::thread poster([ui] { PostThreadMessageW(ui, WM_APP, 0, 0); });
  // A message posted from another thread ends a wait on this thread's queue. The message stays
  // queued, which the QS_KEY wait below relies on.
  EXPECT_EQ(MsgWaitForMultipleObjectsEx(0, nullptr, 5000, QS_ALLINPUT, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  poster.join();
  // A posted message does not end a wait for keys only.
  EXPECT_EQ(MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_KEY, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  HANDLE bogus = reinterpret_cast<HANDLE>(0x7654321);
  // A handle that names no object fails the whole wait instead of being skipped.
  EXPECT_EQ(MsgWaitForMultipleObjectsEx(1, &bogus, 0, QS_ALLINPUT, 0), static_cast<DWORD>(WAIT_FAILED));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(MessageTest, WaitEndsOnKernelObjectsLowestIndexFirst) {
  MakeWindow();
  PumpWaiting();
  HANDLE events[2] = {CreateEventW(nullptr, FALSE, FALSE, nullptr), CreateEventW(nullptr, TRUE, FALSE, nullptr)};
  // The caller's own thread is never signalled: the wait lasts its time.
  HANDLE own_thread = GetCurrentThread();
  EXPECT_EQ(MsgWaitForMultipleObjectsEx(1, &own_thread, 20, QS_ALLINPUT, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_EQ(MsgWaitForMultipleObjectsEx(2, events, 0, QS_ALLINPUT, 0), static_cast<DWORD>(WAIT_TIMEOUT));

  SetEvent(events[1]);
  SetEvent(events[0]);
  // Both events are set, and the lowest index wins, giving WAIT_OBJECT_0. Taking it resets the
  // auto-reset event, so the next wait reports index 1.
  EXPECT_EQ(MsgWaitForMultipleObjectsEx(2, events, 0, QS_ALLINPUT, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  // The auto-reset event was taken, the manual-reset one stays set.
  EXPECT_EQ(MsgWaitForMultipleObjectsEx(2, events, 0, QS_ALLINPUT, 0), static_cast<DWORD>(WAIT_OBJECT_0 + 1));
  ResetEvent(events[1]);

  std::thread setter([&] { SetEvent(events[0]); });
  // The other thread sets event 0 while this wait is blocked, and the wait ends on it.
  EXPECT_EQ(MsgWaitForMultipleObjectsEx(2, events, 5000, QS_ALLINPUT, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  setter.join();

  // Input with no object signalled answers with the count.
  PostThreadMessageW(MessageQueue::Instance().ThreadId(), WM_APP, 0, 0);
  // With two handles, input is reported as WAIT_OBJECT_0 + 2, one past the last handle.
  EXPECT_EQ(MsgWaitForMultipleObjectsEx(2, events, 5000, QS_ALLINPUT, 0), static_cast<DWORD>(WAIT_OBJECT_0 + 2));
  for (HANDLE event : events) CloseHandle(event);
}

TEST_F(MessageTest, SendFromAnotherThreadRunsOnTheWindowsThread) {
  HWND hwnd = MakeWindow();
  SetWindowTextW(hwnd, u"abc");
  LRESULT length = -1;
  // The sender blocks until this thread handles its message. This loop waits up to 50 ms at a time
  // and pumps until the sender has stored its result; -1 marks "no result yet".
  std::thread sender([&] { length = SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0); });
  while (length == -1) MsgWaitForMultipleObjectsEx(0, nullptr, 50, QS_ALLINPUT, 0), PumpWaiting();
  sender.join();
  EXPECT_EQ(length, 3);
}

TEST_F(MessageTest, TranslateMessageMakesCharactersBeforeLaterInput) {
  HWND hwnd = MakeWindow();
  PumpWaiting();
  // TranslateMessage turns the down press of 'A' into WM_CHAR 'a', and that character is taken
  // before the WM_KEYUP that was already queued.
  PostMessageW(hwnd, WM_KEYDOWN, 'A', 0);
  PostMessageW(hwnd, WM_KEYUP, 'A', 0);
  MSG msg;
  ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
  EXPECT_TRUE(TranslateMessage(&msg));
  ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_CHAR));
  EXPECT_EQ(msg.wParam, static_cast<WPARAM>(u'a'));
  ASSERT_TRUE(GetMessageW(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_KEYUP));
}

TEST_F(MessageTest, RegisteredMessagesAreStableAndCaseBlind) {
  UINT leave = RegisterWindowMessageW(u"PrinterLeaveNow");
  // Registered numbers lie between 0xC000 and 0xFFFF. The same name in different case gives the
  // same number, and the empty name gives 0.
  EXPECT_GE(leave, 0xC000u);
  EXPECT_LE(leave, 0xFFFFu);
  EXPECT_EQ(RegisterWindowMessageW(u"printerleavenow"), leave);
  UINT other = RegisterWindowMessageW(u"TaskbarCreated");
  EXPECT_NE(other, leave);
  EXPECT_EQ(RegisterWindowMessageW(u""), 0u);
  // Another process would read the same table: forget this process's cache and ask again.
  ResetProcessState();
  EXPECT_EQ(RegisterWindowMessageW(u"TaskbarCreated"), other);
}

TEST_F(MessageTest, BroadcastReachesEveryTopLevelWindowOfTheProcess) {
  HWND a = MakeWindow();
  HWND b = CreateWindowExW(0, u"Queue", nullptr, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  CreateWindowExW(0, u"Queue", nullptr, WS_CHILD, 0, 0, 1, 1, a, nullptr, nullptr, nullptr);
  PumpWaiting();
  UINT message = RegisterWindowMessageW(u"Ping");
  // Window a is logged with role 0 and b as kOther. The child is not watched, and the expected
  // rows put b's copy before a's.
  auto& log = MessageLog::Current();
  log.Watch(a);
  log.Watch(b, kOther);
  PostMessageW(HWND_BROADCAST, message, 5, 6);
  PumpWaiting();
  log.Expect("broadcast", {{message, kPosted | kOther | kWparam | kLparam, 5, 6},
                           {message, kPosted | kWparam | kLparam, 5, 6}});
}

}  // namespace
}  // namespace ce::user::testing
