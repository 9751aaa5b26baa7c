/*
 * Tests the wait calls on events, the caller's own thread and process, and pipe descriptors. The
 * WaitTest fixture creates events and closes them when the test ends. The checks cover which index
 * a multiple-object wait returns and which event it consumes, the error each kind of bad request
 * fails with, how descriptors rank against objects, and TestClock, under which a time-out passes
 * at once and moves virtual time forward by exactly its length.
 */
#include "kernel/wait.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <thread>

#include "ce/process.h"
#include "ce/sync.h"
#include "ce/system.h"
#include "kernel/clock.h"
#include "sync_test_support.h"

namespace ce {
namespace {

using ::ce::testing::DeviceTest;

class WaitTest : public DeviceTest {
 protected:
  // Every handle is recorded so the destructor can close it even when an expectation fails midway.
  HANDLE Event(BOOL manual, BOOL initial) {
    HANDLE event = CreateEventW(nullptr, manual, initial, nullptr);
    EXPECT_NE(event, nullptr);
    made_.push_back(event);
    return event;
  }
  ~WaitTest() override {
    for (HANDLE event : made_) CloseHandle(event);
  }

 private:
  std::vector<HANDLE> made_;
};

TEST_F(WaitTest, WaitForMultipleObjectsTakesOnlyTheLowestSignalledIndex) {
  for (BOOL manual : {FALSE, TRUE}) {
    // Index 0 is unsignalled, and 1 and 2 are signalled.
    HANDLE events[] = {Event(manual, FALSE), Event(manual, TRUE), Event(manual, TRUE)};
    EXPECT_EQ(WaitForMultipleObjects(3, events, FALSE, 0), static_cast<DWORD>(WAIT_OBJECT_0 + 1));
    // Only the returned index is consumed: an auto-reset events[1] is reset, while a manual-reset
    // one stays signalled.
    EXPECT_EQ(WaitForSingleObject(events[1], 0), manual ? static_cast<DWORD>(WAIT_OBJECT_0) : WAIT_TIMEOUT);
    EXPECT_EQ(WaitForSingleObject(events[2], 0), static_cast<DWORD>(WAIT_OBJECT_0)) << "left alone";
    EXPECT_EQ(WaitForSingleObject(events[0], 0), static_cast<DWORD>(WAIT_TIMEOUT));
  }
}

TEST_F(WaitTest, AnEventSetByAnotherThreadEndsAnInfiniteWait) {
  HANDLE events[] = {Event(FALSE, FALSE), Event(FALSE, FALSE)};
  std::thread setter([&] { SetEvent(events[1]); });
  // The setter may run before or during the wait; either way index 1 is returned.
  EXPECT_EQ(WaitForMultipleObjects(2, events, FALSE, INFINITE), static_cast<DWORD>(WAIT_OBJECT_0 + 1));
  setter.join();
}

TEST_F(WaitTest, BadRequestsFailWithTheirErrors) {
  HANDLE good = Event(TRUE, TRUE);
  // The handle is closed at once, so it names nothing by the time it is waited on.
  HANDLE stale = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  CloseHandle(stale);
  // One valid handle repeated MAXIMUM_WAIT_OBJECTS + 1 times, just past the limit.
  HANDLE many[MAXIMUM_WAIT_OBJECTS + 1];
  for (HANDLE& handle : many) handle = good;
  struct Case {
    const char* what;
    DWORD count;
    const HANDLE* handles;
    BOOL wait_all;
    DWORD error;
  };
  HANDLE with_stale[] = {good, stale};
  const Case cases[] = {
      {"wait all is not offered", 1, &good, TRUE, ERROR_INVALID_PARAMETER},
      {"no handles", 0, &good, FALSE, ERROR_INVALID_PARAMETER},
      {"null array", 1, nullptr, FALSE, ERROR_INVALID_PARAMETER},
      {"too many", MAXIMUM_WAIT_OBJECTS + 1, many, FALSE, ERROR_INVALID_PARAMETER},
      {"a stale handle even after a signalled one", 2, with_stale, FALSE, ERROR_INVALID_HANDLE},
  };
  for (const Case& c : cases) {
    SetLastError(0);
    EXPECT_EQ(WaitForMultipleObjects(c.count, c.handles, c.wait_all, 0), WAIT_FAILED) << c.what;
    EXPECT_EQ(GetLastError(), c.error) << c.what;
  }
  // Exactly MAXIMUM_WAIT_OBJECTS entries are accepted, duplicates included.
  EXPECT_EQ(WaitForMultipleObjects(MAXIMUM_WAIT_OBJECTS, many, FALSE, 0), static_cast<DWORD>(WAIT_OBJECT_0));
}

// A wait the system refuses (here more descriptors than the process may have open) fails
// with the reason instead of passing for a time-out.
TEST_F(WaitTest, AWaitTheSystemRefusesFailsInsteadOfTimingOut) {
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  // 64 entries, all the same read end, against a descriptor limit lowered to 16.
  std::vector<WaitFd> fds(64, WaitFd{pipe_fds[0]});
  rlimit before{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &before), 0);
  rlimit low = before;
  low.rlim_cur = 16;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  Result<WaitOutcome> outcome = WaitForAny({}, 50, fds);
  // The limit is restored before any assertion, so a failure cannot leave the process starved of
  // descriptors.
  setrlimit(RLIMIT_NOFILE, &before);
  // The message is only built when the outcome is ok, so outcome-> is valid at that point.
  ASSERT_FALSE(outcome.ok()) << "reported as kind " << static_cast<int>(outcome->kind);
  EXPECT_EQ(outcome.error().code, static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  close(pipe_fds[0]);
  close(pipe_fds[1]);
}

TEST_F(WaitTest, ADescriptorEndsAWaitButObjectsComeFirst) {
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  HANDLE event = Event(FALSE, FALSE);
  WaitFd readable{pipe_fds[0]};
  HANDLE handles[] = {event};

  // The byte is never read, so the pipe is still readable during the second wait.
  ASSERT_EQ(write(pipe_fds[1], "m", 1), 1);
  Result<WaitOutcome> outcome = WaitForHandles(handles, INFINITE, std::span(&readable, 1));
  ASSERT_TRUE(outcome.ok());
  EXPECT_EQ(outcome->kind, WaitOutcome::Kind::Fd);
  EXPECT_EQ(outcome->index, 0u);

  SetEvent(event);
  outcome = WaitForHandles(handles, INFINITE, std::span(&readable, 1));
  // Once the event is signalled, it is reported in preference to the still-readable descriptor.
  EXPECT_EQ(outcome->kind, WaitOutcome::Kind::Object);
  close(pipe_fds[0]);
  close(pipe_fds[1]);
}

TEST_F(WaitTest, TheCallersOwnThreadAndProcessNeverSignal) {
  TestClock clock;
  HANDLE own[] = {GetCurrentThread(), GetCurrentProcess()};
  // Neither handle ever signals, so the full 1500 ms time-out passes.
  EXPECT_EQ(WaitForMultipleObjects(2, own, FALSE, 1500), static_cast<DWORD>(WAIT_TIMEOUT));
  // The clock starts at tick 0 here, and the time-out moves it forward by exactly 1500.
  EXPECT_EQ(GetTickCount(), 1500u);
}

TEST_F(WaitTest, UnderTheTestClockATimeOutPassesAtOnceAndExactly) {
  TestClock clock({.tick_count = 1000});
  HANDLE idle = Event(TRUE, FALSE);
  HANDLE ready = Event(FALSE, TRUE);

  // 1000 + 30'000 gives 31'000.
  EXPECT_EQ(WaitForSingleObject(idle, 30'000), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_EQ(GetTickCount(), 31'000u);
  EXPECT_EQ(WaitForSingleObject(ready, 30'000), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_EQ(GetTickCount(), 31'000u) << "a satisfied wait takes no time";
  EXPECT_EQ(WaitForSingleObject(idle, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_EQ(GetTickCount(), 31'000u);
  Sleep(250);
  EXPECT_EQ(GetTickCount(), 31'250u);
}

TEST(TestClock, TicksWrapAndTheCalendarFollowsVirtualTime) {
  {
    TestClock clock({.tick_count = 0xFFFFFF00u});
    EXPECT_EQ(GetTickCount(), 0xFFFFFF00u);
    // 0xFFFFFF00 + 0x200 is 0x1'0000'0100, which wraps to 0x100 in 32 bits.
    Sleep(0x200);
    EXPECT_EQ(GetTickCount(), 0x100u);
    SYSTEMTIME now;
    GetSystemTime(&now);
    // The calendar reads 2001-01-01 plus the 0x200 = 512 ms of virtual time that has passed.
    EXPECT_EQ(now.wYear, 2001);
    EXPECT_EQ(now.wMonth, 1);
    EXPECT_EQ(now.wDay, 1);
    EXPECT_EQ(now.wSecond, 0);
    EXPECT_EQ(now.wMilliseconds, 512);
  }
  // Leaving the scope turns the test clock off, and real time returns.
  EXPECT_FALSE(TestClock::Enabled());
  SYSTEMTIME real;
  GetSystemTime(&real);
  EXPECT_GT(real.wYear, 2020);
}

}  // namespace
}  // namespace ce
