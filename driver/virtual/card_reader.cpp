/*
 * Hands queued magnetic card swipes to read requests. QueueSwipe appends a swipe to the shared
 * PrinterState through the StateStore. ReadCard checks the request against the printer's
 * capabilities and polls that store on the CardClock until it takes the oldest swipe or the
 * deadline passes. It then builds the reply from the requested tracks.
 */
#include "driver/virtual/card_reader.h"

#include <algorithm>
#include <optional>
#include <thread>

namespace orb60 {
namespace {

constexpr std::chrono::milliseconds kPollInterval{50};
constexpr size_t kMaxQueuedSwipes = 64;

class RealClock final : public CardClock {
 public:
  std::chrono::steady_clock::time_point Now() override { return std::chrono::steady_clock::now(); }
  void Sleep(std::chrono::milliseconds duration) override { std::this_thread::sleep_for(duration); }
};

}  // namespace

// One RealClock is shared by every caller that takes the default clock.
CardClock& CardClock::Real() {
  static RealClock clock;
  return clock;
}

ce::Status QueueSwipe(StateStore& store, const Swipe& swipe) {
  // Refuses with ERROR_NOT_ENOUGH_MEMORY once 64 swipes wait unread.
  if (store.Load().swipes.size() >= kMaxQueuedSwipes) return ce::Error{ERROR_NOT_ENOUGH_MEMORY};
  return store.Update([&](PrinterState& state) { state.swipes.push_back(swipe); });
}

ce::Result<std::vector<uint8_t>> ReadCard(StateStore& store, uint32_t tracks, uint32_t timeout_seconds,
                                          size_t capacity, CardClock& clock) {
  // Bits outside the three tracks are dropped, so a request naming only such bits counts as empty.
  tracks &= kTrack1 | kTrack2 | kTrack3;
  if (!tracks) return ce::Error{ERROR_INVALID_PARAMETER};
  const PrinterState& printer = store.Load();
  if (!printer.Has(Capability::kCardReader)) return ce::Error{ERROR_NOT_SUPPORTED};
  // Two heads read neighbouring tracks only; tracks 1 and 3 together need the third head.
  if ((tracks & kTrack1) && (tracks & kTrack3) && !printer.Has(Capability::kThreeHeadReader))
    return ce::Error{ERROR_NOT_SUPPORTED};

  // A zero time-out still checks the queue once before failing.
  auto deadline = clock.Now() + std::chrono::seconds(timeout_seconds);
  std::optional<Swipe> swipe;
  for (;;) {
    // The Load check skips the Update when nothing waits; inside the update the queue is checked
    // again, and if it was emptied meanwhile polling goes on.
    if (!store.Load().swipes.empty()) {
      CE_TRY_STATUS(store.Update([&](PrinterState& state) {
        if (state.swipes.empty()) return;
        swipe = state.swipes.front();
        state.swipes.pop_front();
      }));
      if (swipe) break;
    }
    auto now = clock.Now();
    if (now >= deadline) return ce::Error{ERROR_TIMEOUT};
    // Sleeps at most 50 ms, and 1 ms past the remaining time, so the next check finds the deadline
    // reached.
    clock.Sleep(std::min(kPollInterval,
                         std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now) +
                             std::chrono::milliseconds(1)));
  }

  std::vector<uint8_t> out;
  // Example: tracks 3 (tracks 1 and 2) give F1, track 1's data, F2, track 2's data; capacity then
  // cuts the tail, possibly inside a track.
  for (int t = 0; t < 3; ++t) {
    if (!(tracks & (1u << t))) continue;
    out.push_back(kTrackMarker[t]);
    out.insert(out.end(), swipe->tracks[t].begin(), swipe->tracks[t].end());
  }
  if (out.size() > capacity) out.resize(capacity);
  return out;
}

}  // namespace orb60
