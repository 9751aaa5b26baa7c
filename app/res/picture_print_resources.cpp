// The picture print dialog: template 141, the preview above, the stretch group and the two
// alignment lists below, and the lists' items as the dialog's initialisation data.
#include <span>
#include <string_view>
#include <vector>

#include "app/res/picture_print_ids.h"
#include "app/res/subjects.h"
#include "ce/resources.h"
#include "ce/user.h"
#include "rc/dialog_template.h"

namespace vostrel::res {
namespace {

using ce::rc::DialogRect;

constexpr WORD kDialogInitType = 240;
constexpr char16_t kBitmapViewClass[] = u"STATICBITMAP";  // the kit's preview control
constexpr WORD kComboAddString = 0x0143;  // CB_ADDSTRING
constexpr DWORD kDropList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP;

constexpr std::u16string_view kHorizontalItems[] = {u"Left", u"Center in Page", u"Right"};
constexpr std::u16string_view kVerticalItems[] = {u"Top", u"Center in Page", u"Bottom"};

std::vector<BYTE> PicturePrintDialogTemplate() {
  return ce::rc::DialogTemplate(u"Picture printing preview", 160, 165)
      .ExStyle(WS_EX_CAPTIONOKBTN)
      .Control({ce::rc::ControlClass::Named(kBitmapViewClass), kPictureView, u"", DialogRect{2, 2, 156, 110},
                WS_BORDER | WS_HSCROLL | WS_VSCROLL})
      .GroupBox(u"Stretch picture", DialogRect{2, 114, 68, 49})
      .RadioButton(kStretchNoneRadio, u"None", DialogRect{6, 124, 60, 10}, WS_GROUP | WS_TABSTOP)
      .RadioButton(kStretchWidthRadio, u"Width only", DialogRect{6, 136, 60, 10})
      .RadioButton(kStretchFitRadio, u"Fit to page", DialogRect{6, 148, 60, 10})
      .Label(u"Horizontal alignment:", DialogRect{74, 115, 84, 8})
      .ComboBox(kHorizontalAlignCombo, DialogRect{74, 124, 84, 60}, kDropList)
      .Label(u"Vertical alignment:", DialogRect{74, 139, 84, 8})
      .ComboBox(kVerticalAlignCombo, DialogRect{74, 148, 84, 60}, kDropList)
      .Bytes();
}

void AppendWord(std::vector<BYTE>& bytes, WORD value) {
  bytes.push_back(static_cast<BYTE>(value & 0xFF));
  bytes.push_back(static_cast<BYTE>(value >> 8));
}

// One CB_ADDSTRING record per item; the items are plain ASCII, the same in any ANSI page.
void AppendItems(std::vector<BYTE>& bytes, WORD control, std::span<const std::u16string_view> items) {
  for (std::u16string_view item : items) {
    AppendWord(bytes, control);
    AppendWord(bytes, kComboAddString);
    const DWORD count = static_cast<DWORD>(item.size() + 1);
    AppendWord(bytes, static_cast<WORD>(count & 0xFFFF));
    AppendWord(bytes, static_cast<WORD>(count >> 16));
    for (char16_t c : item) bytes.push_back(static_cast<BYTE>(c));
    bytes.push_back(0);
  }
}

std::vector<BYTE> PicturePrintDialogInitData() {
  std::vector<BYTE> bytes;
  AppendItems(bytes, kHorizontalAlignCombo, kHorizontalItems);
  AppendItems(bytes, kVerticalAlignCombo, kVerticalItems);
  AppendWord(bytes, 0);
  return bytes;
}

}  // namespace

void AddPicturePrintResources(ce::ResourceTable& table) {
  table.Add(RT_DIALOG, kPicturePrintDialogTemplate, PicturePrintDialogTemplate());
  table.Add(kDialogInitType, kPicturePrintDialogTemplate, PicturePrintDialogInitData());
}

}  // namespace vostrel::res
