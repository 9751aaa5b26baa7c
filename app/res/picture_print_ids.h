// The numbers of the picture print dialog's resources and controls, shared by the resource
// table and the dialog's code.
#pragma once

#include "ce/types.h"

namespace vostrel::res {

inline constexpr WORD kPicturePrintDialogTemplate = 141;  // "Picture printing preview"
inline constexpr WORD kPictureView = 1010;                // "STATICBITMAP", with scroll bars
// The stretch radio group, in its order (the first one starts the group).
inline constexpr WORD kStretchNoneRadio = 1072;       // "None"
inline constexpr WORD kStretchWidthRadio = 1075;      // "Width only"
inline constexpr WORD kStretchFitRadio = 1069;        // "Fit to page"
inline constexpr WORD kHorizontalAlignCombo = 1042;  // "Left", "Center in Page", "Right"
inline constexpr WORD kVerticalAlignCombo = 1043;    // "Top", "Center in Page", "Bottom"

}  // namespace vostrel::res
