// CloseHandle closes every kind of kernel handle. Each kind that needs more than dropping its
// table entry registers how it is closed; the closer gets the handle's value and tells
// whether it closed a live handle of its kind.
//
//   static const bool registered = ce::RegisterCloser(ce::HandleKind::Event, CloseEvent);
#pragma once

#include <cstdint>
#include <functional>

#include "kernel/handle_table.h"

namespace ce {

using HandleCloser = std::function<bool(uintptr_t)>;

// Replaces any closer the kind had; always returns true (for use in static initialisers).
bool RegisterCloser(HandleKind kind, HandleCloser closer);

}  // namespace ce
