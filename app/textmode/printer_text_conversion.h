// The bytes a text goes to the printer as in text mode.
#pragma once

#include <string_view>
#include <vector>

#include "ce/types.h"

namespace vostrel {

// Converts `text` (the characters to print, without a terminating zero) into `code_page`
// (the program's translation code page), trying in turn until one gives bytes:
//  1. the handheld's multi-language service, when it can be created on this thread (COM
//     started) and IsConvertible from the ANSI code page to `code_page` does not fail: the
//     text's exact characters, no terminating zero;
//  2. the program's own tables (ConvertWithTables), for 932, 1251, 1252, 1253, 1254, 1257;
//  3. the platform's WideCharToMultiByte into `code_page`, the text's terminating zero
//     included (so a zero byte ends the bytes);
//  4. the same into the ANSI code page.
// Empty when none gives anything. Each step gets room for all of its bytes: pages of more
// than two bytes per character (UTF-8, GB18030, the ISO-2022 pages) are not cut short.
// COM must have been started on the calling thread for step 1 (the application does it at
// start); without it the service counts as absent. A text of more than 16M characters
// gives nothing; an empty one gives the zero byte of step 3.
std::vector<BYTE> ConvertForPrinter(std::u16string_view text, UINT code_page);

}  // namespace vostrel
