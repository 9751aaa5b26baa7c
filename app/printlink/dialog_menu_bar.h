// Every dialog of the application has a menu bar with a "Help" button (the standard help
// image, command 32783) and, except the main dialog and the printer properties, an
// "  X  Cancel" button (no image, the cancel command).
#pragma once

#include "ce/types.h"

namespace vostrel {

enum class CancelButton { kWithout, kWith };

// Adds the buttons to a bar, loading the standard small colour images first.
void AddDialogMenuBarButtons(HWND bar, CancelButton cancel);

// An empty menu bar for the dialog, with the buttons; null when the shell made none.
HWND MakeDialogMenuBar(HWND dialog, CancelButton cancel);

}  // namespace vostrel
