/*
 * Checks kernel events through the Win32-style calls: a table of manual- and auto-reset cases, run
 * once without names and once with them, then sharing and lifetime of named events, name length
 * limits, rejection of bad handles, pulses with real blocked threads, and set and wait across
 * processes. Waiters blocks threads on an event and polls the EventObject's waiter count, so a
 * pulse comes only after every thread is inside its wait. ProgramTest's Start launches a second
 * process from a command string and Finish returns that process's exit code.
 */
#include "kernel/event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "ce/sync.h"
#include "sync_test_support.h"

namespace ce {
namespace {

using ::ce::testing::DeviceTest;
using ::ce::testing::kProcessPatience;
using ::ce::testing::ProgramTest;

// The parameter decides whether each table case passes a name, so named and unnamed events must
// follow the same rows.
enum class Naming { Unnamed, Named };
// The one call made between creating the event and the two zero-timeout waits.
enum class Action { None, Set, SetTwice, Reset, Pulse };

// The two waits tell the reset types apart: a manual event answers WAIT_OBJECT_0 to both, while an
// auto event's first successful wait takes the signal and the second times out.
struct SemanticsCase {
  const char* what;
  BOOL manual;
  BOOL initial;
  Action action;
  DWORD first_wait;   // WaitForSingleObject(0) after the action
  DWORD second_wait;  // and once more
};

// Signalled is a flag, not a count, so "auto set twice" still gives WAIT_OBJECT_0 then
// WAIT_TIMEOUT. With nobody waiting, a pulse only leaves the event reset, even one created
// signalled.
const SemanticsCase kSemantics[] = {
    {"manual stays signalled", TRUE, TRUE, Action::None, WAIT_OBJECT_0, WAIT_OBJECT_0},
    {"auto is taken by a wait", FALSE, TRUE, Action::None, WAIT_OBJECT_0, WAIT_TIMEOUT},
    {"manual set", TRUE, FALSE, Action::Set, WAIT_OBJECT_0, WAIT_OBJECT_0},
    {"auto set", FALSE, FALSE, Action::Set, WAIT_OBJECT_0, WAIT_TIMEOUT},
    {"auto set twice is one signal", FALSE, FALSE, Action::SetTwice, WAIT_OBJECT_0, WAIT_TIMEOUT},
    {"manual reset", TRUE, TRUE, Action::Reset, WAIT_TIMEOUT, WAIT_TIMEOUT},
    {"auto reset", FALSE, TRUE, Action::Reset, WAIT_TIMEOUT, WAIT_TIMEOUT},
    {"not signalled", TRUE, FALSE, Action::None, WAIT_TIMEOUT, WAIT_TIMEOUT},
    {"manual pulse without waiters leaves it reset", TRUE, TRUE, Action::Pulse, WAIT_TIMEOUT, WAIT_TIMEOUT},
    {"auto pulse without waiters leaves it reset", FALSE, FALSE, Action::Pulse, WAIT_TIMEOUT, WAIT_TIMEOUT},
};

// Instantiated below for both Naming values.
class EventSemantics : public DeviceTest, public ::testing::WithParamInterface<Naming> {};

TEST_P(EventSemantics, ManualAndAutoResetFollowTheTable) {
  // Each case gets its own name letter, 'A' for the first row through 'J' for the tenth, so no
  // named case opens another case's event.
  int serial = 0;
  for (const SemanticsCase& c : kSemantics) {
    std::u16string name = u"semantics " + std::u16string(1, static_cast<char16_t>(u'A' + serial++));
    HANDLE event = CreateEventW(nullptr, c.manual, c.initial, GetParam() == Naming::Named ? name.c_str() : nullptr);
    ASSERT_NE(event, nullptr) << c.what;
    switch (c.action) {
      case Action::None: break;
      case Action::Set: EXPECT_TRUE(SetEvent(event)); break;
      // Sets through both SetEvent and EventModify(EVENT_SET); because && short-circuits,
      // EventModify runs only if SetEvent succeeded.
      case Action::SetTwice: EXPECT_TRUE(SetEvent(event) && EventModify(event, EVENT_SET)); break;
      case Action::Reset: EXPECT_TRUE(ResetEvent(event)); break;
      case Action::Pulse: EXPECT_TRUE(PulseEvent(event)); break;
    }
    // A timeout of 0 polls without blocking; on an auto event a successful poll consumes the
    // signal, which is what second_wait observes.
    EXPECT_EQ(WaitForSingleObject(event, 0), c.first_wait) << c.what;
    EXPECT_EQ(WaitForSingleObject(event, 0), c.second_wait) << c.what;
    EXPECT_TRUE(CloseHandle(event));
  }
}

// The name generator turns each parameter into the "Named" or "Unnamed" test suffix.
INSTANTIATE_TEST_SUITE_P(Events, EventSemantics, ::testing::Values(Naming::Unnamed, Naming::Named),
                         [](const auto& info) { return info.param == Naming::Named ? "Named" : "Unnamed"; });

TEST_F(DeviceTest, SecondCreateOfANameSharesTheEventAndKeepsItsTypeAndState) {
  // Presets a non-zero error so the ERROR_SUCCESS check shows that creating a new name clears the
  // last error.
  SetLastError(ERROR_INVALID_DATA);
  HANDLE first = CreateEventW(nullptr, TRUE, FALSE, u"ORB-60 Printer");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));

