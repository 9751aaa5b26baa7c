// The busy indicator: while the printer is opened, read or written, the taskbar, the dialog's
// command-bar buttons and the dialog itself are disabled, the Start icon and the input-panel
// button are hidden, and the navigation bar reads "ORB-60:" followed by what is going on.
//
// The kit serves the print application and the control-panel applet alike: each hands
// BeginBusy the module whose string table holds its texts, so the same text ids may mean
// different strings in each. User-interface thread only.
//
//   kit::BusyIndicator busy;
//   kit::BeginBusy(busy, instance, kit::GetMainWindow(), dialog, IDS_CONNECTING, command_bar,
//                  kit::InputPanelButton::Restore);
//   ...  kit::SetBusyText(busy, IDS_CHECKING);  ...
//   kit::EndBusy(busy);  // on every path
#pragma once

#include "ce/aygshell.h"
#include "ce/files.h"
#include "ce/sync.h"
#include "ce/user.h"

namespace kit {

// What the navigation bar shows in front of every busy text.
inline constexpr char16_t kBusyTitlePrefix[] = u"ORB-60:";
// Room for a title with its terminating zero: prefix and text together hold at most 63
// characters.
inline constexpr int kBusyTitleChars = 64;

// A window whose extended style carries this bit keeps its Done button: the indicator
// neither hides nor shows it (dialogs that own their Done button, such as page setup, set it).
inline constexpr DWORD kKeepDoneButtonExStyle = WS_EX_NODRAG;  // 0x40000000

// Whether EndBusy shows the input-panel button again along with the Start icon.
enum class InputPanelButton { Leave, Restore };

// One busy stretch, on the stack of the operation that owns it; only BeginBusy fills it.
struct BusyIndicator {
  WCHAR saved_title[kBusyTitleChars] = {};
  HWND window = nullptr;       // the dialog that is busy
  HWND taskbar = nullptr;      // the taskbar this indicator disabled, or none
  HWND command_bar = nullptr;  // the dialog's command bar, or none
  HINSTANCE instance = nullptr;
  InputPanelButton input_panel_button = InputPanelButton::Leave;
};

// The application's main window, none without an application object or main window.
HWND GetMainWindow();

// Disables what the user could switch to and shows the text `text_id` of `instance`. An
// indicator that finds the taskbar already disabled (an outer one holds it) changes and
// restores only the title.
void BeginBusy(BusyIndicator& indicator, HINSTANCE instance, HWND main_window, HWND busy_window,
               UINT text_id, HWND command_bar, InputPanelButton restore);
// Shows "ORB-60:" and the text `text_id`, cut to 63 characters in all.
void SetBusyText(BusyIndicator& indicator, UINT text_id);
// Puts back the main window's title as it was when the indicator began.
void RestoreBusyTitle(BusyIndicator& indicator);
// Restores the title and, when this indicator disabled the taskbar, enables everything again.
void EndBusy(BusyIndicator& indicator);

// What WaitWithMessages reports.
inline constexpr int kWaitTimeRanOut = 1;
inline constexpr int kWaitEnded = 0;  // a handle was signalled, the wait failed, or quit came

// Waits up to `milliseconds` while the window messages that arrive are dispatched. Returns
// kWaitTimeRanOut when the time ran out; kWaitEnded when one of the `count` handles was
// signalled, the wait failed, or a quit message came (it is posted again for the loops below).
// Without handles (null or a count of 0) only the time and the quit message end the wait.
int WaitWithMessages(DWORD milliseconds, const HANDLE* handles, DWORD count);

}  // namespace kit
