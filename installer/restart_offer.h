// Offering to restart the handheld after installing or removing, and starting the restart
// program that does it once the installer has ended.
#pragma once

#include "ce/types.h"

namespace reboot {

enum class SetupAction { Install, Uninstall };

void OfferRestart(HWND owner, SetupAction action);

// Writes the restart program into a temporary file and starts it with this process's
// identifier; the file is deleted again. True when the program started.
bool StartRestartProgram();

// How long the hook waits, dispatching messages, before restarting the handheld itself.
constexpr DWORD kOwnRestartDelayMs = 1111;

}  // namespace reboot
