/*
 * Keeps the dialog from being left while the printer is in use, and puts the screen back
 * afterwards. BeginBusy disables the taskbar, the command-bar buttons and the dialog, hides the
 * Start icon and input-panel button, saves the main window's title and shows the first busy text.
 * EndBusy undoes these steps. The indicator's taskbar field is the state they share: it is kept
 * only when this indicator disabled the taskbar itself, and only then does EndBusy re-enable
 * anything.
 */
#include "kit/busy.h"

#include <algorithm>
#include <string_view>

#include "ce/commctrl.h"
#include "ce/resources.h"
#include "framework/application.h"

namespace kit {
namespace {

// The Start icon always comes back at the end; the input-panel button comes back only when the
// indicator was begun with InputPanelButton::Restore.
constexpr DWORD kHideStartAndInputPanel = SHFS_HIDESTARTICON | SHFS_HIDESIPBUTTON;  // 0x28
constexpr DWORD kShowStartAndInputPanel = SHFS_SHOWSTARTICON | SHFS_SHOWSIPBUTTON;  // 0x14
constexpr DWORD kShowStartOnly = SHFS_SHOWSTARTICON;                                // 0x10
// Messages are dispatched for this long after a title change, so the new text can be drawn before
// the caller goes on.
constexpr DWORD kSettleAfterNewTitleMs = 10;

enum class ButtonState { Disabled, Enabled };

// From the last button to the first; a button that cannot be fetched or changed ends the walk,
// leaving the buttons before it as they were.
void SetCommandBarButtons(HWND command_bar, ButtonState state) {
  if (!command_bar) return;
  // A count of 0 skips the loop, but the bar is still updated.
  auto count = static_cast<int>(SendMessageW(command_bar, TB_BUTTONCOUNT, 0, 0));
  for (int index = count - 1; index >= 0; --index) {
    TBBUTTON button{};
    if (!SendMessageW(command_bar, TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&button)))
      break;
    // The low word of lParam is the enable flag.
    if (!SendMessageW(command_bar, TB_ENABLEBUTTON, static_cast<WPARAM>(button.idCommand),
                      MAKELONG(state == ButtonState::Enabled ? TRUE : FALSE, 0)))
      break;
  }
  UpdateWindow(command_bar);
}

bool KeepsDoneButton(HWND window) {
  return (static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE)) & kKeepDoneButtonExStyle) != 0;
}

}  // namespace

HWND GetMainWindow() { return ce::fw::GetMainWindow(); }

void BeginBusy(BusyIndicator& indicator, HINSTANCE instance, HWND main_window, HWND busy_window,
               UINT text_id, HWND command_bar, InputPanelButton restore) {
  // Resetting clears the saved title and every field left from any earlier use of the same
  // indicator.
  indicator = BusyIndicator{};
  indicator.window = busy_window;
  indicator.command_bar = command_bar;
  indicator.instance = instance;
  indicator.input_panel_button = restore;
  // Without a taskbar nothing is disabled and the field stays null, so EndBusy restores only the
  // title.
  indicator.taskbar = FindWindowW(TASKBAR_CLASSW, nullptr);

  if (indicator.taskbar) {
    // EnableWindow reports the state before: nonzero when it was disabled already, that is
    // when an outer indicator holds the taskbar and will give it back itself.
    bool was_disabled = EnableWindow(indicator.taskbar, FALSE) != FALSE;
    if (was_disabled) {
      indicator.taskbar = nullptr;
    } else {
      SetCommandBarButtons(command_bar, ButtonState::Disabled);
      if (busy_window) {
        SetForegroundWindow(busy_window);
        SHFullScreen(busy_window, kHideStartAndInputPanel);
        if (!KeepsDoneButton(busy_window)) SHDoneButton(busy_window, SHDB_HIDE);
        EnableWindow(busy_window, FALSE);
      }
    }
  }

  // Without a main window the saved title stays all zeros.
  if (main_window) GetWindowTextW(main_window, indicator.saved_title, kBusyTitleChars);
  indicator.saved_title[kBusyTitleChars - 1] = 0;
  SetBusyText(indicator, text_id);
}

void SetBusyText(BusyIndicator& indicator, UINT text_id) {
  constexpr std::u16string_view prefix(kBusyTitlePrefix);
  WCHAR title[kBusyTitleChars] = {};
  std::copy(prefix.begin(), prefix.end(), title);
  // LoadStringW cuts the text to the room given and terminates it.
  int room = kBusyTitleChars - static_cast<int>(prefix.size());
  // A missing or empty string leaves the prefix alone.
  if (LoadStringW(indicator.instance, text_id, title + prefix.size(), room) <= 0) title[prefix.size()] = 0;
  title[kBusyTitleChars - 1] = 0;
  if (SHSetNavBarText(indicator.window, title)) WaitWithMessages(kSettleAfterNewTitleMs, nullptr, 0);
}

void RestoreBusyTitle(BusyIndicator& indicator) {
  if (SHSetNavBarText(indicator.window, indicator.saved_title)) WaitWithMessages(0, nullptr, 0);
}

void EndBusy(BusyIndicator& indicator) {
  RestoreBusyTitle(indicator);
  // This is reached when an outer indicator holds the taskbar or none was found.
  if (!indicator.taskbar) return;
  EnableWindow(indicator.taskbar, TRUE);
  SetCommandBarButtons(indicator.command_bar, ButtonState::Enabled);
  if (HWND window = indicator.window) {
    EnableWindow(window, TRUE);
    SetForegroundWindow(window);
    SHFullScreen(window, indicator.input_panel_button == InputPanelButton::Restore ? kShowStartAndInputPanel
                                                                                    : kShowStartOnly);
    if (!KeepsDoneButton(window)) SHDoneButton(window, SHDB_SHOW);
  }
  // Clearing the field makes a second EndBusy restore only the title.
  indicator.taskbar = nullptr;
}

}  // namespace kit
