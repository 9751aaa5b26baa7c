// The numbers of the Word printing dialog's resources and controls.
#pragma once

#include "ce/types.h"

namespace vostrel::res {

inline constexpr WORD kWordPrintDialogTemplate = 136;  // "Word printing"
inline constexpr WORD kWordDocumentControl = 1004;     // "INKX", the whole dialog

}  // namespace vostrel::res
