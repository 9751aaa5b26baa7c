// Window-capture printing: a view is widened to the printer's page and lengthened until its
// content fits, then photographed off the screen band by band and the bands drawn on the
// printer's pages, so that the paper shows exactly what the platform's control draws.
//
//   bool printed = vostrel::PrintWindowCapture(GetParent(dialog), view, dialog, menu_bar, path);
//
// The view is left moved and grown; callers close their dialog right after.
#pragma once

#include <string>

#include "ce/types.h"

namespace vostrel {

// owner: the page setup's owner and the busy window; view: what is printed, shown by its
// parent at `dialog`'s client origin; dialog: the print dialog the bands are read from and
// the message boxes belong to; command_bar: its menu bar. Returns whether the job printed.
// Every failure has told the user (nothing after a cancelled page setup).
bool PrintWindowCapture(HWND owner, HWND view, HWND dialog, HWND command_bar, const std::u16string& document_name);

}  // namespace vostrel
