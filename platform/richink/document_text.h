// The text of a document as the rich-ink control reads it, the content deciding the format:
// UTF-16 after a byte-order mark, RTF when it starts with "{\rtf", otherwise 8-bit text of
// the system's code page. Outside input: anything damaged gives what could be read.
#pragma once

#include <span>
#include <string>

#include "ce/types.h"

namespace ce::richink {

std::u16string DocumentText(std::span<const BYTE> bytes);

// The text of an RTF document: paragraphs and line breaks as "\r\n", tabs, characters of the
// document's code page ("\ansicpg", "\'hh") and Unicode ("\uN"); destinations skipped.
std::u16string RtfText(std::span<const BYTE> bytes);

}  // namespace ce::richink
