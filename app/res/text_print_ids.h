// The numbers of the text print dialog's resources and controls, shared by the resource table
// and the dialog's code.
#pragma once

#include "ce/types.h"

namespace vostrel::res {

inline constexpr WORD kTextPrintDialogTemplate = 138;  // "Text printing"
inline constexpr WORD kTextPrintEdit = 1058;           // the text, read-only, scrolling

}  // namespace vostrel::res
