// The code CommDlgExtendedError reports: one per thread, set by every common dialog call.
#pragma once

#include "ce/types.h"

namespace ce::commdlg {

void SetExtendedError(DWORD code);
DWORD ExtendedError();

}  // namespace ce::commdlg
