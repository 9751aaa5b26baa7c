// The picture print dialog: template 141, the preview above, the stretch group and the two
// alignment lists below, and the lists' items as the dialog's initialisation data.
#include <iterator>
#include <string_view>
#include <vector>

#include "app/res/picture_print_ids.h"
#include "app/res/subjects.h"
#include "ce/resources.h"
#include "ce/user.h"
#include "rc/dialog_init_data.h"
#include "rc/dialog_template.h"

namespace vostrel::res {
namespace {

using ce::rc::DialogRect;

constexpr char16_t kBitmapViewClass[] = u"STATICBITMAP";  // the kit's preview control
constexpr DWORD kDropList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP | WS_GROUP;
// With scroll bars, and centred: a picture larger than the preview starts at its middle.
constexpr DWORD kPreviewStyle = SS_BITMAP | SS_NOTIFY | SS_CENTERIMAGE | WS_HSCROLL | WS_VSCROLL;

constexpr std::u16string_view kHorizontalItems[] = {u"Left", u"Center in Page", u"Right"};
constexpr std::u16string_view kVerticalItems[] = {u"Top", u"Center in Page", u"Bottom"};

std::vector<BYTE> PicturePrintDialogTemplate() {
  return ce::rc::DialogTemplate(u"Picture printing preview", 160, 165)
      .ExStyle(WS_EX_CAPTIONOKBTN)
      .Control({ce::rc::ControlClass::Named(kBitmapViewClass), kPictureView, u"Bitmap", DialogRect{2, 2, 156, 110},
                kPreviewStyle})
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

std::vector<BYTE> PicturePrintDialogInitData() {
  return ce::rc::DialogInitDataBytes({
      {kHorizontalAlignCombo, {std::begin(kHorizontalItems), std::end(kHorizontalItems)}},
      {kVerticalAlignCombo, {std::begin(kVerticalItems), std::end(kVerticalItems)}},
  });
}

}  // namespace

void AddPicturePrintResources(ce::ResourceTable& table) {
  table.Add(RT_DIALOG, kPicturePrintDialogTemplate, PicturePrintDialogTemplate());
  table.Add(ce::rc::kDialogInitResourceType, kPicturePrintDialogTemplate, PicturePrintDialogInitData());
}

}  // namespace vostrel::res
