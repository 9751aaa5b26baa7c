// The rich-ink control's reading of a document: the content decides the format, never the
// file's name. Damaged or unknown input gives what could be read.
#pragma once

#include <span>
#include <string>

#include "ce/types.h"
#include "richink/document.h"

namespace ce::richink {

Document ReadDocument(std::span<const BYTE> bytes);

// Text as a document: one paragraph per line, lines ending in "\r\n", "\n" or a bare "\r".
Document TextDocument(std::u16string_view text);

}  // namespace ce::richink
