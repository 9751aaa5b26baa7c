// The numbers of the main dialog's resources, controls, commands and strings, shared by the
// resource table and the dialog's code.
#pragma once

#include "ce/types.h"

namespace vostrel::res {

inline constexpr WORD kMainDialogTemplate = 102;
inline constexpr WORD kMainMenu = 156;  // menu 156 and the menu-bar record 156
inline constexpr WORD kMainIcon = 142;

// Controls of template 102.
inline constexpr WORD kWordPicker = 1009;
inline constexpr WORD kPicturePicker = 1010;
inline constexpr WORD kHtmlPicker = 1011;
inline constexpr WORD kClipboardPicker = 1012;
inline constexpr WORD kTextPicker = 1013;
inline constexpr WORD kMailPicker = 1014;
inline constexpr WORD kWordAsTextCheck = 1015;
inline constexpr WORD kHtmlAsTextCheck = 1016;

// Commands of the menu bar and its "Other" menu.
inline constexpr WORD kOtherButton = 32771;
inline constexpr WORD kTextFormattingCommand = 32775;
inline constexpr WORD kScreenCaptureCommand = 32776;
inline constexpr WORD kPrintBarcodeCommand = 32777;
inline constexpr WORD kCardReaderCommand = 32779;
inline constexpr WORD kExitCommand = 32780;
inline constexpr WORD kPrinterSettingsCommand = 32781;
inline constexpr WORD kPrinterPropertiesCommand = 32782;
inline constexpr WORD kHelpCommand = 32783;
inline constexpr WORD kAutoStartCommand = 32786;

// Strings.
inline constexpr UINT kCaptionString = 129;  // "Vostrel ver "
inline constexpr UINT kHelpString = 134;
inline constexpr UINT kCancelString = 135;
inline constexpr UINT kOtherString = 32773;
// The clipboard picker's entries.
inline constexpr UINT kClipboardTextString = 105;
inline constexpr UINT kClipboardPictureString = 106;
inline constexpr UINT kClipboardEmptyString = 107;
inline constexpr UINT kUnknownFormatString = 108;

// The six pickers' list style: visible, tab stop, vertical scroll bar, drop-down list,
// automatic horizontal scroll, sorted.
inline constexpr DWORD kPickerStyle = 0x50210143;
inline constexpr DWORD kMainDialogExStyle = 0x40040000;

}  // namespace vostrel::res
