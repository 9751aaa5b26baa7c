// The text print dialog (template 138, "Text printing"): shows a text that is to be printed in
// the printer's own text mode, lets the user select a part of it, and on confirm prints the
// whole text or the selection (text_mode_job.h), then closes whatever the outcome. The paths
// that print only text (HTML and Word documents as text, e-mail, the clipboard) run it modally.
//
//   vostrel::TextPrintDialog dialog(text, main_dialog->Handle());
//   dialog.DoModal();
#pragma once

#include <string>

#include "framework/dialog.h"

namespace vostrel {

// The help topic of the dialog.
inline constexpr char16_t kTextPrintHelpTopic[] = u"rawtext";

class TextPrintDialog : public ce::fw::Dialog {
 public:
  TextPrintDialog(std::u16string text, HWND parent);

  const ce::fw::MessageMap& GetMessageMap() const override;

  const std::u16string& Text() const { return text_; }
  // The menu bar with "Help" and "  X  Cancel", once the dialog is open.
  HWND MenuBar() const { return menu_bar_; }

 protected:
  void DoDataExchange(ce::fw::DataExchange& exchange) override;
  BOOL OnInitDialog() override;
  // Prints, then closes.
  void OnOK() override;

 private:
  void MakeMenuBar();
  void OnHelpCommand();
  LRESULT OnHelp(WPARAM wparam, LPARAM lparam);
  LRESULT OnStylusDown(WPARAM wparam, LPARAM lparam);

  std::u16string text_;
  HWND menu_bar_ = nullptr;
};

}  // namespace vostrel
