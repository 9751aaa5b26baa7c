// Strings the kernel's services take from callers, and the UTF-8 the host wants of them.
#pragma once

#include <cstddef>

#include "ce/types.h"
#include "kernel/utf.h"

namespace ce {

// The length of a zero-terminated wide string, reading at most `limit` characters; returns
// limit + 1 when no terminator came within them (a hostile or unterminated string).
size_t BoundedLength(LPCWSTR text, size_t limit);

}  // namespace ce