  // An auto-reset, signalled request gets the existing manual-reset, unsignalled event.
  HANDLE second = CreateEventW(nullptr, FALSE, TRUE, u"ORB-60 Printer");
  ASSERT_NE(second, nullptr);
  // A second create of a name returns a new, distinct handle and reports ERROR_ALREADY_EXISTS
  // instead of failing.
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  EXPECT_NE(first, second);
  // Still unsignalled, so the second create's initial state was ignored.
  EXPECT_EQ(WaitForSingleObject(first, 0), static_cast<DWORD>(WAIT_TIMEOUT));

  EXPECT_TRUE(SetEvent(second));
  EXPECT_EQ(WaitForSingleObject(first, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  // Set through one handle and seen through the other; two successful polls prove the shared event
  // kept manual reset.
  EXPECT_EQ(WaitForSingleObject(first, 0), static_cast<DWORD>(WAIT_OBJECT_0)) << "still manual reset";

  // A name differing only in letter case makes a separate event, left unsignalled here.
  HANDLE other_case = CreateEventW(nullptr, TRUE, FALSE, u"orb-60 printer");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS)) << "names are case-sensitive";
  EXPECT_EQ(WaitForSingleObject(other_case, 0), static_cast<DWORD>(WAIT_TIMEOUT));

  // OpenEventW gives a third handle to the same event; resetting through it is seen through the
  // second handle.
  HANDLE opened = OpenEventW(EVENT_ALL_ACCESS, FALSE, u"ORB-60 Printer");
  ASSERT_NE(opened, nullptr);
  EXPECT_TRUE(ResetEvent(opened));
  EXPECT_EQ(WaitForSingleObject(second, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  for (HANDLE handle : {first, second, other_case, opened}) EXPECT_TRUE(CloseHandle(handle));
}

// Once its last handle is closed, a name is free: opening fails with ERROR_FILE_NOT_FOUND, and
// creating builds a fresh auto-reset, unsignalled event.
TEST_F(DeviceTest, ANamedEventLivesAsLongAsItIsHeld) {
  HANDLE event = CreateEventW(nullptr, TRUE, TRUE, u"Short lived");
  ASSERT_NE(event, nullptr);
  EXPECT_TRUE(CloseHandle(event));

  EXPECT_EQ(OpenEventW(EVENT_ALL_ACCESS, FALSE, u"Short lived"), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  HANDLE again = CreateEventW(nullptr, FALSE, FALSE, u"Short lived");
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS)) << "made anew";
  EXPECT_EQ(WaitForSingleObject(again, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "with its new state";
  EXPECT_TRUE(CloseHandle(again));
}

// A name of exactly MAX_PATH characters is accepted; one more gives ERROR_FILENAME_EXCED_RANGE.
// OpenEventW needs a name, and null gives ERROR_INVALID_PARAMETER.
TEST_F(DeviceTest, NamesUpToMaxPathAreTakenLongerOnesRefused) {
  std::u16string longest(MAX_PATH, u'n');
  HANDLE event = CreateEventW(nullptr, TRUE, FALSE, longest.c_str());
  ASSERT_NE(event, nullptr);
  EXPECT_TRUE(CloseHandle(event));

  std::u16string too_long(MAX_PATH + 1, u'n');
  EXPECT_EQ(CreateEventW(nullptr, TRUE, FALSE, too_long.c_str()), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILENAME_EXCED_RANGE));
  EXPECT_EQ(OpenEventW(EVENT_ALL_ACCESS, FALSE, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST_F(DeviceTest, StaleAndForeignHandlesFailCleanly) {
  HANDLE event = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  ASSERT_TRUE(CloseHandle(event));
  struct Other : KernelObject {};
  // A live table entry of kind File holding a non-event object, so event calls must check the
  // handle's kind, not just that it exists.
  HANDLE file = ToHandle<HANDLE>(HandleTable::Instance().Insert(HandleKind::File, std::make_shared<Other>()));

  for (HANDLE bad : {event, file, static_cast<HANDLE>(nullptr), INVALID_HANDLE_VALUE}) {
    // Cleared each time so the check proves this very call set ERROR_INVALID_HANDLE.
    SetLastError(0);
    EXPECT_EQ(WaitForSingleObject(bad, 0), WAIT_FAILED);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    SetLastError(0);
    EXPECT_FALSE(SetEvent(bad));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
  }
  HANDLE live = CreateEventW(nullptr, TRUE, TRUE, nullptr);
  // An action value EventModify rejects, on a valid handle, gives ERROR_INVALID_PARAMETER.
  EXPECT_FALSE(EventModify(live, 4));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_TRUE(CloseHandle(live));
  EXPECT_TRUE(CloseHandle(file));
}

// Blocks `count` threads on the event and waits until all of them are inside the wait.
class Waiters {
 public:
  // Looks up the EventObject only to read its waiter count, then spins until all count threads are
  // blocked. Without that wait, a pulse could arrive before the threads and, as the table shows,
  // release nobody.
  Waiters(HANDLE event, int count) : event_(event) {
    auto object = HandleTable::Instance().Lookup<EventObject>(event, HandleKind::Event);
    for (int i = 0; i < count; ++i)
      threads_.emplace_back([this] {
        // A thread counts itself released only when its wait returns WAIT_OBJECT_0.
        if (WaitForSingleObject(event_, INFINITE) == WAIT_OBJECT_0) ++released_;
      });
    while (object->Waiters() < static_cast<uint32_t>(count)) std::this_thread::yield();
  }
  // Joins every thread, so all waiters must be released before the object leaves scope or the test
  // hangs here.
  ~Waiters() {
    for (auto& thread : threads_) thread.join();
  }
  int Released() const { return released_.load(); }
  // Yields until at least count threads are released; it never returns if fewer ever are.
  void WaitUntilReleased(int count) const {
    while (released_.load() < count) std::this_thread::yield();
  }

 private:
  HANDLE event_;
  std::vector<std::thread> threads_;
  // Atomic because the waiter threads increment it while the test thread reads it.
  std::atomic<int> released_{0};
};

TEST_F(DeviceTest, PulseReleasesEveryWaiterOfAManualEventAndOneOfAnAutoEvent) {
  // The same checks run on unnamed events and then on named ones.
  for (const char16_t* name : {static_cast<const char16_t*>(nullptr), u"Pulsed"}) {
    HANDLE manual = CreateEventW(nullptr, TRUE, FALSE, name);
    {
      Waiters waiters(manual, 2);
      EXPECT_TRUE(PulseEvent(manual));
      waiters.WaitUntilReleased(2);
    }
    // After the pulse released both waiters, the manual event is reset again.
    EXPECT_EQ(WaitForSingleObject(manual, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "reset after the pulse";
    EXPECT_TRUE(CloseHandle(manual));

    HANDLE automatic = CreateEventW(nullptr, FALSE, FALSE, name ? u"Pulsed auto" : nullptr);
    {
      Waiters waiters(automatic, 2);
      EXPECT_TRUE(PulseEvent(automatic));
      // Only one of the two auto-event waiters may go, and the event stays reset, so the second
      // thread is still blocked until the SetEvent below.
      waiters.WaitUntilReleased(1);
      EXPECT_EQ(waiters.Released(), 1);
      EXPECT_EQ(WaitForSingleObject(automatic, 0), static_cast<DWORD>(WAIT_TIMEOUT));
      EXPECT_TRUE(SetEvent(automatic));  // lets the second one go
      waiters.WaitUntilReleased(2);
    }
    EXPECT_TRUE(CloseHandle(automatic));
  }
}

// The started process receives "set" and the event's name; the wait, bounded by kProcessPatience,
// ends only when that process signals the event.
TEST_F(ProgramTest, ANamedEventSetByAnotherProcessEndsTheWait) {
  HANDLE job = CreateEventW(nullptr, TRUE, FALSE, u"ORB-60 Printer");
  ASSERT_NE(job, nullptr);
  PROCESS_INFORMATION setter = Start(u"set ORB-60 Printer");
  EXPECT_EQ(WaitForSingleObject(job, kProcessPatience), static_cast<DWORD>(WAIT_OBJECT_0));
  // Exit code 0 from the setter process.
  EXPECT_EQ(Finish(setter), 0u);
  // The setter has gone; the event, held here, keeps its state.
  EXPECT_EQ(WaitForSingleObject(job, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_TRUE(CloseHandle(job));
}

TEST_F(ProgramTest, AnotherProcessSetsAnAutoEventOnceAndKeepsItsType) {
  HANDLE event = CreateEventW(nullptr, FALSE, FALSE, u"Card read");
  PROCESS_INFORMATION setter = Start(u"set Card read");  // asks for manual reset: ignored
  EXPECT_EQ(WaitForSingleObject(event, kProcessPatience), static_cast<DWORD>(WAIT_OBJECT_0));
  EXPECT_EQ(Finish(setter), 0u);
  // The auto event's single signal was taken by the one wait above, so a poll now times out.
  EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "taken by the one wait";
  EXPECT_TRUE(CloseHandle(event));
}

// Two processes wait on "Go", and one is terminated with code 9 before the set. The other is then
// released and exits with the number given on its command line, 5.
TEST_F(ProgramTest, AWaiterInAnotherProcessIsReleasedAndAKilledHolderBlocksNothing) {
  HANDLE go = CreateEventW(nullptr, TRUE, FALSE, u"Go");
  PROCESS_INFORMATION waiter = Start(u"wait Go 5");
  PROCESS_INFORMATION killed = Start(u"wait Go 6");
  EXPECT_TRUE(TerminateProcess(killed.hProcess, 9));
  EXPECT_EQ(Finish(killed), 9u);
  EXPECT_TRUE(SetEvent(go));
  EXPECT_EQ(Finish(waiter), 5u);
  // Manual reset: the set stays until it is reset explicitly.
  EXPECT_TRUE(ResetEvent(go));
  EXPECT_EQ(WaitForSingleObject(go, 0), static_cast<DWORD>(WAIT_TIMEOUT));
  EXPECT_TRUE(CloseHandle(go));
}

}  // namespace
}  // namespace ce
