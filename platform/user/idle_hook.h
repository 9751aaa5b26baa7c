// The idle point of the user-interface thread's loops: GetMessageW, WaitMessage,
// MsgWaitForMultipleObjects and the modal loops of dialogs and message boxes all reach it
// when nothing is waiting for them, just before they sleep. The automation drives the
// programs from there, between their own messages.
#pragma once

#include <functional>

#include "ce/user.h"

namespace ce {

// Runs on the user-interface thread at each idle point; gives the longest time (ms) the loop
// may sleep before the hook wants to run again, INFINITE when it watches nothing. What it
// posts wakes the loop at once. An empty hook removes it.
using IdleHook = std::function<DWORD()>;
void SetIdleHook(IdleHook hook);

namespace user {
// Called by the queue's wait. A program started with CE_SCRIPT set loads the automation at
// its first idle point, which then installs its hook.
DWORD RunIdleHook();
}  // namespace user

}  // namespace ce
