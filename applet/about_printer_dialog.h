// AboutPrinterDialog (template 110): what the last status read learned of the printer, its
// identity, its eleven capabilities and its switches. It never reads the printer itself.
#pragma once

#include "ce/user.h"

namespace applet {

// The parameter is the applet's 32-byte information record.
BOOL CALLBACK AboutPrinterDialog(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace applet
