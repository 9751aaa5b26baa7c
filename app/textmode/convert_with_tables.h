// Conversion of text through the program's own code-page tables.
#pragma once

#include <cstddef>

#include "ce/types.h"

namespace vostrel {

// Converts `text` up to its terminating zero into `output` for 932, 1251, 1252, 1253, 1254
// or 1257: a character with an entry gives its lead byte (when not 0) and its byte, one
// without gives its low 8 bits. Never writes more than `output_size` bytes: a character
// whose bytes do not all fit ends the conversion. Returns the number of bytes written; 0
// for any other code page.
size_t ConvertWithTables(UINT code_page, const WCHAR* text, BYTE* output, size_t output_size);

}  // namespace vostrel
