// The clipboard picker's contents: one entry per text or picture format the clipboard
// offers ("Clipboard text", "Clipboard picture"), each holding its format number; a single
// "Clipboard is empty" or "Unknown format" entry holding 0 when there is nothing to print.
#pragma once

#include <cstddef>

#include "ce/gdi.h"
#include "ce/types.h"

namespace vostrel {

// Empties the list and fills it from the clipboard as it is now; the list stays empty when
// the clipboard cannot be opened.
void FillClipboardPicker(HWND dialog, HWND list);

// Prints the format of the entry `format` (its item data, not 0): text through the text
// print dialog, a picture through the picture print dialog, which then owns the copy.
void PrintClipboardFormat(HWND dialog, UINT format);

// A new bitmap (the caller's) from a packed device-independent bitmap of `size` bytes; none
// when the block is not one or its pixels are not all inside it. The pixels are taken to
// start after the header and colours-used colour entries, and to be image-size bytes long.
HBITMAP PictureFromPackedDib(const BYTE* block, size_t size);

}  // namespace vostrel
