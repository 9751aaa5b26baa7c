// The Word printing dialog: template 136, the rich-ink document control filling it.
#include <vector>

#include "app/res/subjects.h"
#include "app/res/word_print_ids.h"
#include "ce/resources.h"
#include "ce/user.h"
#include "rc/dialog_template.h"

namespace vostrel::res {
namespace {

using ce::rc::DialogRect;

// The dialog is 160 by 165 dialog units, with no controls other than the "INKX" document control.
std::vector<BYTE> WordPrintDialogTemplate() {
  // The control has window text "RichEdit" and covers the whole client area from the origin, so it
  // is the only thing the dialog shows.
  return ce::rc::DialogTemplate(u"Word printing", 160, 165)
      .ExStyle(WS_EX_CAPTIONOKBTN)
      .Control({ce::rc::ControlClass::Named(u"INKX"), kWordDocumentControl, u"RichEdit", DialogRect{0, 0, 160, 165},
                WS_VISIBLE | WS_TABSTOP})
      .Bytes();
}

}  // namespace

// Registers the template as an RT_DIALOG resource under kWordPrintDialogTemplate; no menu or
// strings of its own are added here.
void AddWordPrintResources(ce::ResourceTable& table) {
  table.Add(RT_DIALOG, kWordPrintDialogTemplate, WordPrintDialogTemplate());
}

}  // namespace vostrel::res
