// The main dialog: template 102, menu 156 with its "Other" popup, the menu-bar record 156,
// the icon 142 and the strings the dialog and every dialog's menu bar use.
#include "app/res/main_dialog_ids.h"
#include "app/res/subjects.h"
#include "kernel/embedded_files.h"
#include "rc/dialog_template.h"
#include "rc/menu_template.h"

namespace vostrel::res {
namespace {

// These are the numeric resource types for menu, raw data and group icon, written out as numbers.
constexpr WORD kRtMenu = 4;
constexpr WORD kRtRcData = 10;
constexpr WORD kRtGroupIcon = 14;
constexpr BYTE kButtonEnabled = 0x04;        // TBSTATE_ENABLED
constexpr BYTE kDropDownAutoSize = 0x18;     // TBSTYLE_DROPDOWN | TBSTYLE_AUTOSIZE

// Each picker is a label, then its list 9 units lower. Only the Word and HTML pickers have a "text
// only" check 22 units below the label, so the rows step by 33 units where a check is present and
// by 24 units where it is not.
std::vector<BYTE> MainDialogTemplate() {
  using ce::rc::DialogRect;
  // Both "only text" checks share this one caption.
  const std::u16string only_text = u"Print only text (discard formating)";
  ce::rc::DialogTemplate dialog(u"Vostrel", 160, 165);
  dialog.ExStyle(kMainDialogExStyle)
      .Label(u"Choose to print PocketWord file...", DialogRect{4, 3, 152, 8})
      .ComboBox(kWordPicker, DialogRect{4, 12, 152, 86}, kPickerStyle)
      .CheckBox(kWordAsTextCheck, only_text, DialogRect{4, 25, 152, 10})
      .Label(u"Choose to print HTML page...", DialogRect{4, 36, 152, 8})
      .ComboBox(kHtmlPicker, DialogRect{4, 45, 152, 86}, kPickerStyle)
      .CheckBox(kHtmlAsTextCheck, only_text, DialogRect{4, 58, 152, 10})
      .Label(u"Choose to print text file...", DialogRect{4, 69, 152, 8})
      .ComboBox(kTextPicker, DialogRect{4, 78, 152, 86}, kPickerStyle)
      .Label(u"Choose to print raster graphic file...", DialogRect{4, 93, 152, 8})
      .ComboBox(kPicturePicker, DialogRect{4, 102, 152, 86}, kPickerStyle)
      .Label(u"Choose to print E-Mail data...", DialogRect{4, 117, 152, 8})
      .ComboBox(kMailPicker, DialogRect{4, 126, 152, 86}, kPickerStyle)
      .Label(u"Choose to print clipboard data...", DialogRect{4, 141, 152, 8})
      .ComboBox(kClipboardPicker, DialogRect{4, 150, 152, 72}, kPickerStyle);
  return dialog.Bytes();
}

std::vector<BYTE> MainMenu() {
  using ce::rc::MenuCommand;
  using ce::rc::MenuSeparator;
  // The menu has a single top-level popup, "Other", with separators dividing the dialogs, the
  // printer commands and Exit.
  return ce::rc::MenuTemplateBytes({ce::rc::MenuPopup(u"Other", {
                                        MenuCommand(kTextFormattingCommand, u"Text Formatting..."),
                                        MenuCommand(kScreenCaptureCommand, u"Screen Capture..."),
                                        MenuCommand(kPrintBarcodeCommand, u"Print Barcode..."),
                                        MenuCommand(kCardReaderCommand, u"Magstripe Card Reader..."),
                                        MenuSeparator(),
                                        MenuCommand(kPrinterSettingsCommand, u"Printer Settings"),
                                        MenuCommand(kPrinterPropertiesCommand, u"Printer Properties"),
                                        MenuCommand(kAutoStartCommand, u"Auto start with PDA"),
                                        MenuSeparator(),
                                        MenuCommand(kExitCommand, u"Exit"),
                                    })});
}

// The menu bar record refers to menu 156 and holds one button, "Other", with no image and popup 0.
// It is enabled, shown as an auto-sized drop-down, and labelled by string 32773.
std::vector<BYTE> MainMenuBar() {
  ce::rc::MenuBarButton other;
  other.image = ce::rc::kNoImage;
  other.command = kOtherButton;
  other.state = kButtonEnabled;
  other.style = kDropDownAutoSize;
  // The string number is stored as a WORD in the record; 32773 fits below 65536, so the cast keeps
  // its value.
  other.string_id = static_cast<WORD>(kOtherString);
  other.popup = 0;
  return ce::rc::MenuBarRecordBytes(kMainMenu, {other});
}

}  // namespace

void AddMainDialogResources(ce::ResourceTable& table) {
  // 5 is the numeric dialog type.
  table.Add(ce::ResourceId(5 /* RT_DIALOG */), ce::ResourceId(kMainDialogTemplate), MainDialogTemplate());
  table.Add(ce::ResourceId(kRtMenu), ce::ResourceId(kMainMenu), MainMenu());
  // The menu bar record is raw data stored under the same number as the menu, 156, so both share
  // one number under different types.
  table.Add(ce::ResourceId(kRtRcData), ce::ResourceId(kMainMenu), MainMenuBar());
  // Icon 142 takes its bytes from the embedded file "vostrel.png".
  table.Add(ce::ResourceId(kRtGroupIcon), ce::ResourceId(kMainIcon), ce::FindEmbeddedFile("vostrel.png"));
  // The caption string ends in a space, so text appended after it is separated from "ver".
  table.AddStrings({
      {kCaptionString, u"Vostrel ver "},
      {kHelpString, u"Help"},
      {kCancelString, u"  X  Cancel"},
      {kOtherString, u"Other"},
      {kClipboardTextString, u"Clipboard text"},
      {kClipboardPictureString, u"Clipboard picture"},
      {kClipboardEmptyString, u"Clipboard is empty"},
      {kUnknownFormatString, u"Unknown format"},
  });
}

}  // namespace vostrel::res
