// The page as text a person reads: the words of its elements, blocks and line breaks on lines
// of their own; and that text as a stream of UTF-16 (what the control hands out for printing
// the page as text).
#pragma once

#include <litehtml.h>

#include <string>

#include "ce/objidl.h"

namespace ce::htmlview {

std::u16string PageText(const litehtml::document::ptr& document);

// A read-only stream over the text's UTF-16 units (no terminating zero), one reference.
IStream* MakeTextStream(const std::u16string& text);

}  // namespace ce::htmlview
