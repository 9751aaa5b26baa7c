// The Word printing dialog (template 136, "Word printing"): shows a document in the rich-ink
// control and on confirm prints it as the control shows it (window capture) or, with the
// text-only flag, hands its text to the text-mode print dialog. Closes whatever the outcome.
//
//   vostrel::WordPrintDialog dialog(u"\\My Documents\\Letter.rtf", main_dialog->Handle(), 0);
//   dialog.DoModal();
#pragma once

#include <string>

#include "framework/dialog.h"

namespace vostrel {

inline constexpr char16_t kWordHelpTopic[] = u"word";

class WordPrintDialog : public ce::fw::Dialog {
 public:
  WordPrintDialog(std::u16string path, HWND parent, int text_only);

  const ce::fw::MessageMap& GetMessageMap() const override;

  HWND Control() const { return control_; }
  HWND MenuBar() const { return menu_bar_; }

 protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  bool OnCommand(WPARAM wparam, LPARAM lparam) override;

 private:
  void LoadDocument();
  std::u16string StreamOutText();
  void OnHelpCommand();
  LRESULT OnHelp(WPARAM wparam, LPARAM lparam);
  LRESULT OnStylusDown(WPARAM wparam, LPARAM lparam);

  std::u16string path_;
  int text_only_ = 0;
  HWND control_ = nullptr;
  HWND menu_bar_ = nullptr;
};

}  // namespace vostrel
