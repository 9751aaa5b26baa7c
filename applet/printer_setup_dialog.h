// PrinterSetupDialog: the applet's full-screen main dialog (template 101) with its menu bar of
// Advanced, More printing and Logo and a Help button.
#pragma once

#include "ce/user.h"

namespace applet {

BOOL CALLBACK PrinterSetupDialog(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

// Runs it modally over `owner` (the control panel's window) until it closes.
INT_PTR RunPrinterSetupDialog(HWND owner);

}  // namespace applet
