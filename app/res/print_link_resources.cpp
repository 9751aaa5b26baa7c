// The printer link's resources: the progress dialog of every print job and the texts that the
// printer open and the job frame show.
#include "app/res/subjects.h"

#include "ce/resources.h"
#include "ce/user.h"
#include "rc/dialog_template.h"

namespace vostrel::res {
namespace {

// Dialog 134 and string 134 ("Help") share a number but are different resource types.
constexpr WORD kProgressDialog = 134;
// Only the status label has its own number, so its text can be changed while the job runs; the
// other label uses the shared static number.
constexpr WORD kProgressStatus = 1077;

std::vector<BYTE> ProgressDialogTemplate() {
  using ce::rc::DialogTemplate;
  // This dialog sets its style itself and does not add WS_EX_CAPTIONOKBTN, so STOP, sending
  // IDCANCEL, is its button. The "SIPPREF" control sits at -10, -10 with a 5 by 5 size and is
  // disabled, so it stays outside the visible area and cannot be tapped.
  return DialogTemplate(u"Printing\u2026", 160, 165)
      .Style(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_VISIBLE)
      .Label(u"Preparing\u2026", {6, 30, 148, 24}, kProgressStatus, SS_CENTER)
      .Label(u"To stop printing push buton\u2026", {6, 70, 148, 12}, ce::rc::kStaticId, SS_CENTER)
      .PushButton(IDCANCEL, u"STOP", {50, 90, 60, 20})
      .Control({ce::rc::ControlClass::Named(u"SIPPREF"), ce::rc::kStaticId, u"", {-10, -10, 5, 5}, WS_DISABLED})
      .Bytes();
}

}  // namespace

void AddPrintLinkResources(ce::ResourceTable& table) {
  table.Add(RT_DIALOG, kProgressDialog, ProgressDialogTemplate());
  // Strings 115 and 120 each take two %d numbers, the current value then the total, for example
  // "Printing page 2 from 5…". String 133 holds a line break, so it shows on two lines.
  table.AddStrings({
      {111, u"Connecting\u2026"},
      {112, u"Disconnecting\u2026"},
      {113, u"Checking\u2026"},
      {114, u"Sending\u2026"},
      {115, u"Printing page %d from %d\u2026"},
      {116, u"Canceling\u2026"},
      {117, u"Preparing\u2026"},
      {118, u"Not a valid image!"},
      {119, u"Can not connect to a valid printer!"},
      {120, u"Sending %d from %d bytes\u2026"},
      {121, u"Waiting end of print\u2026"},
      {122, u"Error while printing!"},
      {123, u"Flushing print\u2026"},
      {124, u"Error while sending data to the printer!"},
      {125, u"Nothing to print!"},
      {126, u"Collecting info\u2026"},
      {127, u"Reading\u2026"},
      {133, u"Not enought memory for hold printing data!\nTry to free maximum memory or print smaller object."},
  });
}

}  // namespace vostrel::res
