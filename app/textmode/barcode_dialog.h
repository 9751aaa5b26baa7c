// The barcode dialog (template 147, "Barcode printing"): the user types the data, picks one of
// twelve symbologies, the module width, the height and the font and place of the
// human-readable text. "Print it" sends the printer's barcode command to the default printer
// and leaves the dialog open; confirming stores the settings in the profile's "Barcode"
// section and closes it.
//
//   vostrel::BarcodeDialog dialog(main_dialog->Handle());
//   dialog.DoModal();
#pragma once

#include "app/textmode/barcode_command.h"
#include "framework/dialog.h"

namespace vostrel {

// The help topic of the dialog.
inline constexpr char16_t kBarcodeHelpTopic[] = u"barcode";

class BarcodeDialog : public ce::fw::Dialog {
 public:
  // Reads the settings from the profile.
  explicit BarcodeDialog(HWND parent);

  const ce::fw::MessageMap& GetMessageMap() const override;

  // The menu bar with "Help" and "  X  Cancel", once the dialog is open.
  HWND MenuBar() const { return menu_bar_; }
  const BarcodeSettings& Settings() const { return settings_; }

 protected:
  void DoDataExchange(ce::fw::DataExchange& exchange) override;
  BOOL OnInitDialog() override;
  // Stores the settings, then closes; a value out of range keeps it open.
  void OnOK() override;

 private:
  void OnPrintIt();
  void OnHelpCommand();
  LRESULT OnHelp(WPARAM wparam, LPARAM lparam);
  LRESULT OnStylusDown(WPARAM wparam, LPARAM lparam);

  BarcodeSettings settings_;
  HWND menu_bar_ = nullptr;
};

// Sends the barcode command built from `settings` to the default printer: the wait cursor, the
// printer opened without a dialog, the busy indicator on `owner` (with `command_bar`) while it
// goes. True when it went; every failure has been shown.
bool PrintBarcode(HWND owner, HWND command_bar, const BarcodeSettings& settings);

}  // namespace vostrel
