// A dialog's initialisation data: the items its combo and list boxes start with, kept as a
// resource of type 240 under the dialog's own identifier. Records follow each other:
//   WORD control id (0 ends the data), WORD message, DWORD byte count, then the bytes:
//   an item's text in the ANSI code page, zero-terminated.
// The message is CB_ADDSTRING or LB_ADDSTRING (0x0403 stands for CB_ADDSTRING as well).
#pragma once

#include <span>

#include "ce/user.h"

namespace ce::fw {

inline constexpr WORD kDialogInitResourceType = 240;

// Adds the items to the dialog's controls. Data that ends early or names a count past its
// end stops the filling there; records of other messages, or for controls the dialog
// lacks, are passed over. False when the data was damaged.
bool ApplyDialogInitData(HWND dialog, std::span<const BYTE> data);

}  // namespace ce::fw
