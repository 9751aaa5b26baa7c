/*
 * Tests thread priorities on two scales: the coarse THREAD_PRIORITY_* levels and a 0–255 scale on
 * which a smaller number is a higher level. A level is recorded for each thread, and when it is
 * lowered it also shows as the host thread's nice value. Bad levels and non-thread handles fail
 * with specific last errors. A thread of a started program also takes a level.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "ce/process.h"
#include "sync_test_support.h"

namespace ce {
namespace {

using ::ce::testing::ProgramTest;

// getpriority may return -1 as a real nice value, so errno is cleared first.
int OwnNice() {
  errno = 0;
  // The thread ID rather than the process ID is passed, so that on Linux only the calling thread's
  // nice value is read.
  return getpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)));
}

TEST(ThreadPriority, LevelsAreRecordedPerThreadOnBothScales) {
  // The test runs in a fresh thread, so the main test thread's level is never changed.
  std::thread([] {
    HANDLE self = GetCurrentThread();
    EXPECT_EQ(GetThreadPriority(self), THREAD_PRIORITY_NORMAL);
    EXPECT_EQ(CeGetThreadPriority(self), 251);
    const int nice_before = OwnNice();

    ASSERT_TRUE(SetThreadPriority(self, THREAD_PRIORITY_BELOW_NORMAL));
    EXPECT_EQ(GetThreadPriority(self), THREAD_PRIORITY_BELOW_NORMAL);
    EXPECT_EQ(CeGetThreadPriority(self), 252);
    // One step down adds 5 to nice, capped at 19, the largest nice value.
    EXPECT_EQ(OwnNice(), std::min(nice_before + 5, 19)) << "lowering is always allowed";

    // Raising may be refused by the host; the level is recorded all the same.
    EXPECT_TRUE(SetThreadPriority(self, THREAD_PRIORITY_HIGHEST));
    EXPECT_EQ(GetThreadPriority(self), THREAD_PRIORITY_HIGHEST);

    EXPECT_TRUE(CeSetThreadPriority(self, 100));
    EXPECT_EQ(CeGetThreadPriority(self), 100);
    // 100 on the fine scale reads back as TIME_CRITICAL on the coarse scale.
    EXPECT_EQ(GetThreadPriority(self), THREAD_PRIORITY_TIME_CRITICAL);

    // A new thread starts at NORMAL rather than at its creator's level.
    std::thread([] { EXPECT_EQ(GetThreadPriority(GetCurrentThread()), THREAD_PRIORITY_NORMAL); }).join();
  }).join();
}

TEST(ThreadPriority, BadLevelsAndHandlesFail) {
  for (int level : {-1, 8, 251}) {
    SetLastError(0);
    EXPECT_FALSE(SetThreadPriority(GetCurrentThread(), level)) << level;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  }
  EXPECT_FALSE(CeSetThreadPriority(GetCurrentThread(), 256));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // The process pseudo-handle is refused just like null and INVALID_HANDLE_VALUE, because it names
  // no thread.
  for (HANDLE bad : {static_cast<HANDLE>(nullptr), GetCurrentProcess(), INVALID_HANDLE_VALUE}) {
    SetLastError(0);
    EXPECT_EQ(GetThreadPriority(bad), THREAD_PRIORITY_ERROR_RETURN);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_FALSE(SetThreadPriority(bad, THREAD_PRIORITY_NORMAL));
  }
}

TEST_F(ProgramTest, AStartedProgramsThreadTakesALevel) {
  PROCESS_INFORMATION started = Start(u"sleep");
  EXPECT_EQ(GetThreadPriority(started.hThread), THREAD_PRIORITY_NORMAL);
  EXPECT_TRUE(SetThreadPriority(started.hThread, THREAD_PRIORITY_LOWEST));
  EXPECT_EQ(GetThreadPriority(started.hThread), THREAD_PRIORITY_LOWEST);
  errno = 0;
  int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(started.dwProcessId));
  EXPECT_EQ(errno, 0);
  // LOWEST leaves the started program's nice at 10 or more.
  EXPECT_GE(nice, 10);
  EXPECT_TRUE(TerminateProcess(started.hProcess, 0));
  Finish(started);
}

}  // namespace
}  // namespace ce
