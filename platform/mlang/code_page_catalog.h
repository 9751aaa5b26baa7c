// The code pages the multi-language service describes, in the order it lists them.
#pragma once

#include <span>
#include <string_view>

#include "ce/mlang.h"

namespace ce::mlang {

enum class CodePageUse {
  kInternet,  // mail, news and browsing, reading and saving
  kLocal,     // the handheld's own and older pages: reading and writing files
  kPrivate,   // a page the service converts itself (user-defined characters)
};

struct CodePageDescription {
  UINT code_page;
  UINT family_code_page;
  std::u16string_view description;
  std::u16string_view web_charset;
  std::u16string_view body_charset;
  BYTE gdi_charset;
  CodePageUse use;
};

std::span<const CodePageDescription> DescribedCodePages();
const CodePageDescription* FindDescription(UINT code_page);
// By any of its character-set names, ignoring ASCII case.
const CodePageDescription* FindDescriptionByCharset(std::u16string_view charset);

// The record as the service hands it out, with MIMECONTF_VALID when the page converts here.
MIMECPINFO MakeCodePageInfo(const CodePageDescription& page);

}  // namespace ce::mlang
