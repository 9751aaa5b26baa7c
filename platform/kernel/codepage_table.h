// The code pages the platform converts, with the ICU converter behind each.
#pragma once

#include <span>

#include "ce/types.h"

namespace ce {

struct CodePageEntry {
  UINT code_page;
  const char* icu_name;
};

// Ascending by number.
std::span<const CodePageEntry> KnownCodePages();
const CodePageEntry* FindCodePage(UINT code_page);

// Pages whose conversions take no flags (MB_ERR_INVALID_CHARS / WC_ERR_INVALID_CHARS aside,
// see AcceptsInvalidCharsFlag), as on the handheld: the stateful and UTF encodings and
// the symbol page.
bool TakesNoConversionFlags(UINT code_page);
bool AcceptsInvalidCharsFlag(UINT code_page);

}  // namespace ce
