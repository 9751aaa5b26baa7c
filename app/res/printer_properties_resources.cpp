// The printer properties dialog: template 110, the off-line text and the names of the eleven
// capabilities.
#include <string>
#include <vector>

#include "app/res/printer_properties_ids.h"
#include "app/res/subjects.h"
#include "ce/commctrl.h"
#include "ce/resources.h"
#include "ce/user.h"
#include "rc/dialog_template.h"

namespace vostrel::res {
namespace {

using ce::rc::DialogRect;

// The switches show their state; a tap does not change it.
constexpr DWORD kShownCheckBox = BS_CHECKBOX;

// The version and identity labels start empty and centred, and both carry their own numbers so
// their text can be set later.
std::vector<BYTE> PrinterPropertiesTemplate() {
  ce::rc::DialogTemplate dialog(u"About printer", 160, 165);
  dialog.ExStyle(WS_EX_CAPTIONOKBTN)
      .Label(u"", DialogRect{2, 3, 156, 8}, kVersionText, SS_CENTER)
      .Label(u"", DialogRect{2, 14, 156, 16}, kIdentityText, SS_CENTER)
      .GroupBox(u"Printer support:", DialogRect{2, 32, 156, 94})
      .Control({ce::rc::ControlClass::Named(WC_LISTVIEWW), kCapabilityList, u"", DialogRect{6, 42, 148, 80},
                LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL | WS_BORDER | WS_TABSTOP})
      .GroupBox(u"Switches", DialogRect{2, 128, 156, 34}, kSwitchesGroup)
      .Label(u"ON:", DialogRect{6, 140, 16, 8}, kSwitchesOnLabel);
  // Eight entries: switches 1 to 7, then "JIS".
  static constexpr const char16_t* kSwitchNames[] = {u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"JIS"};
  // The ids run from 1045 upward, so i = 7 gives 1052, which is kJisDefaultCheck, and switches 1
  // to 7 get 1045 to 1051. The boxes start at x 22, right after the "ON:" label that ends there (6
  // + 16).
  for (short i = 0; i < 8; ++i) {
    // The boxes step 16 units apart: i = 0 is at 22, switch 7 (i = 6) at 118 and "JIS" (i = 7) at
    // 134.
    const short x = static_cast<short>(22 + i * 16);
    // "JIS" needs more room than a single digit, so the last box is 26 wide and ends at 160.
    const short cx = i == 7 ? 26 : 16;
    dialog.Control({ce::rc::ControlClass::Button(), static_cast<WORD>(kFirstSwitchCheck + i), kSwitchNames[i],
                    DialogRect{x, 139, cx, 10}, kShownCheckBox});
  }
  return dialog.Bytes();
}

}  // namespace

void AddPrinterPropertiesResources(ce::ResourceTable& table) {
  table.Add(RT_DIALOG, kPrinterPropertiesTemplate, PrinterPropertiesTemplate());
  // Strings 170 to 180 hold the eleven capability names, one per number in order starting at
  // kFirstCapabilityString.
  table.AddStrings({
      {kOffLineString, u"Printer is off line."},
      {170, u"IrDA Connection"},
      {171, u"Magnetic Cards Reader"},
      {172, u"Three Head MC Reader at Once"},
      {173, u"Katakana Symbols"},
      {174, u"Kanji Symbols"},
      {175, u"Farenhait Temperature"},
      {176, u"Bluetooth Connection"},
      {177, u"Upgradable Firmware"},
      {178, u"Korean Symbols"},
      {179, u"Black mark (labels) Support"},
      {180, u"Barcode Reader"},
  });
}

}  // namespace vostrel::res
