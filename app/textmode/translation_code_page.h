// The code page text-mode printing translates text into: one value for the whole program,
// loaded from "Text Format", "Code Page" when the program starts (the system's ANSI code page
// without it), changed by the text formatting dialog, read by every text-mode job.
#pragma once

#include "ce/types.h"

namespace vostrel {

extern UINT g_translation_code_page;

}  // namespace vostrel
