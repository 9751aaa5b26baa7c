// "Auto start with PDA": the shortcut \Vostrel.lnk in the device's Startup folder, whose
// target starts the program minimized. The file itself is the setting: the menu's check
// mark shows whether it is there, whoever made or removed it.
#pragma once

#include <string>

#include "ce/types.h"

namespace vostrel {

inline constexpr char16_t kAutoStartShortcutName[] = u"\\Vostrel.lnk";

// The shortcut's path, the Startup folder made when missing; empty without a Startup folder.
std::u16string AutoStartShortcutPath();

// True when the shell can read a target from the shortcut.
bool IsAutoStartOn();

// Removes the shortcut when it is there, makes it otherwise; the item 32786 of the "Other"
// popup of `menu_bar` follows what happened. Failures change nothing and are not reported.
void ToggleAutoStart(HWND menu_bar);

}  // namespace vostrel
