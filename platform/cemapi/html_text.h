// The text of an HTML body, for messages that have no plain-text part: tags dropped, the
// contents of script and style left out, line breaks where the page breaks lines, the
// common character references decoded, runs of blanks folded.
#pragma once

#include <string>
#include <string_view>

namespace ce::mapi {

// UTF-8 in, UTF-8 out.
std::string HtmlToText(std::string_view html);

}  // namespace ce::mapi
