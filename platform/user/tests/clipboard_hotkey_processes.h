// A second process of the device for the clipboard and hot-key tests: this test binary
// started again, running one child test chosen by a role in its environment.
#pragma once

#include "testing/child_test.h"
#include "user/message_queue.h"
#include "user/tests/message_sequence.h"

namespace ce::user::testing {

using ce::testing::ChildRole;

// Pumps messages until the condition holds or many seconds passed (a safety net only).
template <class Condition>
bool PumpUntilTrue(Condition done) {
  uint64_t give_up = TickCount() + 20000;
  while (!done()) {
    if (TickCount() > give_up) return false;
    MsgWaitForMultipleObjectsEx(0, nullptr, 10, QS_ALLINPUT, 0);
    PumpWaiting();
  }
  return true;
}

// A second process that talks to this process's windows: its end is awaited with messages
// pumped.
class ChildProcess : public ce::testing::ChildTest {
 public:
  using ChildTest::ChildTest;
  bool EndedWell() { return Started() && PumpUntilTrue([&] { return !Running(); }) && ChildTest::EndedWell(); }
};

}  // namespace ce::user::testing
