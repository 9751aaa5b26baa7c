// The kernel's clocks: milliseconds for ticks and time-outs, and the wall clock. The test
// clock replaces both with virtual time in this process, so that tests of time-outs run at
// once and always alike: GetTickCount returns virtual milliseconds, Sleep advances them
// without sleeping, and a timed wait that nothing satisfies looks at its objects once and
// then advances virtual time to its time-out (an INFINITE wait still blocks).
#pragma once

#include <cstdint>

namespace ce {

// 100-nanosecond intervals since 1601-01-01 UTC, as a FILETIME holds them.
using FileTimeTicks = uint64_t;
constexpr FileTimeTicks kTicksPerMillisecond = 10'000;

// Milliseconds of the monotonic clock (or the test clock's virtual milliseconds).
uint64_t MonotonicMilliseconds();
// The wall clock in UTC (under the test clock: its start time plus the virtual time passed).
FileTimeTicks SystemTimeNow();

class TestClock {
 public:
  struct Start {
    uint32_t tick_count = 0;
    FileTimeTicks system_time = 126'227'808'000'000'000ull;  // 2001-01-01 00:00:00 UTC
  };

  // Switches this process to virtual time for the life of the object; clocks do not nest.
  explicit TestClock(Start start);
  TestClock() : TestClock(Start{}) {}
  ~TestClock();
  TestClock(const TestClock&) = delete;
  TestClock& operator=(const TestClock&) = delete;

  static bool Enabled();
  // Moves virtual time on; a no-op without a test clock.
  static void Advance(uint64_t milliseconds);
  // Virtual milliseconds passed since the clock started.
  static uint64_t Elapsed();
};

}  // namespace ce
