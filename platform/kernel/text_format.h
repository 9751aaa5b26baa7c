// The printf engine behind wsprintfW, swprintf and _snwprintf, for the inside of the
// platform too. The formats it reads are listed in ce/text.h.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <string>

#include "ce/types.h"

namespace ce {

struct FormatOutcome {
  size_t length;   // characters written, never more than the capacity
  bool truncated;  // the text did not fit
};

// Writes at most capacity characters and no terminating zero.
FormatOutcome FormatWideInto(WCHAR* buffer, size_t capacity, const WCHAR* format,
                             va_list arguments);

// All of it, as a string (cut at kMaxFormattedLength).
inline constexpr size_t kMaxFormattedLength = 1 << 20;
std::u16string FormatWide(const WCHAR* format, ...);
std::u16string FormatWideV(const WCHAR* format, va_list arguments);

}  // namespace ce
