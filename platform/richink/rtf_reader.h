// Our reader of RTF documents. Outside input: a damaged document gives what could be read,
// nesting deeper than the reader keeps is read as the deepest group it keeps, and reading
// takes one pass over the bytes.
#pragma once

#include <span>

#include "ce/types.h"
#include "richink/document.h"

namespace ce::richink {

Document ReadRtf(std::span<const BYTE> bytes);

}  // namespace ce::richink
