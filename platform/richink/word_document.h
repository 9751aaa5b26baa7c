// Word 97-2003 documents (.doc) read into a rich-ink document through libwv: the main text
// with its paragraphs (alignment, indents, list items as bullets) and character formatting
// (face, size, bold, italic, underline, strike-out, colour). Field codes and hidden or
// deleted text are left out; pictures and tables' borders are not shown. Anything the
// library cannot read gives an empty document.
#pragma once

#include <span>

#include "ce/types.h"
#include "richink/document.h"

namespace ce::richink {

// The compound-file signature every Word 97-2003 document starts with (other compound
// files share it: those read as empty documents).
bool LooksLikeWordDocument(std::span<const BYTE> bytes);
Document ReadWordDocument(std::span<const BYTE> bytes);

}  // namespace ce::richink
