// The framework's message boxes: its validation prompts and the standard error box that
// reports an exception caught at the boundary of a modal run. Both carry the application's
// name as caption, an OK button and the exclamation icon.
#pragma once

#include <exception>
#include <string>
#include <string_view>

#include "ce/user.h"

namespace ce::fw {

inline constexpr UINT kFrameworkBoxType = MB_OK | MB_ICONEXCLAMATION;

int ShowFrameworkMessage(HWND owner, std::u16string_view text);

// The exception's own text; the framework's texts for one without.
std::u16string ExceptionText(std::exception_ptr exception);

// The standard error box for that exception.
void ReportException(std::exception_ptr exception, HWND owner);

}  // namespace ce::fw
