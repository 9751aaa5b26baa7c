// How a dialog procedure answers: for a few messages its own result is the answer; for the
// rest it sets DWL_MSGRESULT. Dialog frameworks built on the window system need the same rule.
#pragma once

#include "ce/types.h"

namespace ce::user {

// Messages whose answer a dialog procedure gives as its own result (colours, item
// comparison, WM_INITDIALOG's focus choice) rather than through DWL_MSGRESULT.
bool ReturnsBoolDirectly(UINT message);

}  // namespace ce::user
