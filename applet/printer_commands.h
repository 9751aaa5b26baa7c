// The maintenance commands of the main dialog's menus: one fixed sequence of printer command
// bytes each, with their questions, check marks and port changes; and the sub-dialogs the
// menus open.
#pragma once

#include "ce/user.h"

namespace applet {

// A command of menu 109; commands it does not know are ignored.
void RunMenuCommand(HWND dialog, WORD command);

}  // namespace applet
