// Bytes of a code page as UTF-16, through the system's code-page service. Bytes the code page
// cannot convert are taken as Latin-1, so that damaged text still shows what it holds.
#pragma once

#include <string>
#include <string_view>

#include "ce/types.h"

namespace ce::richink {

std::u16string CodePageText(UINT code_page, std::string_view bytes);

}  // namespace ce::richink
