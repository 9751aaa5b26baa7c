// The text print dialog: template 138, one read-only edit box that fills the dialog. Its menu
// bar's texts ("Help", "  X  Cancel") are those every dialog shares.
#include "app/res/subjects.h"
#include "app/res/text_print_ids.h"
#include "ce/resources.h"
#include "ce/user.h"
#include "rc/dialog_template.h"

namespace vostrel::res {
namespace {

std::vector<BYTE> TextPrintDialogTemplate() {
  using ce::rc::DialogRect;
  return ce::rc::DialogTemplate(u"Text printing", 160, 165)
      .ExStyle(WS_EX_CAPTIONOKBTN)
      .EditText(kTextPrintEdit, DialogRect{0, 0, 160, 165},
                ES_MULTILINE | ES_AUTOVSCROLL | ES_NOHIDESEL | ES_READONLY | WS_VSCROLL)
      .Bytes();
}

}  // namespace

void AddTextPrintResources(ce::ResourceTable& table) {
  table.Add(RT_DIALOG, kTextPrintDialogTemplate, TextPrintDialogTemplate());
}

}  // namespace vostrel::res
