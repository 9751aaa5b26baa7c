// A text file as the font-rendered text dialog shows it: UTF-16 after a byte-order mark,
// otherwise 8-bit text of the system's code page, with every kind of line break made "\r\n".
#pragma once

#include <string>

#include "ce/types.h"

namespace vostrel {

// The file's text; empty when it cannot be opened or mapped. A UTF-16 file of an odd size
// loses its last byte.
std::u16string ReadTextFile(const std::u16string& path);

// "\r\n", "\n\r", "\r" and "\n" (and any U+FEFF, which stands for a break on the way) all
// become "\r\n".
std::u16string NormaliseLineEnds(std::u16string text);

}  // namespace vostrel
