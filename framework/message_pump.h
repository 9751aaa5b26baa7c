// The application's message pump, one message at a time: what a long job calls to stay
// responsive between its steps.
#pragma once

#include "ce/user.h"

namespace ce::fw {

// Takes the next message (waiting for one when the queue is empty) and dispatches it,
// letting the framework dialog it is meant for handle its dialog keys first. False when the
// message was WM_QUIT: the quit is posted again, so that every loop that runs below the
// caller ends too, and nothing is dispatched.
bool PumpMessage();

// What the pump does with a message it took: the dialog keys of the framework dialog the
// message is meant for, else translation and dispatch.
void DispatchPumpedMessage(MSG& msg);

}  // namespace ce::fw
