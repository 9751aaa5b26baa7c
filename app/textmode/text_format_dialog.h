// The text formatting dialog (template 148, "Text formatting"): where the user sets how
// text-mode printing looks (printer font, translation code page, spacing, margin and width,
// line height, international character set, emphasis, up to 32 tab stops). Confirming stores
// the settings in the profile's "Text Format" section (text_format_settings.h) and makes the
// chosen code page the program's translation code page; cancelling stores nothing.
//
//   vostrel::TextFormatDialog dialog(main_dialog);
//   dialog.DoModal();
#pragma once

#include <array>

#include "app/textmode/text_format_settings.h"
#include "framework/dialog.h"

namespace vostrel {

// The help topic of the dialog.
inline constexpr char16_t kTextFormatHelpTopic[] = u"rawtext";

// Tab stops in character columns, ascending, ended by the first 0.
using TabList = std::array<BYTE, kTabListSize>;
// 8, 16, ... 248: the 32nd stop (256) does not fit in a byte and ends the list.
TabList DefaultTabList();

// The slider's range ends: its positions are tab columns + 1.
inline constexpr int kTabSliderFirst = 1;
inline constexpr int kTabSliderLastFontB = 42;  // fonts B (odd indexes)
inline constexpr int kTabSliderLastFontA = 32;  // fonts A and Japanese (even indexes)

class TextFormatDialog : public ce::fw::Dialog {
 public:
  // Reads the settings (and makes the stored code page the program's current one).
  explicit TextFormatDialog(ce::fw::Dialog* parent);
  explicit TextFormatDialog(HWND parent);

  const ce::fw::MessageMap& GetMessageMap() const override;

  // The menu bar with "Help" and "  X  Cancel", once the dialog is open.
  HWND MenuBar() const { return menu_bar_; }
  // The tab list as the dialog last read or set it.
  const TabList& Tabs() const { return tabs_; }

 protected:
  bool OnNotify(WPARAM wparam, LPARAM lparam, LRESULT* result) override;
  void DoDataExchange(ce::fw::DataExchange& exchange) override;
  BOOL OnInitDialog() override;
  // Stores the settings and the code page, then closes; a value out of range keeps it open.
  void OnOK() override;

 private:
  void ReadSettings();
  void MakeMenuBar();
  void FillCodePageList();
  void SelectCurrentCodePage();
  void SetCodePageDropWidth();
  void SelectFirstWhereNone(int list_id, int& setting);
  void SetUpDowns();
  void ApplyFont();
  void ShowTabs();
  void ReadTabs();
  void StoreSettings() const;

  void OnAddTab();
  void OnDeleteTab();
  void OnFontChanged();
  void OnHelpCommand();
  LRESULT OnHelp(WPARAM wparam, LPARAM lparam);
  LRESULT OnStylusDown(WPARAM wparam, LPARAM lparam);
  LRESULT OnSliderScroll(WPARAM wparam, LPARAM lparam);

  HWND Slider() const;
  HWND TabUpDown() const;

  // Exchanged with the controls: the lists by selected index, the rest as numbers.
  int font_ = 0;
  int code_page_index_ = -1;
  int left_space_ = 0;
  int space_ = 0;
  int left_position_ = 0;
  int width_ = static_cast<int>(kDefaultWidth);
  int height_ = static_cast<int>(kDefaultLineHeight);
  int charset_ = 0;
  int bold_ = 0;
  int underline_ = 0;
  int double_width_ = 0;
  int double_height_ = 0;
  TabList tabs_{};

  HWND menu_bar_ = nullptr;
};

}  // namespace vostrel
