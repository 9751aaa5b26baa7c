// The HTML printing dialog (template 137, "HTML prining"): shows a page in the HTML view and
// on confirm prints it as the view shows it (window capture), or, when only text is wanted,
// hands the page's text to the text print dialog. On a Pocket PC platform the view fetches
// pages and pictures itself; elsewhere the dialog fetches them (html_fetch.h) and feeds the
// view, resolving links and pictures against the page's base address (html_links.h).
//
//   vostrel::HtmlPrintDialog dialog(u"file://\\My Documents\\Sample.htm", main->Handle(), false);
//   dialog.DoModal();
#pragma once

#include <string>

#include "framework/dialog.h"

namespace vostrel {

inline constexpr char16_t kHtmlPrintHelpTopic[] = u"html";

class HtmlPrintDialog : public ce::fw::Dialog {
 public:
  HtmlPrintDialog(std::u16string page_address, HWND parent, bool text_only);

  const ce::fw::MessageMap& GetMessageMap() const override;

  HWND MenuBar() const { return menu_bar_; }
  HWND HtmlControl() const { return html_; }
  const std::u16string& BaseAddress() const { return base_address_; }

  // Shows a page; `post_data` (URL-encoded form fields) makes the request a POST.
  void LoadHtmlPage(const std::u16string& address, const std::u16string& post_data);

 protected:
  BOOL OnInitDialog() override;
  // Prints (as shown, or as text), then closes.
  void OnOK() override;

 private:
  void PrintAsText();
  void PrintAsShown();
  void OnLink(const std::u16string& target, const std::u16string& data);
  void OnInlineImage(const std::u16string& target, DWORD cookie);
  LRESULT OnNotify(WPARAM wparam, LPARAM lparam);
  void OnHelpCommand();
  LRESULT OnHelp(WPARAM wparam, LPARAM lparam);
  LRESULT OnStylusDown(WPARAM wparam, LPARAM lparam);

  HWND html_ = nullptr;
  std::u16string page_address_;
  bool text_only_ = false;
  std::u16string base_address_;
  std::u16string navigate_address_;  // what a posted navigation points at until it is taken
  HWND menu_bar_ = nullptr;
};

}  // namespace vostrel
