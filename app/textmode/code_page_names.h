// The names the text formatting dialog gives code pages that the multi-language service does
// not describe: one row per code page, ascending by number.
#pragma once

#include <span>
#include <string_view>

#include "ce/types.h"

namespace vostrel {

struct CodePageName {
  UINT code_page;
  std::u16string_view name;
};

// All rows, ascending by number.
std::span<const CodePageName> CodePageNames();
// The row's name, or empty when the table has no row for the page.
std::u16string_view FindCodePageName(UINT code_page);

}  // namespace vostrel
