// A dialog's initialisation data written in C++: the items its combo boxes start with, as the
// resource (type 240, same name as the dialog) holds them: per item the control, the message
// (CB_ADDSTRING), the text's byte count and the text in the ANSI page; a zero word ends it.
#pragma once

#include <string_view>
#include <vector>

#include "ce/types.h"

namespace ce::rc {

inline constexpr WORD kDialogInitResourceType = 240;

struct ComboItems {
  WORD control;
  std::vector<std::u16string_view> items;  // plain ASCII: the same bytes in any ANSI page
};

std::vector<BYTE> DialogInitDataBytes(const std::vector<ComboItems>& combos);

}  // namespace ce::rc
