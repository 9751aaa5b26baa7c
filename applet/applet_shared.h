// Small operations every part of the applet uses: its strings, questions, the wait cursor,
// help, the handheld dialog set-up, modeless sub-dialogs and combo boxes.
#pragma once

#include "ce/user.h"

namespace applet {

// Loads string `id` and removes every double quote from it; the length of what is left. A
// negative length or one that fills the capacity comes back unchanged.
int LoadAppletString(UINT id, WCHAR* buffer, int capacity);

// A Yes/No question titled with the applet's name; true on Yes.
bool ConfirmQuestion(HWND window, UINT text_id);

// Nested and counted; only the outermost end puts the earlier cursor back.
void BeginWaitCursor();
void EndWaitCursor();

// Starts the help viewer on "file:PrinterApplet.htm", with "#anchor" when one is given.
bool ShowAppletHelp(const WCHAR* anchor);

enum class FullScreen { No, Yes };
enum class InputPanel { Leave, Down };
// Full-screen set-up and the menu bar `menu_id` (0: an empty bar); returns the bar or none.
HWND InitPocketDialog(HWND dialog, FullScreen full_screen, InputPanel input_panel, UINT menu_id);

enum class CancelButton { Without, With };
// Loads the standard images into the bar and adds "Help" (and "  X  Cancel").
void AddCommandBarButtons(HWND bar, CancelButton cancel);

inline constexpr INT_PTR kSubDialogFailed = -1;
inline constexpr INT_PTR kEndedFromOutside = 2;
// Runs a dialog of the applet's resources modelessly over `owner` in a loop of its own until
// the dialog posts itself WM_USER; the owner waits inside.
INT_PTR RunModelessDialog(HINSTANCE instance, UINT template_id, HWND owner, DLGPROC procedure, LPARAM parameter);

enum class NoDc { Leave, UseScreen };
// Widens a combo box's drop-down list to its longest item.
void FitDropWidth(HWND combo, NoDc no_dc);

// Selects the item whose item data is `value` (searching from the last); false and no
// selection when none has it. A dialog without the combo counts as found.
bool SelectComboByData(HWND dialog, int combo_id, LPARAM value);

// Appends the model name "ORB-60" to a dialog's title.
void AppendModelToTitle(HWND dialog);

}  // namespace applet
