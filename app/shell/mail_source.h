// The e-mail picker's contents: one entry per message in the receive folder of every message
// store, "<folder>:<sender> (<subject>)", each holding one reference to its message's body
// stream until the list is cleared. The messaging library is reached only through the entry
// points looked up at start (program_state.h); without all five the list stays empty.
#pragma once

#include <string>

#include "ce/objidl.h"
#include "ce/types.h"

namespace vostrel {

// How the bytes of a body stream are to be read.
enum class BodyEncoding { Utf16, Ansi };

// Releases every entry's stream and empties the list (on a Pocket PC platform only).
void ClearMailPicker(HWND list);

// Clears the list, then walks the stores and lists their messages; `dialog` is the window
// the stores are opened for.
void FillMailPicker(HWND dialog, HWND list);

// The stream's bytes from its current position as text; empty on any failure.
std::u16string BodyToText(IStream* stream, BodyEncoding encoding);

}  // namespace vostrel
