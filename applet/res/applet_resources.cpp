/*
 * Builds the applet's resources in memory as byte templates. These are four dialog templates, two
 * menus each paired with an RCDATA menu-bar record under the same id, two group icons taken from
 * embedded PNG files, and the string table. MakeAppletResources gathers them into one
 * ResourceTable. Control and command ids come from applet_ids.h, which the dialog code uses to
 * look the controls up. A bar button refers to a popup by its position in the menu with the same
 * id, so the popup order in MainMenuTemplate and the indices in MainMenuBar must change together.
 */
#include "applet/res/applet_resources.h"

#include "applet/applet_ids.h"
#include "applet/symbol_draw.h"
#include "ce/aygshell.h"
#include "ce/commctrl.h"
#include "ce/resources.h"
#include "ce/user.h"
#include "kernel/embedded_files.h"
#include "kit/bitmap_view.h"
#include "rc/dialog_template.h"
#include "rc/menu_template.h"

namespace applet::res {
namespace {

using ce::rc::DialogRect;
using ce::rc::MenuCommand;
using ce::rc::MenuPopup;
using ce::rc::MenuSeparator;

// Every combo box here is a drop-down list. The printer and port lists also add CBS_SORT, which is
// why their fill code keeps item data at the index the add returns.
constexpr DWORD kDropList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// UDS_AUTOBUDDY pairs each up-down with the control created just before it, the read-only number
// edit. That edit must stay directly ahead of its up-down in the template. UDS_SETBUDDYINT makes
// the up-down write its position into that edit as text.
constexpr DWORD kNumberUpDown = UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_AUTOBUDDY | UDS_ARROWKEYS | UDS_NOTHOUSANDS;
constexpr DWORD kShownCheckBox = BS_CHECKBOX;  // plain: a tap does not change it
constexpr BYTE kButtonEnabled = 0x04;
constexpr BYTE kDropDownAutoSize = 0x18;
constexpr BYTE kAutoSize = 0x10;

// Builds a control whose class is given by its window class name, for the classes that have no
// shortcut in DialogTemplate.
ce::rc::DialogControl Named(const char16_t* name, WORD id, std::u16string text, DialogRect at, DWORD style) {
  return {ce::rc::ControlClass::Named(name), id, std::move(text), at, style};
}

std::vector<BYTE> MainDialogTemplate() {
  // All four dialogs are 160 by 165 dialog units. Each DialogRect is x, y, width and height, and
  // controls are created and tabbed in the order listed.
  ce::rc::DialogTemplate dialog(u"Printer ", 160, 165);
  // A combo box's height includes its dropped list: 60 for printers, 80 for ports, 100 for the
  // eleven brightness entries. The two empty labels receive the battery and temperature text at
  // run time. The status edit is multiline and read-only so longer messages wrap without being
  // editable.
  dialog.Label(u"Printer:", DialogRect{2, 4, 30, 8})
      .ComboBox(kPrinterList, DialogRect{34, 2, 124, 60}, kDropList | CBS_SORT)
      .Label(u"Port:", DialogRect{2, 18, 30, 8})
      .ComboBox(kPortList, DialogRect{34, 16, 124, 80}, kDropList | CBS_SORT)
      .GroupBox(u"Printer Info", DialogRect{2, 29, 156, 48})
      .Label(u"Battery voltage:", DialogRect{6, 38, 68, 8})
      .Label(u"", DialogRect{76, 38, 40, 8}, kBatteryText)
      .Label(u"Head temperature:", DialogRect{6, 48, 68, 8})
      .Label(u"", DialogRect{76, 48, 40, 8}, kTemperatureText)
      .Control(Named(TTBUTTON_CLASSW, kRefreshButton, u"~~Activate/Refresh", DialogRect{126, 35, 28, 22},
                     BS_OWNERDRAW | WS_TABSTOP))
      .Label(u"Status:", DialogRect{6, 60, 24, 8})
      .EditText(kStatusText, DialogRect{32, 58, 122, 17}, ES_READONLY | ES_MULTILINE)
      .GroupBox(u"Settable Parameters", DialogRect{2, 78, 156, 86})
      .Label(u"&Density:", DialogRect{6, 88, 28, 8})
      .ComboBox(kDensityList, DialogRect{34, 86, 38, 80}, kDropList)
      .Label(u"Auto off t&ime (min):", DialogRect{76, 88, 54, 8})
      .EditText(kAutoOffEdit, DialogRect{130, 86, 24, 11}, ES_READONLY | ES_NUMBER)
      .Control(Named(UPDOWN_CLASSW, kAutoOffUpDown, u"", DialogRect{146, 86, 8, 11}, kNumberUpDown))
      .CheckBox(kSlashZeroCheck, u"No Slash &Zero", DialogRect{6, 99, 74, 10})
      .CheckBox(kCrLikeLfCheck, u"Enable &CR", DialogRect{82, 99, 74, 10})
      .CheckBox(kSmallDefaultCheck, u"S&mall font default", DialogRect{6, 109, 74, 10})
      .CheckBox(kJisDefaultCheck, u"&JIS default", DialogRect{82, 109, 74, 10})
      .CheckBox(kSuppressLowBatteryCheck, u"No 'Low Battery'", DialogRect{6, 119, 74, 10})
      .CheckBox(kNoLfButtonCheck, u"Disable &LF button", DialogRect{82, 119, 74, 10})
      .ComboBox(kHeaderList, DialogRect{6, 131, 72, 80}, kDropList)
      .ComboBox(kBrightnessList, DialogRect{82, 131, 72, 100}, kDropList)
      .CheckBox(kAutoOffCheck, u"Auto Turn &Off", DialogRect{6, 146, 70, 10})
      .Label(u"Auto Feed:", DialogRect{82, 147, 40, 8})
      .EditText(kAutoFeedEdit, DialogRect{124, 145, 30, 11}, ES_READONLY | ES_NUMBER)
      .Control(Named(UPDOWN_CLASSW, kAutoFeedUpDown, u"", DialogRect{146, 145, 8, 11}, kNumberUpDown))
      // Made hidden; nothing shows it.
      .Control({ce::rc::ControlClass::Button(), static_cast<WORD>(kActivateButton), u"Activate",
                DialogRect{118, 36, 36, 12}, BS_OWNERDRAW});
  return dialog.Bytes();
}

std::vector<BYTE> AboutTemplate() {
  // The about dialog fills its version and identity labels, its capability list and its switch
  // boxes at run time.
  ce::rc::DialogTemplate dialog(u"About ", 160, 165);
  // A sub-dialog is made modeless: it shows itself.
  dialog.Style(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_VISIBLE)
      .Label(u"", DialogRect{2, 3, 156, 8}, kAboutVersionText, SS_CENTER)
      .Label(u"", DialogRect{2, 14, 156, 16}, kAboutIdentityText, SS_CENTER)
      .GroupBox(u"Printer Support:", DialogRect{2, 32, 156, 94})
      .Control(Named(WC_LISTVIEWW, kAboutCapabilityList, u"", DialogRect{6, 42, 148, 80},
                     LVS_REPORT | LVS_NOCOLUMNHEADER | LVS_SINGLESEL | WS_BORDER | WS_TABSTOP))
      .GroupBox(u"Switches:", DialogRect{2, 128, 156, 34}, kAboutSwitchGroup)
      .Label(u"ON:", DialogRect{6, 140, 16, 8}, kAboutOnLabel);
  // One caption per switch box; the eight entries match the loop count below.
  static constexpr const char16_t* kSwitchNames[] = {u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8"};
  // The ids run consecutively from kAboutFirstSwitch, one per switch. The boxes sit 17 units apart
  // starting at x = 22, so switch 8 starts at 141 and ends at 158, inside the 160-unit width.
  for (short i = 0; i < 8; ++i) {
    dialog.Control({ce::rc::ControlClass::Button(), static_cast<WORD>(kAboutFirstSwitch + i), kSwitchNames[i],
                    DialogRect{static_cast<short>(22 + i * 17), 139, 17, 10}, kShownCheckBox});
  }
  return dialog.Bytes();
}

std::vector<BYTE> LogoPreviewTemplate() {
  // The preview view, both check boxes and Download start disabled; only Cancel is enabled in the
  // template. "&&" shows a literal ampersand, giving "Preview B&W".
  ce::rc::DialogTemplate dialog(u"Logo Preview", 160, 165);
  dialog.Style(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_VISIBLE)
      .Control(Named(kit::kBitmapViewClass, kLogoView, u"", DialogRect{2, 2, 156, 118},
                     WS_BORDER | WS_HSCROLL | WS_VSCROLL | WS_DISABLED))
      .Control({ce::rc::ControlClass::Button(), static_cast<WORD>(kLogoBlackWhiteCheck), u"Preview B&&W",
                DialogRect{4, 123, 154, 10}, BS_AUTOCHECKBOX | WS_TABSTOP | WS_DISABLED})
      .Control({ce::rc::ControlClass::Button(), static_cast<WORD>(kLogoStretchCheck), u"Stretch size for printer",
                DialogRect{4, 135, 154, 10}, BS_AUTOCHECKBOX | WS_TABSTOP | WS_DISABLED})
      .Control({ce::rc::ControlClass::Button(), static_cast<WORD>(IDOK), u"Download", DialogRect{2, 150, 76, 13},
                BS_DEFPUSHBUTTON | WS_TABSTOP | WS_DISABLED})
      .Control({ce::rc::ControlClass::Button(), static_cast<WORD>(IDCANCEL), u"Cancel", DialogRect{82, 150, 76, 13},
                BS_PUSHBUTTON | WS_TABSTOP});
  return dialog.Bytes();
}

std::vector<BYTE> FontEditorTemplate() {
  // Every push button in the font editor shares this style.
  constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;
  ce::rc::DialogTemplate dialog(u"Font Editor", 160, 165);
  // The drawing grid is a kSymbolDrawClass control. WS_GROUP on radio A starts the group that
  // radio B joins, so the arrow keys move between the two.
  dialog.Style(DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_VISIBLE)
      .Control(Named(kSymbolDrawClass, kFontGrid, u"Drawing", DialogRect{2, 2, 66, 130}, WS_BORDER))
      .GroupBox(u"Font", DialogRect{72, 0, 44, 22})
      .RadioButton(kFontARadio, u"A", DialogRect{76, 9, 18, 10}, WS_GROUP | WS_TABSTOP)
      .RadioButton(kFontBRadio, u"B", DialogRect{96, 9, 18, 10})
      .Label(u"Preview:", DialogRect{120, 1, 38, 8})
      .Control(Named(kit::kBitmapViewClass, kFontPreview, u"", DialogRect{120, 10, 38, 22}, 0))
      .ListBox(kFontCodeList, DialogRect{72, 34, 86, 62},
               LBS_NOTIFY | LBS_USETABSTOPS | WS_VSCROLL | WS_BORDER | WS_TABSTOP)
      .PushButton(kFontClearButton, u"Clear", DialogRect{72, 100, 27, 13}, kButton)
      .PushButton(kFontFillButton, u"Fill", DialogRect{101, 100, 27, 13}, kButton)
      .PushButton(kFontInvertButton, u"Invert", DialogRect{130, 100, 28, 13}, kButton)
      .PushButton(kFontBoxButton, u"Box", DialogRect{72, 117, 27, 13}, kButton)
      .PushButton(kFontRevertButton, u"Revert", DialogRect{101, 117, 27, 13}, kButton)
      .PushButton(kFontNullButton, u"Null", DialogRect{130, 117, 28, 13}, kButton)
      .PushButton(kFontLoadButton, u"Load", DialogRect{2, 137, 36, 13}, kButton)
      .PushButton(kFontSaveButton, u"Save", DialogRect{41, 137, 36, 13}, kButton)
      .PushButton(kFontNewButton, u"New", DialogRect{80, 137, 36, 13}, kButton)
      .PushButton(kFontDownloadButton, u"Download", DialogRect{119, 137, 39, 13}, kButton);
  return dialog.Bytes();
}

std::vector<BYTE> MainMenuTemplate() {
  // The three top-level popups are at positions 0, 1 and 2, the indices MainMenuBar gives its
  // buttons. The RS232 speed items (40007 to 40013) and the print-logo items (1064 to 1067) use
  // literal ids numbered consecutively in menu order.
  return ce::rc::MenuTemplateBytes({
      MenuPopup(u"Advanced",
                {
                    MenuCommand(kFontEditorCommand, u"&Font Editor..."),
                    MenuSeparator(),
                    MenuPopup(u"Change RS232 &Speed to:",
                              {MenuCommand(40007, u"&1200 bps"), MenuCommand(40008, u"2&400 bps"),
                               MenuCommand(40009, u"4&800 bps"), MenuCommand(40010, u"9&600 bps"),
                               MenuCommand(40011, u"1&9200 bps"), MenuCommand(40012, u"&57600 bps"),
                               MenuCommand(40013, u"115&200 bps")}),
                    MenuPopup(u"&Change IrDA Speed to:", {MenuCommand(kIrdaMax115200Command, u"Max &115200 bps"),
                                                          MenuCommand(kIrdaMax57600Command, u"Max &57600 bps")}),
                    MenuPopup(u"Change &IrDA Protocol to:",
                              {MenuCommand(kIrdaReliableCommand, u"&Reliable"), MenuCommand(kIrdaRawCommand, u"R&aw")}),
                    MenuSeparator(),
                    MenuCommand(kResetPrinterCommand, u"&Reset Printer (like off/on)"),
                    MenuCommand(kResetPredefinedCommand, u"Reset to &Predefined state"),
                    MenuSeparator(),
                    MenuCommand(kAboutCommand, u"&About..."),
                }),
      MenuPopup(u"More printing",
                {
                    MenuCommand(kPrintTestCommand, u"Print &Test"),
                    MenuCommand(kPrintExTestCommand, u"Print &ExTest"),
                    MenuSeparator(),
                    MenuCommand(kLineFeedCommand, u"&Line Feed"),
                    MenuCommand(kFeedSixthCommand, u"&Feed 1/6 inch"),
                    MenuSeparator(),
                    MenuCommand(kFindBlackmarkCommand, u"Find Blackmark", MF_GRAYED),
                    MenuCommand(kLocateBlackmarkCommand, u"Locate Blackmark", MF_GRAYED),
                    MenuCommand(kBlackmarkActionCommand, u"Blackmark Feed Action"),
                    MenuSeparator(),
                    MenuCommand(kBeepCommand, u"Printer &Beep"),
                    MenuCommand(kTurnOffCommand, u"Turn &Off Printer"),
                    MenuCommand(kPassthroughCommand, u"&Activate Passthrough"),
                }),
      MenuPopup(u"Logo",
                {
                    MenuCommand(kChooseLogoCommand, u"&Choose and download Logo..."),
                    MenuCommand(kDeleteLogoCommand, u"&Delete Logo"),
                    MenuPopup(u"&Print Logo", {MenuCommand(1064, u"&Normal (203x203 DPI)"),
                                               MenuCommand(1065, u"Double &Width (101x203 DPI)"),
                                               MenuCommand(1066, u"Double &Height (203x101 DPI)"),
                                               MenuCommand(1067, u"&Doubled (101x101 DPI)")}),
                }),
  });
}

// Fills one bar-button record: no image, the enabled state byte and the given style. The string id
// is narrowed to WORD. `popup` is a position in the menu with the bar's id, or
// ce::rc::kNoPopupMenu.
ce::rc::MenuBarButton BarButton(WORD command, BYTE style, UINT string_id, WORD popup) {
  ce::rc::MenuBarButton button;
  button.image = ce::rc::kNoImage;
  button.command = command;
  button.state = kButtonEnabled;
  button.style = style;
  button.string_id = static_cast<WORD>(string_id);
  button.popup = popup;
  return button;
}

std::vector<BYTE> MainMenuBar() {
  // The buttons' popup indices 0, 1 and 2 follow the order of the popups in MainMenuTemplate,
  // which is stored under the same kMainMenu id.
  return ce::rc::MenuBarRecordBytes(kMainMenu, {BarButton(kAdvancedButton, kDropDownAutoSize, kAdvancedString, 0),
                                                BarButton(kMorePrintingButton, kDropDownAutoSize, kMorePrintingString, 1),
                                                BarButton(kLogoButton, kDropDownAutoSize, kLogoString, 2)});
}

// A one-command menu whose bar has a single button without a popup, stored under kEmptyMenu.
std::vector<BYTE> EmptyMenuTemplate() { return ce::rc::MenuTemplateBytes({MenuCommand(kTempCommand, u"Temp")}); }

std::vector<BYTE> EmptyMenuBar() {
  return ce::rc::MenuBarRecordBytes(kEmptyMenu, {BarButton(kTempCommand, kAutoSize, kTempString, ce::rc::kNoPopupMenu)});
}

// Replaceable words stand in double quotes; LoadAppletString takes the quotes out.
const ce::StringResource kStrings[] = {
    {kAppletNameString, u"\"QAVO\" \"ORB-60\" printer"},
    {kAppletInfoString, u"Status, settings and maintenance of the \"ORB-60\" printer"},
    {3, u"70 %"},
    {4, u"80 %"},
    {5, u"90 %"},
    {6, u"100 %"},
    {7, u"120 %"},
    {8, u"150 %"},
    {kNotConnectedString, u"Not a valid or not connected printer!"},
    {kNotOrb60String, u"Not a \"ORB-60\" printer!"},
    {kNoPrintersString, u"There is no printers!"},
    {kOnLineString, u"Printer is on-line."},
    {kOutOfPaperString, u"Printer is out-of-paper."},
    {kOffLineString, u"Printer is off-line."},
    {kVoltsString, u"%1.1lf V"},
    {kCelsiusString, u"%d\u00B0 C"},
    {17, u"Disable logo"},
    {18, u"Normal 203x203 DPI"},
    {19, u"Double width 101x203 DPI"},
    {20, u"Double height 203x101 DPI"},
    {21, u"Double W/H 101x101 DPI"},
    {kInvalidPictureString, u"Invalid picture file!"},
    {kLogoCaptionString, u"\nPreview LOGO '%s':\n"},
    {kLighterString, u"Lighter %d%%"},
    {kNormalBrightnessString, u"Normal brightness"},
    {kDarkerString, u"Darker %d%%"},
    {kResetFontQuestion, u"Do You want to reset downloadable font first?"},
    {kDiscardFontQuestion, u"Are You sure to discard font changes?"},
    {kDiscardSymbolQuestion, u"Are You sure to discard symbol changes?"},
    {kTestPrintQuestion, u"Are You want to print test of downloaded symbols?"},
    {kFahrenheitString, u"%d\u00B0 F"},
    {kBatteryLowString, u"Printer battery is too low!"},
    {kOverheatString, u"Printer head is over heat!"},
    {kLogoTooBigString, u"Picture is too big to be a valid logo!"},
    {kIrdaSpeedQuestion, u"Are You sure change max IrDA speed?"},
    {kIrdaProtocolQuestion, u"Are You sure change IrDA protocol?"},
    {kNoValueString, u"-.-"},
    {kPushRefreshString, u"Push 'Activate/Refresh' button to connect with printer."},
    {43, u"IrDA Connection"},
    {44, u"Magnetic Cards Reader"},
    {45, u"Three Head MC Reader at Once"},
    {46, u"Katakana Symbols"},
    {47, u"Kanji Symbols"},
    {48, u"Farenhait Temperature"},
    {49, u"Bluetooth Connection"},
    {50, u"Upgradable Firmware"},
    {51, u"Korean Symbols"},
    {52, u"Black mark (labels) Support"},
    {53, u"Barcode Reader"},
    {kMorePrintingString, u"More printing"},
    {kLogoString, u"Logo"},
    {kConnectingString, u"Connecting\u2026"},
    {kDisconnectingString, u"Disconnecting\u2026"},
    {kCheckingString, u"Checking\u2026"},
    {kSendingString, u"Sending\u2026"},
    {kInspectingString, u"Inspecting\u2026"},
    {kRefreshingString, u"Refreshing\u2026"},
    {kHelpString, u"Help"},
    {kCancelString, u"  X  Cancel"},
    {kTempString, u"Temp"},
    {kAboutVersionString, u"\"QAVO\" printer version \"1\".\"2\" (\"563\")"},
    {kAdvancedString, u"Advanced"},
};

}  // namespace

ce::ResourceTable MakeAppletResources() {
  // These are the standard Windows type numbers for menus, raw data and group icons. A menu and
  // its bar record share one id and differ only in type, so the same id finds both.
  constexpr WORD kRtMenu = 4, kRtRcData = 10, kRtGroupIcon = 14;
  ce::ResourceTable table;
  // Each template is built when the table is made, and the bytes are kept in the table under its
  // type and id.
  table.Add(RT_DIALOG, kMainTemplate, MainDialogTemplate());
  table.Add(RT_DIALOG, kAboutTemplate, AboutTemplate());
  table.Add(RT_DIALOG, kLogoPreviewTemplate, LogoPreviewTemplate());
  table.Add(RT_DIALOG, kFontEditorTemplate, FontEditorTemplate());
  table.Add(ce::ResourceId(kRtMenu), ce::ResourceId(kMainMenu), MainMenuTemplate());
  table.Add(ce::ResourceId(kRtRcData), ce::ResourceId(kMainMenu), MainMenuBar());
  table.Add(ce::ResourceId(kRtMenu), ce::ResourceId(kEmptyMenu), EmptyMenuTemplate());
  table.Add(ce::ResourceId(kRtRcData), ce::ResourceId(kEmptyMenu), EmptyMenuBar());
  // The icons are embedded PNG files registered under the group-icon type, so LoadImageW can find
  // the refresh icon by kRefreshIcon.
  table.Add(ce::ResourceId(kRtGroupIcon), ce::ResourceId(kAppletIcon), ce::FindEmbeddedFile("orb60_applet.png"));
  table.Add(ce::ResourceId(kRtGroupIcon), ce::ResourceId(kRefreshIcon), ce::FindEmbeddedFile("orb60_refresh.png"));
  // The table takes kStrings as is; LoadAppletString removes the double quotes described above the
  // table when a string is loaded.
  table.AddStrings(kStrings);
  return table;
}

}  // namespace applet::res
