// The text formatting dialog: template 148, the items its font and character-set lists start
// with (its initialisation data), and the question of "&Del Tab".
#include <iterator>
#include <string_view>
#include <vector>

#include "app/res/subjects.h"
#include "app/res/text_format_ids.h"
#include "ce/commctrl.h"
#include "ce/resources.h"
#include "ce/user.h"
#include "rc/dialog_init_data.h"
#include "rc/dialog_template.h"

namespace vostrel::res {
namespace {

using ce::rc::DialogRect;

// Drop-down lists without an edit part, scrolling and reachable by Tab; each combo box's rect
// height below also covers its opened list.
constexpr DWORD kDropList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// Read-only and digits-only, so a value changes only through the up-down control beside it.
constexpr DWORD kNumberEdit = ES_READONLY | ES_NUMBER;
// The up-down writes its position into its buddy as a plain integer, sits on the buddy's right
// edge, takes the control just before it as buddy and answers the arrow keys.
constexpr DWORD kNumberUpDown = UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_NOTHOUSANDS;

// The initial items of kFontList, in list order; TextFormatDialogInitData passes all five.
constexpr std::u16string_view kFonts[] = {u"Font A", u"Font B", u"Downloadable A", u"Downloadable B",
                                          u"Japanese"};
constexpr std::u16string_view kCharsets[] = {u"U.S.A.",    u"France",     u"Germany",  u"U.K.",
                                             u"Danmark I", u"Sweden",     u"Italy",    u"Spain I",
                                             u"Japan",     u"Norway",     u"Danmark II", u"Spain II",
                                             u"Latin America", u"Korea"};

// A number edit box with its up-down control right after it (the up-down takes it as buddy).
void NumberField(ce::rc::DialogTemplate& dialog, std::u16string label, DialogRect label_at, WORD edit,
                 WORD updown, DialogRect edit_at) {
  // The up-down goes flush against the edit's right edge, 9 units wide, on the same row and
  // height: an edit at {52, 30, 26, 12} gives {78, 30, 9, 12}. It is added straight after the edit
  // so that the auto-buddy finds that edit.
  dialog.Label(std::move(label), label_at)
      .EditText(edit, edit_at, kNumberEdit)
      .Control({ce::rc::ControlClass::Named(UPDOWN_CLASSW), updown, u"",
                DialogRect{static_cast<short>(edit_at.x + edit_at.cx), edit_at.y, 9, edit_at.cy}, kNumberUpDown});
}

std::vector<BYTE> TextFormatDialogTemplate() {
  // The dialog is 160 by 165 dialog units; rows sit at y 1, 15, 30, 44, 58, 74 and 86, with the
  // left column at x 4 and the right one at x 82.
  ce::rc::DialogTemplate dialog(u"Text formatting", 160, 165);
  dialog.ExStyle(WS_EX_CAPTIONOKBTN)
      .Label(u"Choose font:", DialogRect{4, 3, 54, 8})
      .ComboBox(kFontList, DialogRect{60, 1, 96, 70}, kDropList)
      .Label(u"Translation CP:", DialogRect{4, 17, 54, 8})
      .ComboBox(kCodePageList, DialogRect{60, 15, 96, 90}, kDropList);
  NumberField(dialog, u"Left space:", DialogRect{4, 32, 48, 8}, kLeftSpaceEdit, kLeftSpaceUpDown,
              DialogRect{52, 30, 26, 12});
  NumberField(dialog, u"Right space:", DialogRect{82, 32, 48, 8}, kRightSpaceEdit, kRightSpaceUpDown,
              DialogRect{130, 30, 26, 12});
  NumberField(dialog, u"Left margin:", DialogRect{4, 46, 48, 8}, kLeftMarginEdit, kLeftMarginUpDown,
              DialogRect{52, 44, 26, 12});
  NumberField(dialog, u"Width:", DialogRect{82, 46, 48, 8}, kWidthEdit, kWidthUpDown, DialogRect{130, 44, 26, 12});
  NumberField(dialog, u"Line Height:", DialogRect{4, 60, 48, 8}, kLineHeightEdit, kLineHeightUpDown,
              DialogRect{52, 58, 26, 12});
  // The charset list takes the right half of the Line Height row. The tab position edit and its
  // up-down are placed by hand the way NumberField would place them (66 + 28 = 94), but without a
  // label.
  dialog.ComboBox(kCharsetList, DialogRect{82, 58, 74, 90}, kDropList)
      .CheckBox(kBoldCheck, u"Bold", DialogRect{4, 74, 76, 10})
      .CheckBox(kUnderlineCheck, u"Underline", DialogRect{82, 74, 74, 10})
      .CheckBox(kDoubleWidthCheck, u"Double width", DialogRect{4, 86, 76, 10})
      .CheckBox(kDoubleHeightCheck, u"Double height", DialogRect{82, 86, 74, 10})
      .GroupBox(u"TAB positions (in symbols)", DialogRect{2, 99, 156, 63})
      .Control({ce::rc::ControlClass::Named(TRACKBAR_CLASSW), kTabSlider, u"", DialogRect{6, 110, 148, 18},
                TBS_HORZ | TBS_BOTTOM | WS_TABSTOP})
      .EditText(kTabPositionEdit, DialogRect{66, 130, 28, 12}, kNumberEdit)
      .Control({ce::rc::ControlClass::Named(UPDOWN_CLASSW), kTabPositionUpDown, u"", DialogRect{94, 130, 9, 12},
                kNumberUpDown})
      .PushButton(kAddTabButton, u"&Add Tab", DialogRect{8, 145, 60, 13})
      .PushButton(kDeleteTabButton, u"&Del Tab", DialogRect{92, 145, 60, 13});
  return dialog.Bytes();
}

// Pairs each combo box id with its strings in array order: 5 fonts for kFontList and 14 character
// sets for kCharsetList. kCodePageList gets no initial items here.
std::vector<BYTE> TextFormatDialogInitData() {
  return ce::rc::DialogInitDataBytes({
      {kFontList, {std::begin(kFonts), std::end(kFonts)}},
      {kCharsetList, {std::begin(kCharsets), std::end(kCharsets)}},
  });
}

}  // namespace

void AddTextFormatResources(ce::ResourceTable& table) {
  // The template and its initialisation data share the id kTextFormatDialogTemplate, which is what
  // ties the init data to this dialog.
  table.Add(RT_DIALOG, kTextFormatDialogTemplate, TextFormatDialogTemplate());
  table.Add(ce::rc::kDialogInitResourceType, kTextFormatDialogTemplate, TextFormatDialogInitData());
  // The reset-or-remove question is stored in the string table under kResetTabsQuestionString.
  table.AddStrings({{kResetTabsQuestionString, u"Do You want to Reset (push YES) ot Remove (push NO) all tabs?"}});
}

}  // namespace vostrel::res
