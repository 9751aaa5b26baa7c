// The service's conversions between Unicode and code pages. The pages with best-fit data
// convert from Unicode through it; UTF-16 and the user-defined page are converted here; the
// rest goes to the platform's converters.
#pragma once

#include <string>
#include <string_view>

#include "ce/types.h"
#include "kernel/result.h"

namespace ce::mlang {

bool ConvertsCodePage(UINT code_page);

// A page the service cannot convert fails with ERROR_INVALID_PARAMETER. Characters the page
// lacks become their best fit, else the page's default character.
Result<std::string> EncodeFromUnicode(UINT code_page, std::u16string_view text);
Result<std::u16string> DecodeToUnicode(UINT code_page, std::string_view bytes);

}  // namespace ce::mlang
