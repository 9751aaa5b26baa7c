/*
 * Starts the printer's settings applet through the control panel and leaves it running on its own.
 */
#include "app/shell/printer_settings.h"

#include "ce/files.h"
#include "ce/process.h"

namespace vostrel {

bool StartPrinterSettings() {
  // CreateProcessW may write into its command line, so the line is held in a writable array.
  WCHAR command_line[] = u"ORB-60.cpl";
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(u"ctlpnl.exe", command_line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr, &process))
    return false;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

}  // namespace vostrel
