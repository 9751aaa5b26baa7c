// The card reader dialog: template 150 and the texts its card box shows.
#include <vector>

#include "app/res/card_reader_ids.h"
#include "app/res/subjects.h"
#include "ce/commctrl.h"
#include "ce/resources.h"
#include "ce/user.h"
#include "rc/dialog_template.h"

namespace vostrel::res {
namespace {

using ce::rc::DialogRect;

// This is the same up-down style as the barcode dialog. The up-down is added right after the delay
// edit, so UDS_AUTOBUDDY pairs the two and the typed or stepped seconds appear in the edit.
constexpr DWORD kNumberUpDown = UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_NOTHOUSANDS;

std::vector<BYTE> CardReaderDialogTemplate() {
  // The delay edit uses ES_NUMBER without ES_READONLY, so seconds can be typed directly. Its
  // up-down starts at x 112, which is 82 + 30, where the edit ends. The card data box is
  // multiline, read-only and scrolls, so it only shows what was read.
  return ce::rc::DialogTemplate(u"Read card", 160, 165)
      .ExStyle(WS_EX_CAPTIONOKBTN)
      .CheckBox(kTrack1Check, u"Read tracks 1", DialogRect{4, 4, 72, 10})
      .CheckBox(kTrack2Check, u"Read tracks 2", DialogRect{4, 16, 72, 10})
      .CheckBox(kTrack3Check, u"Read tracks 3", DialogRect{4, 28, 72, 10})
      .EditText(kCardDelayEdit, DialogRect{82, 4, 30, 12}, ES_NUMBER)
      .Control({ce::rc::ControlClass::Named(UPDOWN_CLASSW), kCardDelayUpDown, u"", DialogRect{112, 4, 9, 12},
                kNumberUpDown})
      .Label(u"Secs", DialogRect{124, 6, 32, 8})
      .CheckBox(kSeparateReadInfoCheck, u"Separate read info", DialogRect{4, 42, 90, 10})
      .CheckBox(kLongDelayCheck, u"Long delay reading", DialogRect{4, 54, 90, 10})
      .PushButton(kReadCardButton, u"Read card", DialogRect{98, 44, 58, 16})
      .Label(u"Card data:", DialogRect{4, 70, 152, 8})
      .EditText(kCardDataEdit, DialogRect{4, 79, 152, 82}, ES_MULTILINE | ES_READONLY | WS_VSCROLL)
      .Bytes();
}

}  // namespace

// The dialog has no lists, so only the template and the three reader messages are added, with no
// initialisation data.
void AddCardReaderResources(ce::ResourceTable& table) {
  table.Add(RT_DIALOG, kCardReaderDialogTemplate, CardReaderDialogTemplate());
  table.AddStrings({
      {kNoCardReaderString, u"Magstripe card reader is not support by the current printer!"},
      {kBadCardCommandString, u"Not a valid magstripe card reader command!"},
      {kCardTimeoutString, u"Read magstripe timeout expire without swipe."},
  });
}

}  // namespace vostrel::res
