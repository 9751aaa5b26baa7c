/*
 * The dialog keeps a radio row (0 to 3) and the key code it maps to, and DoDataExchange ties the
 * row to the radio group. While the dialog is active it registers all four capture keys as hot
 * keys on itself and disables the radio of any key it could not get. It releases them when
 * deactivated or destroyed. A press of one of those keys moves the selection. Activate and OK read
 * the selection back and end the dialog with kActivateResult or IDOK.
 */
#include "app/shell/screen_capture_dialog.h"

#include "app/printlink/dialog_menu_bar.h"
#include "app/printlink/help_topic.h"
#include "app/printlink/platform_type.h"
#include "app/res/main_dialog_ids.h"
#include "app/res/screen_capture_ids.h"
#include "app/shell/main_dialog.h"
#include "ce/aygshell.h"
#include "ce/user.h"

namespace vostrel {
namespace {

using ce::fw::CommandEntry;
using ce::fw::MessageEntry;

}  // namespace

ScreenCaptureDialog::ScreenCaptureDialog(int key, HWND parent)
    : Dialog(res::kScreenCaptureDialogTemplate, parent), row_(key - kFirstCaptureKey), key_(key) {}

const ce::fw::MessageMap& ScreenCaptureDialog::GetMessageMap() const {
  static constexpr ce::fw::MessageMapEntry kEntries[] = {
      CommandEntry<&ScreenCaptureDialog::OnActivateButton>(res::kActivateButton),
      CommandEntry<&ScreenCaptureDialog::OnHelpCommand>(res::kHelpCommand),
      MessageEntry<&ScreenCaptureDialog::OnHelp>(WM_HELP),
      MessageEntry<&ScreenCaptureDialog::OnActivate>(WM_ACTIVATE),
      MessageEntry<&ScreenCaptureDialog::OnHotKey>(WM_HOTKEY),
      MessageEntry<&ScreenCaptureDialog::OnStylusDown>(WM_LBUTTONDOWN),
      MessageEntry<&ScreenCaptureDialog::OnDestroy>(WM_DESTROY),
  };
  // The map chains to Dialog's map, so messages not listed here are looked up there.
  static const ce::fw::MessageMap kMap{kEntries, &Dialog::GetMessageMap()};
  return kMap;
}

void ScreenCaptureDialog::DoDataExchange(ce::fw::DataExchange& exchange) {
  Dialog::DoDataExchange(exchange);
  // The radio group starting at kKey1Radio is bound to row_ in both directions.
  exchange.Radio(res::kKey1Radio, row_);
}

BOOL ScreenCaptureDialog::OnInitDialog() {
  const BOOL focus_first = Dialog::OnInitDialog();
  // SHInitDialog sizes the dialog to the full screen and gives it a Done button.
  SHINITDLGINFO full_screen{SHIDIM_FLAGS, Handle(), SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN};
  SHInitDialog(&full_screen);
  MakeDialogMenuBar(Handle(), CancelButton::kWith);
  return focus_first;
}

bool ScreenCaptureDialog::TakeChoice() {
  if (!UpdateData(ce::fw::ExchangeDirection::FromControls)) return false;
  // A row outside 0 to 3, as when no radio was chosen, leaves key_ as it was, so the starting key
  // is kept.
  if (row_ >= 0 && row_ < kCaptureKeyCount) key_ = kFirstCaptureKey + row_;
  return true;
}

void ScreenCaptureDialog::OnActivateButton() {
  // TakeChoice's result is not looked at: the dialog ends with kActivateResult even when reading
  // the controls failed.
  TakeChoice();
  EndDialog(kActivateResult);
}

void ScreenCaptureDialog::OnOK() {
  TakeChoice();
  EndDialog(IDOK);
}

void ScreenCaptureDialog::RegisterKeys() {
  for (int row = 0; row < kCaptureKeyCount; ++row) {
    const int key = kFirstCaptureKey + row;
    // Each id is kHotKeyIdBase plus the key code, the id CaptureScreen expects; registration fails
    // while another window holds the key, and its radio is then disabled.
    BOOL held = RegisterHotKey(Handle(), kHotKeyIdBase + key, kCaptureKeyModifier, static_cast<UINT>(key));
    EnableWindow(GetDlgItem(res::kKey1Radio + row), held);
  }
}

void ScreenCaptureDialog::UnregisterKeys() {
  for (int row = 0; row < kCaptureKeyCount; ++row) UnregisterHotKey(Handle(), kHotKeyIdBase + kFirstCaptureKey + row);
}

LRESULT ScreenCaptureDialog::OnActivate(WPARAM wparam, LPARAM) {
  // Registering on each activation and releasing on deactivation frees the keys for the main
  // dialog while this one is in the background.
  if (LOWORD(wparam) != WA_INACTIVE) RegisterKeys();
  else UnregisterKeys();
  return Default();
}

LRESULT ScreenCaptureDialog::OnDestroy(WPARAM, LPARAM) {
  // The keys are also released on destroy, since the dialog can be destroyed while still active.
  UnregisterKeys();
  return Default();
}

LRESULT ScreenCaptureDialog::OnHotKey(WPARAM wparam, LPARAM lparam) {
  // Only the four capture keys with the modifier are taken: id kHotKeyIdBase + 0xC3 gives key 0xC3
  // and row 2.
  const int key = static_cast<int>(wparam) - kHotKeyIdBase;
  if (key < kFirstCaptureKey || key >= kFirstCaptureKey + kCaptureKeyCount || !(LOWORD(lparam) & kCaptureKeyModifier))
    return 1;
  key_ = key;
  row_ = key - kFirstCaptureKey;
  // The new row is pushed to the radio buttons, so the press shows as a selection.
  UpdateData(ce::fw::ExchangeDirection::ToControls);
  return 0;
}

void ScreenCaptureDialog::OnHelpCommand() { ShowHelpTopic(kScreenCaptureHelpTopic); }

LRESULT ScreenCaptureDialog::OnHelp(WPARAM, LPARAM) {
  ShowHelpTopic(kScreenCaptureHelpTopic);
  return Default();
}

LRESULT ScreenCaptureDialog::OnStylusDown(WPARAM wparam, LPARAM lparam) {
  // On Pocket PC the tap goes straight to DefWindowProcW instead of through Default().
  if (IsPocketPcPlatform()) return DefWindowProcW(Handle(), WM_LBUTTONDOWN, wparam, lparam);
  return Default();
}

}  // namespace vostrel
