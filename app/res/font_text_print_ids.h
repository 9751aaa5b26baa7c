// The numbers of the font-rendered text dialog's resources and controls, shared by the
// resource table and the dialog's code.
#pragma once

#include "ce/types.h"

namespace vostrel::res {

inline constexpr WORD kFontTextDialogTemplate = 160;  // "Text printing"
inline constexpr WORD kFontTextPreview = 1078;        // the file's text in the chosen font
inline constexpr WORD kFontTextFontCombo = 1061;      // "Choose font:", sorted
inline constexpr WORD kFontTextAlignCombo = 1042;     // "Left", "Center", "Right"
inline constexpr WORD kFontTextSizeEdit = 1059;       // "Font size:", 2 to 100
inline constexpr WORD kFontTextSizeUpDown = 1079;
inline constexpr WORD kFontTextWeightCombo = 1043;    // "Default" ... "Heavy"
inline constexpr WORD kFontTextItalicCheck = 1039;
inline constexpr WORD kFontTextUnderlineCheck = 1040;
inline constexpr WORD kFontTextStrikeCheck = 1041;

}  // namespace vostrel::res
