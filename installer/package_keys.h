// The registry keys and files the setup library makes and removes.
#pragma once

#include "ce/types.h"

namespace reboot {

inline constexpr const WCHAR* kControlPanelKey = u"ControlPanel\\QAVO ORB-60 Printer";
inline constexpr const WCHAR* kPrinterKey = u"Printers\\ORB-60";
inline constexpr const WCHAR* kProfileKey = u"Software\\Merilon\\Vostrel";

// installation directory + "\Vostrel\icon.lnk": "1#" and the program's icon reference, in
// the ANSI code page, no terminating zero, hidden and system.
void WriteIconLink(LPCWSTR install_dir);
void DeleteIconLink(LPCWSTR install_dir);
// The control-panel key with its default value "ORB-60".
void WriteControlPanelKey();
// The keys of the printer and the application's profile.
void DeletePackageKeys();
// Startup folder + "\FirstTimePrinter.lnk", opening the applet at the next start.
void MakeFirstStartShortcut(HWND owner);
// The Startup folder's shortcuts of the package, when they are shortcuts.
void DeleteStartupShortcuts(HWND owner);

}  // namespace reboot
