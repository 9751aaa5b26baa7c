// The font-rendered text dialog (template 160, "Text printing"): shows a text file in any
// installed TrueType font at the chosen size, weight, style and alignment, and on confirm
// draws the whole text (or the chosen selection) into one-bit page bitmaps at the printer's
// resolution and prints them page by page. Its choices live in the profile section "Text".
//
//   vostrel::FontTextPrintDialog dialog(u"\\My Documents\\notes.txt", main_dialog->Handle());
//   dialog.DoModal();
#pragma once

#include <string>

#include "ce/gdi.h"
#include "framework/dialog.h"

namespace vostrel {

inline constexpr char16_t kFontTextHelpTopic[] = u"text";
inline constexpr char16_t kFontTextSection[] = u"Text";

class FontTextPrintDialog : public ce::fw::Dialog {
 public:
  FontTextPrintDialog(std::u16string path, HWND parent);
  ~FontTextPrintDialog() override;

  const ce::fw::MessageMap& GetMessageMap() const override;

  // Reads the controls and makes the font for `dots_per_inch`; keeps the current font when
  // its record would be the same. Whether a font is there.
  bool BuildTextFont(int dots_per_inch);
  // The font record the fields give at `dots_per_inch`.
  LOGFONTW TextFontRecord(int dots_per_inch) const;
  HFONT Font() const { return font_; }
  HWND Preview() const { return preview_; }
  HWND MenuBar() const { return menu_bar_; }

 protected:
  void DoDataExchange(ce::fw::DataExchange& exchange) override;
  BOOL OnInitDialog() override;
  // Stores the settings, prints, closes.
  void OnOK() override;

 private:
  void FillFontList();
  void RequestFont();
  LRESULT OnRebuildFont(WPARAM wparam, LPARAM lparam);
  void OnAlignmentChange();
  void Print();
  void StoreSettings();
  void OnHelpCommand();
  LRESULT OnHelp(WPARAM wparam, LPARAM lparam);
  LRESULT OnStylusDown(WPARAM wparam, LPARAM lparam);

  HWND preview_ = nullptr;
  HWND font_combo_ = nullptr;
  int italic_ = 0;
  int strike_ = 0;
  int underline_ = 0;
  int h_align_ = 0;
  int weight_ = 4;
  int size_ = 10;
  std::u16string path_;
  std::u16string font_name_;
  HFONT font_ = nullptr;
  LOGFONTW font_record_{};
  int screen_dpi_ = 96;
  HWND menu_bar_ = nullptr;
};

}  // namespace vostrel
