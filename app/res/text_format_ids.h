// The numbers of the text formatting dialog's resources, controls and strings, shared by the
// resource table and the dialog's code.
#pragma once

#include "ce/types.h"

namespace vostrel::res {

inline constexpr WORD kTextFormatDialogTemplate = 148;  // "Text formatting"

// Controls of template 148.
inline constexpr WORD kFontList = 1053;           // "Choose font:"
inline constexpr WORD kCodePageList = 1052;       // "Translation CP:"
inline constexpr WORD kLeftSpaceEdit = 1049;      // "Left space:"
inline constexpr WORD kLeftSpaceUpDown = 1070;
inline constexpr WORD kRightSpaceEdit = 1058;     // "Right space:"
inline constexpr WORD kRightSpaceUpDown = 1059;
inline constexpr WORD kLeftMarginEdit = 1050;     // "Left margin:"
inline constexpr WORD kLeftMarginUpDown = 1046;
inline constexpr WORD kWidthEdit = 1054;          // "Width:"
inline constexpr WORD kWidthUpDown = 1048;
inline constexpr WORD kLineHeightEdit = 1051;     // "Line Height:"
inline constexpr WORD kLineHeightUpDown = 1071;
inline constexpr WORD kCharsetList = 1061;
inline constexpr WORD kBoldCheck = 1038;
inline constexpr WORD kDoubleWidthCheck = 1039;
inline constexpr WORD kDoubleHeightCheck = 1040;
inline constexpr WORD kUnderlineCheck = 1041;
inline constexpr WORD kTabSlider = 1014;          // in the group "TAB positions (in symbols)"
inline constexpr WORD kTabPositionEdit = 1056;    // the position under the slider's thumb
inline constexpr WORD kTabPositionUpDown = 1057;
inline constexpr WORD kAddTabButton = 1030;       // "&Add Tab"
inline constexpr WORD kDeleteTabButton = 1055;    // "&Del Tab"

// "Do You want to Reset (push YES) ot Remove (push NO) all tabs?"
inline constexpr UINT kResetTabsQuestionString = 109;

}  // namespace vostrel::res
