// Numbers the applet's code and its resources share: templates, controls, menus, commands and
// strings.
#pragma once

#include "ce/types.h"

namespace applet {

// Dialog templates.
inline constexpr WORD kMainTemplate = 101;
// These numbers must match the resource script; a template, menu or string keeps its number there.
inline constexpr WORD kLogoPreviewTemplate = 103;
inline constexpr WORD kFontEditorTemplate = 105;
inline constexpr WORD kAboutTemplate = 110;

// Menus with their menu-bar records, icons.
inline constexpr WORD kMainMenu = 109;
// The other menu with a menu-bar record, besides the main menu.
inline constexpr WORD kEmptyMenu = 111;
inline constexpr WORD kAppletIcon = 104;
inline constexpr WORD kRefreshIcon = 113;

// Controls of the main dialog.
inline constexpr int kDensityList = 1000;
// The auto-off edit box and its up-down control sit on consecutive numbers, and so do the density
// and brightness lists' neighbours; the numbers themselves carry no order the code relies on.
inline constexpr int kAutoOffEdit = 1001;
inline constexpr int kAutoOffUpDown = 1002;
inline constexpr int kAutoFeedEdit = 1004;
inline constexpr int kAutoFeedUpDown = 1006;
inline constexpr int kNoLfButtonCheck = 1007;
inline constexpr int kPortList = 1009;
inline constexpr int kPrinterList = 1010;
inline constexpr int kBatteryText = 1011;
inline constexpr int kHeaderList = 1012;
inline constexpr int kTemperatureText = 1013;
inline constexpr int kStatusText = 1014;
inline constexpr int kBrightnessList = 1015;
inline constexpr int kAutoOffCheck = 1033;
inline constexpr int kSlashZeroCheck = 1034;
inline constexpr int kCrLikeLfCheck = 1035;
inline constexpr int kSmallDefaultCheck = 1036;
// The information dialog reads this check on its owner window to set its own JIS switch.
inline constexpr int kJisDefaultCheck = 1037;
inline constexpr int kSuppressLowBatteryCheck = 1038;
inline constexpr int kRefreshButton = 1059;
inline constexpr int kActivateButton = 1074;

// Controls of the information dialog.
inline constexpr int kAboutVersionText = 1044;
// Control numbers only need to be unique within one dialog, so 1036 is also the main dialog's
// kSmallDefaultCheck.
inline constexpr int kAboutIdentityText = 1036;
// This matches kRefreshButton but lives in another dialog; the WM_NOTIFY handler tells the list
// apart by this number.
inline constexpr int kAboutCapabilityList = 1059;
// The code addresses the switches as kAboutFirstSwitch + s for s from 0 to 6. It also disables
// every number from here through kAboutJisSwitch, so these eight must stay consecutive.
inline constexpr int kAboutFirstSwitch = 1045;  // 1045-1051: switches 1-7
inline constexpr int kAboutJisSwitch = 1052;
// Disabled together with the list and the on label when there is no record.
inline constexpr int kAboutSwitchGroup = 1053;
inline constexpr int kAboutOnLabel = 1054;

// Controls of the logo preview dialog.
inline constexpr int kLogoView = 1015;
inline constexpr int kLogoBlackWhiteCheck = 1016;
inline constexpr int kLogoStretchCheck = 1017;

// Controls of the font editor.
inline constexpr int kFontARadio = 1018;
inline constexpr int kFontBRadio = 1019;
inline constexpr int kFontGrid = 1020;
inline constexpr int kFontCodeList = 1021;
inline constexpr int kFontPreview = 1022;
inline constexpr int kFontClearButton = 1023;
inline constexpr int kFontFillButton = 1024;
inline constexpr int kFontRevertButton = 1025;
inline constexpr int kFontInvertButton = 1026;
inline constexpr int kFontNullButton = 1027;
inline constexpr int kFontLoadButton = 1028;
inline constexpr int kFontSaveButton = 1029;
inline constexpr int kFontNewButton = 1030;
inline constexpr int kFontDownloadButton = 1031;
inline constexpr int kFontBoxButton = 1032;

// Commands.
inline constexpr WORD kHelpCommand = 1076;
// The command numbers share one space with the control numbers of the dialogs that send them.
inline constexpr WORD kTempCommand = 1083;
inline constexpr WORD kAdvancedButton = 40016;
inline constexpr WORD kMorePrintingButton = 1051;
inline constexpr WORD kLogoButton = 1062;
// Advanced.
inline constexpr WORD kFontEditorCommand = 40005;
// The seven speed commands are consecutive, so a speed's position in the list is its command minus
// kSpeed1200Command.
inline constexpr WORD kSpeed1200Command = 40007;  // 40007-40013: 1200 ... 115200 bps
inline constexpr WORD kSpeed115200Command = 40013;
// The IrDA speed and protocol commands are the four numbers 1091-1094.
inline constexpr WORD kIrdaMax115200Command = 1091;
inline constexpr WORD kIrdaMax57600Command = 1092;
inline constexpr WORD kIrdaReliableCommand = 1093;
inline constexpr WORD kIrdaRawCommand = 1094;
inline constexpr WORD kResetPrinterCommand = 40018;
inline constexpr WORD kResetPredefinedCommand = 1068;
// Opens the information dialog.
inline constexpr WORD kAboutCommand = 40019;
// More printing.
inline constexpr WORD kPrintTestCommand = 1054;
inline constexpr WORD kPrintExTestCommand = 1055;
inline constexpr WORD kLineFeedCommand = 1056;
inline constexpr WORD kFeedSixthCommand = 1057;
inline constexpr WORD kFindBlackmarkCommand = 1095;
inline constexpr WORD kLocateBlackmarkCommand = 1096;
inline constexpr WORD kBlackmarkActionCommand = 1097;
inline constexpr WORD kBeepCommand = 1058;
inline constexpr WORD kTurnOffCommand = 1069;
inline constexpr WORD kPassthroughCommand = 1075;
// Logo.
inline constexpr WORD kChooseLogoCommand = 40004;
inline constexpr WORD kDeleteLogoCommand = 1050;
// The four print modes are consecutive commands, so a mode's index is its command minus
// kPrintLogoNormalCommand.
inline constexpr WORD kPrintLogoNormalCommand = 1064;  // 1064-1067: the four print modes
inline constexpr WORD kPrintLogoDoubledCommand = 1067;

// Positions of the IrDA submenus in the Advanced popup (the separator counts).
inline constexpr UINT kIrdaSpeedPosition = 3;
inline constexpr UINT kIrdaProtocolPosition = 4;

// Strings.
inline constexpr UINT kAppletNameString = 1;
inline constexpr UINT kAppletInfoString = 2;
// The six density strings are consecutive, and a density's string is this number plus its index.
inline constexpr UINT kFirstDensityString = 3;  // 3-8
inline constexpr UINT kNotConnectedString = 9;
inline constexpr UINT kNotOrb60String = 10;
inline constexpr UINT kNoPrintersString = 11;
inline constexpr UINT kOnLineString = 12;
inline constexpr UINT kOutOfPaperString = 13;
inline constexpr UINT kOffLineString = 14;
inline constexpr UINT kVoltsString = 15;
inline constexpr UINT kCelsiusString = 16;
inline constexpr UINT kFirstHeaderString = 17;  // 17-21
inline constexpr UINT kFirstLogoModeString = 18;  // 18-21: the four print modes
inline constexpr UINT kInvalidPictureString = 22;
inline constexpr UINT kLogoCaptionString = 23;
inline constexpr UINT kLighterString = 24;
inline constexpr UINT kNormalBrightnessString = 25;
inline constexpr UINT kDarkerString = 26;
inline constexpr UINT kResetFontQuestion = 27;
inline constexpr UINT kDiscardFontQuestion = 28;
inline constexpr UINT kDiscardSymbolQuestion = 29;
inline constexpr UINT kTestPrintQuestion = 30;
inline constexpr UINT kFahrenheitString = 32;
inline constexpr UINT kBatteryLowString = 33;
inline constexpr UINT kOverheatString = 34;
inline constexpr UINT kLogoTooBigString = 38;
inline constexpr UINT kIrdaSpeedQuestion = 39;
inline constexpr UINT kIrdaProtocolQuestion = 40;
inline constexpr UINT kNoValueString = 41;
inline constexpr UINT kPushRefreshString = 42;
// The information dialog loads kFirstCapabilityString + k for k from 0 to 10, so the eleven
// strings must stay in capability order.
inline constexpr UINT kFirstCapabilityString = 43;  // 43-53
// These status strings reuse numbers of controls and commands; string numbers form their own
// space.
inline constexpr UINT kConnectingString = 1062;
inline constexpr UINT kDisconnectingString = 1063;
inline constexpr UINT kCheckingString = 1064;
inline constexpr UINT kSendingString = 1065;
inline constexpr UINT kInspectingString = 1066;
inline constexpr UINT kRefreshingString = 1067;
inline constexpr UINT kAdvancedString = 40003;
inline constexpr UINT kMorePrintingString = 1053;
inline constexpr UINT kLogoString = 1061;
inline constexpr UINT kHelpString = 1078;
inline constexpr UINT kCancelString = 1081;
inline constexpr UINT kTempString = 1090;
// The version line of the information dialog, loaded into kAboutVersionText.
inline constexpr UINT kAboutVersionString = 1045;

}  // namespace applet
