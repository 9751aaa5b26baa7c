// The Logo menu: a picture chosen, previewed and downloaded as the printer's logo with a test
// print in its four sizes; the logo deleted; the logo printed in one size.
#pragma once

#include "ce/user.h"

namespace applet {

// False for a command that is not one of the Logo menu's.
bool RunLogoCommand(HWND dialog, WORD command);

}  // namespace applet
