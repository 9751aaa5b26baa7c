// The application's wait cursor: begins and ends nest and are counted, and the hourglass
// shows while the count is above zero. Whoever draws the screen's cursor learns of the
// changes through the hook. User-interface thread only.
#pragma once

#include <functional>

namespace ce::fw {

enum class WaitCursorState { Hidden, Shown };

void BeginWaitCursor();
// An end without a begin is ignored: the count never goes below zero.
void EndWaitCursor();
int WaitCursorCount();
WaitCursorState CurrentWaitCursorState();

// Called when the hourglass appears (count 0 -> 1) and disappears (1 -> 0).
using WaitCursorHook = std::function<void(WaitCursorState)>;
void SetWaitCursorHook(WaitCursorHook hook);

// Begins on construction, ends on destruction.
class WaitCursor {
 public:
  WaitCursor() { BeginWaitCursor(); }
  ~WaitCursor() { EndWaitCursor(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace ce::fw
