// FontEditorDialog (template 105): draws the printer's user-defined characters dot by dot on
// the "SYMBOLDRAW" grid, keeps them as a UserFont, loads and saves ".fnt" files and downloads
// the defined characters, optionally after resetting the printer's downloadable font and with
// a test line of all 224 codes.
#pragma once

#include "ce/user.h"

namespace applet {

// The parameter is the printer key (HKEY) the main dialog holds.
BOOL CALLBACK FontEditorDialog(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace applet
