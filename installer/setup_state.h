// What the setup library keeps for the life of the process: its own module (for its string
// table and the restart program) and the number of the "PrinterLeaveNow" message.
#pragma once

#include "ce/types.h"

namespace reboot {

struct SetupState {
  HMODULE module = nullptr;
  UINT leave_now_message = 0;
};

SetupState& State();

// Asks running copies of the package's programs to end ("PrinterLeaveNow" to every
// top-level window).
void TellProgramsToLeave();

// A message box with a string of the table, the caption string and the given style;
// returns the button pressed.
int ShowSetupMessage(HWND owner, unsigned string_id, UINT style);

// Styles, as the installer passes them: set-foreground and topmost on every box.
constexpr UINT kOkExclamation = 0x50030;
constexpr UINT kYesNoExclamation = 0x50034;
constexpr UINT kYesNoInformation = 0x50044;
constexpr UINT kYesNoQuestion = 0x50024;

}  // namespace reboot
