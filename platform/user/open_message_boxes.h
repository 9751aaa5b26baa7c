// The message boxes open now, for a watcher that starts inside a box's own loop (a program
// whose first window is a message box meets its script there).
#pragma once

#include <vector>

#include "user/message_box_hook.h"

namespace ce::user {

// First opened first.
std::vector<MessageBoxRecord> OpenMessageBoxes();

}  // namespace ce::user
