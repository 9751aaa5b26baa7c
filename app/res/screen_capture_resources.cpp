// The screen capture dialog: template 149.
#include <vector>

#include "app/res/screen_capture_ids.h"
#include "app/res/subjects.h"
#include "ce/resources.h"
#include "ce/user.h"
#include "rc/dialog_template.h"

namespace vostrel::res {
namespace {

using ce::rc::DialogRect;

// The explanation text fills the top. The four key radios are laid out in two columns, keys 1 and
// 2 on the left at x 22 and keys 3 and 4 on the right at x 88, inside a group box that is added
// after them. "Activate" is the default button.
std::vector<BYTE> ScreenCaptureDialogTemplate() {
  return ce::rc::DialogTemplate(u"Screen capture", 160, 165)
      .ExStyle(WS_EX_CAPTIONOKBTN)
      .Label(u"Press one of the four system keys to choose which key will do screen capture. After activating the "
             u"feature return to this dialog with icon positioned in 'Today' screen. Screen contents will be placed "
             u"in Clipboard.",
             DialogRect{7, 7, 146, 43})
      .RadioButton(kKey1Radio, u"Key 1", DialogRect{22, 65, 50, 10}, WS_GROUP | WS_TABSTOP)
      .RadioButton(kKey2Radio, u"Key 2", DialogRect{22, 82, 50, 10})
      .RadioButton(kKey3Radio, u"Key 3", DialogRect{88, 65, 50, 10})
      .RadioButton(kKey4Radio, u"Key 4", DialogRect{88, 81, 50, 10})
      .GroupBox(u"Select hardware key", DialogRect{7, 51, 146, 50})
      .DefPushButton(kActivateButton, u"Activate", DialogRect{52, 108, 50, 14})
      .Bytes();
}

}  // namespace

void AddScreenCaptureResources(ce::ResourceTable& table) {
  // The dialog has no lists or strings, so only its template is added.
  table.Add(RT_DIALOG, kScreenCaptureDialogTemplate, ScreenCaptureDialogTemplate());
}

}  // namespace vostrel::res
