// The font-rendered text dialog: template 160 with the preview above the font choices, and
// the items of its alignment and weight lists as the dialog's initialisation data.
#include <iterator>
#include <string_view>
#include <vector>

#include "app/res/font_text_print_ids.h"
#include "app/res/subjects.h"
#include "ce/commctrl.h"
#include "ce/resources.h"
#include "ce/user.h"
#include "rc/dialog_init_data.h"
#include "rc/dialog_template.h"

namespace vostrel::res {
namespace {

using ce::rc::DialogRect;

// The font list adds CBS_SORT on top of this style; the alignment and weight lists keep their
// items in the order given.
constexpr DWORD kDropList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// The preview is read-only and multiline, scrolls vertically, and keeps a border and a tab stop so
// it can be focused and scrolled.
constexpr DWORD kPreviewStyle = ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_BORDER | WS_TABSTOP;
// The up-down takes the size edit created just before it as its buddy.
constexpr DWORD kSizeUpDown = UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_NOTHOUSANDS;

// These lists are unsorted, so an index equals the array position: "Center" is 1 and "Bold" is 7.
constexpr std::u16string_view kAlignItems[] = {u"Left", u"Center", u"Right"};
constexpr std::u16string_view kWeightItems[] = {u"Default", u"Thin",     u"Extralight", u"Light",     u"Normal",
                                                u"Medium",  u"Semibold", u"Bold",       u"Extrabold", u"Heavy"};

// The preview fills the top 86 units. Below it sit the font and alignment lists side by side, then
// size, weight and the three style checks. The size up-down at x 30 touches the edit's right edge
// (2 + 28).
std::vector<BYTE> FontTextDialogTemplate() {
  return ce::rc::DialogTemplate(u"Text printing", 160, 165)
      .ExStyle(WS_EX_CAPTIONOKBTN)
      .EditText(kFontTextPreview, DialogRect{2, 2, 156, 86}, kPreviewStyle)
      .Label(u"Choose font:", DialogRect{2, 91, 74, 8})
      .ComboBox(kFontTextFontCombo, DialogRect{2, 100, 74, 80}, kDropList | CBS_SORT)
      .Label(u"Horizontal alignment:", DialogRect{80, 91, 78, 8})
      .ComboBox(kFontTextAlignCombo, DialogRect{80, 100, 78, 50}, kDropList)
      .Label(u"Font size:", DialogRect{2, 116, 40, 8})
      .EditText(kFontTextSizeEdit, DialogRect{2, 125, 28, 12}, ES_NUMBER | WS_TABSTOP)
      .Control({ce::rc::ControlClass::Named(UPDOWN_CLASSW), kFontTextSizeUpDown, u"", DialogRect{30, 125, 9, 12},
                kSizeUpDown})
      .Label(u"Weight:", DialogRect{44, 116, 48, 8})
      .ComboBox(kFontTextWeightCombo, DialogRect{44, 125, 48, 90}, kDropList)
      .CheckBox(kFontTextItalicCheck, u"Italic", DialogRect{96, 116, 62, 10})
      .CheckBox(kFontTextUnderlineCheck, u"Underline", DialogRect{96, 128, 62, 10})
      .CheckBox(kFontTextStrikeCheck, u"Strikethrough", DialogRect{96, 140, 62, 10})
      .Bytes();
}

// Only the alignment and weight lists get items here; the sorted font list has no entry in this
// data.
std::vector<BYTE> FontTextDialogInitData() {
  return ce::rc::DialogInitDataBytes({
      {kFontTextAlignCombo, {std::begin(kAlignItems), std::end(kAlignItems)}},
      {kFontTextWeightCombo, {std::begin(kWeightItems), std::end(kWeightItems)}},
  });
}

}  // namespace

void AddFontTextPrintResources(ce::ResourceTable& table) {
  // The template and its initialisation data share the number 160, once under each resource type.
  table.Add(RT_DIALOG, kFontTextDialogTemplate, FontTextDialogTemplate());
  table.Add(ce::rc::kDialogInitResourceType, kFontTextDialogTemplate, FontTextDialogInitData());
}

}  // namespace vostrel::res
