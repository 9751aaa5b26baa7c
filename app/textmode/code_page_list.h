// The entries of the text formatting dialog's "Translation CP:" list: the code pages the
// handheld offers, each named by the multi-language service when it describes the page, else
// by the program's table (code_page_names.h), else by its number.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "ce/mlang.h"
#include "ce/types.h"

namespace vostrel {

// The pages that always convert, through the program's own tables.
inline constexpr std::array<UINT, 6> kTabledCodePages = {932, 1251, 1252, 1253, 1254, 1257};
// The service's private page of user-defined characters: never offered.
inline constexpr UINT kUserDefinedCodePage = 50000;

struct CodePageItem {
  UINT code_page = 0;
  std::u16string text;  // "<name> / <number>"
};

// Where the pages come from.
struct CodePageSources {
  // The system's supported pages as the enumeration gives them (decimal texts), in its order;
  // none when the system cannot enumerate them.
  std::optional<std::vector<std::u16string>> system_pages;
  // The multi-language service, or null without one. Not released here.
  IMultiLanguage* service = nullptr;
};

// The list in the order of addition: the system's pages; then the service's valid pages not
// yet listed (but never the page of user-defined characters); then the tabled pages still
// missing. Without both the system's enumeration and the service, the table's pages that the
// platform converts stand in for the system's.
std::vector<CodePageItem> MakeCodePageItems(const CodePageSources& sources);

// What the handheld offers: its supported pages (EnumSystemCodePagesW) and the service,
// created for the caller (CoCreateInstance; the caller releases it), null when it cannot be.
std::optional<std::vector<std::u16string>> SystemCodePages();
IMultiLanguage* CreateMultiLanguage();

}  // namespace vostrel
