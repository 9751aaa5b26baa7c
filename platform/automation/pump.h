// Running the program's loop from the automation itself, for tests whose windows have no
// loop of their own running.
#pragma once

#include <functional>

#include "ce/user.h"
#include "kernel/result.h"

namespace ce::automation {

// Takes and dispatches messages (through the dialog manager for dialogs) until `done` holds
// or `timeout_ms` of real time pass (ERROR_TIMEOUT). A quit request ends it with
// ERROR_OPERATION_ABORTED and is posted again for the loops below.
Status PumpUntil(const std::function<bool()>& done, DWORD timeout_ms);

// Takes and dispatches what is waiting now, without waiting for more. A quit request stays.
void TakeWaitingMessages();

}  // namespace ce::automation
