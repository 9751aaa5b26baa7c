// Which module serves which class: the part of the handheld's class registrations that
// CoCreateInstance reads. Classes are served in process only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ce/objbase.h"

namespace ce::com {

// Registration may run from static initializers. A later registration of the same class
// replaces the earlier one.
void RegisterInprocServer(REFCLSID clsid, std::u16string_view module);

// The module serving the class, e.g. u"mlang.dll".
std::optional<std::u16string> FindInprocServer(REFCLSID clsid);

}  // namespace ce::com
