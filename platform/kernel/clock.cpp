/*
 * Serves the monotonic and wall clocks from the system's clocks or, while a TestClock lives, from
 * one shared virtual time: a base taken at construction plus the milliseconds that Advance adds.
 * The constructor writes the bases before it publishes enabled with release ordering, and readers
 * load enabled with acquire, so a reader that sees it set also sees the bases. The record is never
 * freed, so a clock read during exit still finds it.
 */
#include "kernel/clock.h"

#include <time.h>

#include <atomic>
#include <cassert>

namespace ce {
namespace {

// Seconds from 1601-01-01 to 1970-01-01.
constexpr uint64_t kUnixEpochInFileTimeSeconds = 11'644'473'600ull;

// Only elapsed changes while enabled is set; the two bases are written only before enabled is
// stored.
struct VirtualTime {
  std::atomic<bool> enabled{false};
  std::atomic<uint64_t> elapsed{0};
  uint64_t base_milliseconds = 0;
  FileTimeTicks base_system_time = 0;
};

VirtualTime& Virtual() {
  static VirtualTime* time = new VirtualTime;  // outlives statics: waits may run at exit
  return *time;
}

}  // namespace

uint64_t MonotonicMilliseconds() {
  VirtualTime& v = Virtual();
  if (v.enabled.load(std::memory_order_acquire)) return v.base_milliseconds + v.elapsed.load();
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000 + static_cast<uint64_t>(now.tv_nsec) / 1'000'000;
}

FileTimeTicks SystemTimeNow() {
  VirtualTime& v = Virtual();
  if (v.enabled.load(std::memory_order_acquire))
    return v.base_system_time + v.elapsed.load() * kTicksPerMillisecond;
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  // Adding the epoch offset before scaling: Unix second 0 gives 11,644,473,600 × 10,000,000 ticks,
  // the FILETIME of 1970-01-01, and the nanoseconds add in 100 ns steps.
  return (static_cast<uint64_t>(now.tv_sec) + kUnixEpochInFileTimeSeconds) * 10'000'000ull +
         static_cast<uint64_t>(now.tv_nsec) / 100;
}

TestClock::TestClock(Start start) {
  VirtualTime& v = Virtual();
  assert(!v.enabled.load() && "test clocks do not nest");
  v.base_milliseconds = start.tick_count;
  v.base_system_time = start.system_time;
  v.elapsed.store(0);
  v.enabled.store(true, std::memory_order_release);
}

TestClock::~TestClock() { Virtual().enabled.store(false, std::memory_order_release); }

bool TestClock::Enabled() { return Virtual().enabled.load(std::memory_order_acquire); }

void TestClock::Advance(uint64_t milliseconds) {
  if (Enabled()) Virtual().elapsed.fetch_add(milliseconds);
}

uint64_t TestClock::Elapsed() { return Enabled() ? Virtual().elapsed.load() : 0; }

}  // namespace ce
