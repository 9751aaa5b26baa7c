// The HTML printing dialog: template 137, the HTML view filling the whole dialog.
#include <vector>

#include "app/res/html_print_ids.h"
#include "app/res/subjects.h"
#include "ce/resources.h"
#include "ce/user.h"
#include "rc/dialog_template.h"

namespace vostrel::res {
namespace {

// The view control is created by this class name, not by a built-in control class.
constexpr char16_t kHtmlViewClass[] = u"DISPLAYCLASS";
constexpr DWORD kHtmlViewStyle = 0x56000080;

std::vector<BYTE> HtmlPrintDialogTemplate() {
  // The single control covers the whole 160 by 165 dialog area, so the dialog shows nothing but
  // the view.
  return ce::rc::DialogTemplate(u"HTML prining", 160, 165)
      .ExStyle(WS_EX_CAPTIONOKBTN)
      .Control({ce::rc::ControlClass::Named(kHtmlViewClass), kHtmlView, u"HTML", ce::rc::DialogRect{0, 0, 160, 165},
                kHtmlViewStyle})
      .Bytes();
}

}  // namespace

void AddHtmlPrintResources(ce::ResourceTable& table) {
  // The dialog has no lists or strings of its own, so only the template is added.
  table.Add(RT_DIALOG, kHtmlPrintDialogTemplate, HtmlPrintDialogTemplate());
}

}  // namespace vostrel::res
