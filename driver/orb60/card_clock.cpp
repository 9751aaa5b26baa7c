#include "driver/orb60/card_clock.h"

#include <atomic>

namespace orb60::driver {
namespace {
std::atomic<CardClock*> test_clock{nullptr};
}

CardClock& CardWaitClock() {
  CardClock* clock = test_clock.load();
  return clock ? *clock : CardClock::Real();
}

void SetCardWaitClock(CardClock* clock) { test_clock.store(clock); }

}  // namespace orb60::driver
