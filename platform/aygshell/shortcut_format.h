// The handheld's shortcut files: text holding the number of characters that follow, "#",
// and the target command line: the program, quoted when its name has blanks, and after a
// blank its arguments, e.g. 32#"\Windows\ctlpnl.exe" ORB-60.cpl.
#pragma once

#include <string>
#include <string_view>

#include "kernel/result.h"

namespace ce::aygshell {

// Longest target a shortcut may hold, and largest shortcut file read.
inline constexpr size_t kMaxShortcutTarget = 1024;
inline constexpr size_t kMaxShortcutFile = 4096;

// The command line of a program with arguments (none when empty).
std::u16string ShortcutCommandLine(std::u16string_view program, std::u16string_view arguments);

// The text of a shortcut to the target; an empty target, one longer than kMaxShortcutTarget
// or one with a NUL fails with ERROR_INVALID_PARAMETER.
Result<std::u16string> FormatShortcut(std::u16string_view target);

// The target of a shortcut's text. The text must start with the count (decimal digits) and
// "#", and at least that many characters must follow; what lies after them (a line end) is
// ignored. Anything else fails with ERROR_INVALID_DATA.
Result<std::u16string> ParseShortcut(std::u16string_view text);

}  // namespace ce::aygshell
