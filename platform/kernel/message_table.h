// The system's message table: the texts FormatMessageW gives for error codes with
// FORMAT_MESSAGE_FROM_SYSTEM. Each text ends with a line break, as the system's do.
#pragma once

#include <optional>
#include <string>

#include "ce/types.h"

namespace ce {

std::optional<std::u16string> SystemMessageText(DWORD id);
// Modules whose error codes the system describes add their texts (without the line break).
void RegisterSystemMessage(DWORD id, std::u16string_view text);

}  // namespace ce
