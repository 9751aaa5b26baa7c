// Driving the program's own loops from tests and scripts. Every action acts as the user
// would: taps, keys and characters are posted as input, so the program's loops (its message
// loop, the modal loops of dialogs and message boxes) take them and its handlers run as they
// do for a user. The actions act at once; automation/script.h runs them in order at the
// loops' idle points, each when what it needs is there.
//
// Only windows of this process are driven. "The active dialog" is the active window of this
// process, or else its topmost visible and enabled top-level window.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "ce/user.h"
#include "kernel/result.h"

namespace ce::automation {

// A top-level window by caption, by class name, or both; an empty part matches any.
struct WindowMatch {
  std::u16string title;
  std::u16string class_name;
};

// Finding windows: only visible and enabled windows of this process count.
HWND FindWindowMatching(const WindowMatch& match);
HWND ActiveDialog();
// A control of `parent` by id, at any depth (first found in Z order); null when none.
HWND FindControl(HWND parent, int control_id);
// A child of `parent` whose text is `text` (a button by its label); null when none.
HWND FindControlByText(HWND parent, std::u16string_view text);
// The deepest visible and enabled window under a screen point; null when none.
HWND WindowAtPoint(POINT screen);

// Taps the middle of a window's client area: the stylus down and up.
Status Tap(HWND window);
// Taps a control of the active dialog.
Status Tap(int control_id);
// Taps a point of the screen: whatever window is there gets it.
Status TapPoint(POINT screen);
// Types text into the window with the focus, as the input panel would. Control characters
// other than backspace are refused: they are keys (PressKey).
Status TypeText(std::u16string_view text);
// Presses and releases a key (VK_RETURN, VK_TAB, ...) in the window with the focus.
Status PressKey(UINT virtual_key);
// Presses and releases hardware key 1 ... 4 (virtual keys 0xC1 ... 0xC4).
Status PressHardwareKey(int number);
// Picks an item of a combo box or list box of the active dialog, by its text or its index,
// and notifies the owner as a pick by the user does.
Status PickComboItem(int control_id, std::u16string_view text);
Status PickComboItem(int control_id, int index);
Status PickListItem(int control_id, std::u16string_view text);
Status PickListItem(int control_id, int index);
// Chooses a menu command: the window (the active dialog when null) gets WM_COMMAND as a menu
// bar sends it.
Status ChooseMenuCommand(UINT command, HWND window = nullptr);
// The text of a window, or of a control of the active dialog.
Result<std::u16string> ReadText(HWND window);
Result<std::u16string> ReadText(int control_id);
// The next message box is answered with this button (IDOK ... IDNO).
void AnswerNextMessageBox(int button);
// Saves what the screen shows as a 240 x 320 PNG file; missing folders are made.
Status SaveScreenshot(const std::filesystem::path& file);

// Runs the loop (taking and dispatching messages) until a window matches or the time (ms,
// real time) runs out: ERROR_TIMEOUT. A quit request ends the wait with
// ERROR_OPERATION_ABORTED and stays queued for the loops below.
Result<HWND> WaitForWindow(const WindowMatch& match, DWORD timeout_ms);

// The common dialogs (their control ids: ce/commdlg_ids.h).
enum class DialogAnswer { Confirm, Cancel };
enum class PageRange { AsOffered, All, Selection };
enum class PageOrientation { AsOffered, Portrait, Landscape };
struct PageSetupChoice {
  PageRange range = PageRange::AsOffered;
  PageOrientation orientation = PageOrientation::AsOffered;
  DialogAnswer answer = DialogAnswer::Confirm;
};
HWND FindPageSetupDialog();
HWND FindFileDialog();
// Fills the open page-setup dialog and confirms or cancels it. Asking for the selection
// when the dialog offers none fails with ERROR_NOT_SUPPORTED and leaves the dialog open.
Status ConfirmPageSetup(const PageSetupChoice& choice);
// Enters a file's path (the handheld's spelling) in the open file dialog and confirms it, or
// cancels the dialog.
Status ChooseFile(std::u16string_view path, DialogAnswer answer = DialogAnswer::Confirm);

// What a failed action's error code means, for reports.
std::string DescribeFailure(DWORD code);

}  // namespace ce::automation
