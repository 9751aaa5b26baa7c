// The printer's settable parameters: shown in the main dialog's "Settable Parameters" group and
// the menus' check marks, stored as 32-bit values under "Printers\" + the printer's name; the
// port list and the controls' enabled state that follows the connection.
#pragma once

#include "ce/registry.h"
#include "ce/user.h"

namespace applet {

enum class CloseKey { No, Yes };

// Opens the printer's key, reads the status (with Connect::Yes) and shows the stored values.
HKEY LoadPrinterSettings(const WCHAR* printer_name, HWND dialog, bool connect);
// Stores what the controls show, only while they are enabled.
void SavePrinterSettings(HKEY& key, HWND dialog, CloseKey close);
void EnablePrinterControls(HWND dialog, bool enable);
bool SelectPortEntry(HWND dialog, int list_id, const WCHAR* port);
bool SwitchPortSpeed(HWND dialog, int list_id, int speed);
// The user picked another port: it becomes the printer's "Port", and the printer is reached again.
void ChangePrinterPort(HWND dialog);

// The popups of the main menu bar's buttons, none without a bar.
HMENU MainBarPopup(UINT button_command);

}  // namespace applet
