// "Printer Settings": the printer's control-panel applet, started through the control panel.
#pragma once

namespace vostrel {

// Starts "ctlpnl.exe" with "ORB-60.cpl" without waiting; false when it could not start.
bool StartPrinterSettings();

}  // namespace vostrel
