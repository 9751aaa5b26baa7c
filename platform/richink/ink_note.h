// Ink notes (.pwi): the Pocket Word file form with kind 1 (see pocket_word.h), whose
// paragraphs are the note's typed text and whose stroke records hold its drawing. Only the
// text is read: the strokes are not shown.
#pragma once

#include <span>

#include "ce/types.h"
#include "richink/document.h"

namespace ce::richink {

bool LooksLikeInkNote(std::span<const BYTE> bytes);
Document ReadInkNote(std::span<const BYTE> bytes);

}  // namespace ce::richink
