// The message formatter behind FormatMessageW: escapes, inserts with printf-style formats,
// and line-width handling, over a message text that may come from anywhere (hostile input:
// every read is bounded and a bad format fails cleanly).
#pragma once

#include <cstdarg>
#include <string>
#include <string_view>

#include "ce/system.h"
#include "kernel/result.h"

namespace ce {

enum class InsertHandling { Expand, Ignore };
enum class ArgumentForm { VaList, Array };

struct MessageFormat {
  InsertHandling inserts = InsertHandling::Expand;
  ArgumentForm form = ArgumentForm::VaList;
  // 0: line breaks as in the text; FORMAT_MESSAGE_MAX_WIDTH_MASK: only %n breaks lines;
  // other values: lines are also wrapped at that width.
  unsigned max_width = 0;
};

// `arguments` is a va_list* or a const DWORD_PTR* (ArgumentForm::Array), or null.
Result<std::u16string> FormatMessageText(std::u16string_view text, const MessageFormat& format,
                                         void* arguments);

}  // namespace ce
