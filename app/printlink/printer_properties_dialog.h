// The printer properties ("About printer", template 110): what the printer reports about
// itself (identity, eleven capabilities, seven switches) with the stored "JIS Default" and the
// application's version. It shows the cached information record; the printer is contacted
// only when nothing is cached yet. Nothing in it can be changed.
//
//   vostrel::ShowPrinterProperties(main_dialog->Handle(), main_dialog->MenuBar());
#pragma once

#include <optional>
#include <string>

#include "app/printlink/printer_session.h"
#include "framework/dialog.h"

namespace vostrel {

// The help topic of the dialog.
inline constexpr char16_t kPrinterPropertiesHelpTopic[] = u"about";

// "QAVO Vostrel ver 1.2 (563)".
std::u16string VersionLine();

class PrinterPropertiesDialog : public ce::fw::Dialog {
 public:
  // `info`: the record to show, or none (the printer is off line).
  PrinterPropertiesDialog(const PrinterInfo* info, HWND parent);

  const ce::fw::MessageMap& GetMessageMap() const override;

  // The menu bar with "Help", once the dialog is open.
  HWND MenuBar() const { return menu_bar_; }

 protected:
  bool OnNotify(WPARAM wparam, LPARAM lparam, LRESULT* result) override;
  BOOL OnInitDialog() override;

 private:
  // A record worth showing: one whose identity does not start with a zero byte.
  const PrinterInfo* Shown() const;
  void FillCapabilities();
  void ShowSwitches();
  void DisableWhatIsOffLine();

  void OnHelpCommand();
  LRESULT OnHelp(WPARAM wparam, LPARAM lparam);

  std::optional<PrinterInfo> info_;
  bool filling_ = false;
  HWND menu_bar_ = nullptr;
};

// The "Other" menu's "Printer Properties": the cached record, or one read from the default
// printer (without a page-setup dialog; "Can not connect to a valid printer!" when none
// answers), then the dialog over `owner`, in either case.
void ShowPrinterProperties(HWND owner, HWND command_bar);

}  // namespace vostrel
