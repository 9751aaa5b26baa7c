// The magnetic card reader: a swipe is queued in the device (by the orb60 tool), and a read
// request (the driver's escape 7000) takes the oldest one within its time-out.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "driver/virtual/state_store.h"
#include "kernel/result.h"

namespace orb60 {

// The clock the reader waits on; tests give one whose waiting takes no time.
class CardClock {
 public:
  virtual ~CardClock() = default;
  virtual std::chrono::steady_clock::time_point Now() = 0;
  virtual void Sleep(std::chrono::milliseconds duration) = 0;
  static CardClock& Real();
};

// Tracks of a request: bit 0 track 1, bit 1 track 2, bit 2 track 3.
constexpr uint32_t kTrack1 = 1, kTrack2 = 2, kTrack3 = 4;
// Each track read goes behind its marker byte.
constexpr uint8_t kTrackMarker[3] = {0xF1, 0xF2, 0xF3};

ce::Status QueueSwipe(StateStore& store, const Swipe& swipe);

// Waits up to timeout_seconds for a swipe and returns the requested tracks, each behind its
// marker, at most capacity bytes. Fails with ERROR_TIMEOUT when no card came, with
// ERROR_NOT_SUPPORTED when the printer has no reader or cannot read those tracks together,
// and with ERROR_INVALID_PARAMETER for a request without tracks.
ce::Result<std::vector<uint8_t>> ReadCard(StateStore& store, uint32_t tracks, uint32_t timeout_seconds,
                                          size_t capacity, CardClock& clock = CardClock::Real());

}  // namespace orb60
