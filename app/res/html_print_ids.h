// The numbers of the HTML printing dialog's resources and its one control.
#pragma once

#include "ce/types.h"

namespace vostrel::res {

inline constexpr WORD kHtmlPrintDialogTemplate = 137;  // "HTML prining"
inline constexpr WORD kHtmlView = 1000;                // "DISPLAYCLASS", the whole dialog

}  // namespace vostrel::res
