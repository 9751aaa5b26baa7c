// The words scripts use for keys and message-box buttons, both ways.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ce/user.h"

namespace ce::automation {

// ENTER, ESCAPE, TAB, ..., a letter or digit, or a number 1 ... 254 (0x.. allowed).
std::optional<UINT> KeyFromName(std::string_view name);
std::string KeyName(UINT virtual_key);

// OK, CANCEL, ABORT, RETRY, IGNORE, YES, NO.
std::optional<int> ButtonFromName(std::string_view name);
std::string ButtonName(int button);

// Text in double quotes, with \" \\ \n \t \r escaped: how scripts write a string.
std::string QuoteForScript(std::u16string_view text);

}  // namespace ce::automation
