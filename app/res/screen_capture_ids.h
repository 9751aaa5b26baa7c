// The numbers of the screen capture dialog's resources and controls, shared by the resource
// table and the dialog's code.
#pragma once

#include "ce/types.h"

namespace vostrel::res {

inline constexpr WORD kScreenCaptureDialogTemplate = 149;  // "Screen capture"

// Controls of template 149: the four keys' radio buttons in key order, then "Activate".
inline constexpr WORD kKey1Radio = 1033;
inline constexpr WORD kKey2Radio = 1034;
inline constexpr WORD kKey3Radio = 1035;
inline constexpr WORD kKey4Radio = 1036;
inline constexpr WORD kActivateButton = 1037;

}  // namespace vostrel::res
