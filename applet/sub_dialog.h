// What the sub-dialogs of the main dialog (logo preview 103, font editor 105, information 110)
// share: they run one at a time through RunModelessDialog over the main dialog, each with an
// empty menu bar of its own holding Help (and Cancel), and end by posting themselves WM_USER.
//
//   case WM_INITDIALOG: BeginSubDialog(dialog, &bar_of_this_kind, CancelButton::With); ...
//   default: if (HandleSubDialogMessage(dialog, message, wparam, &bar_of_this_kind, u"logo"))
//              return TRUE;
#pragma once

#include "applet/applet_shared.h"
#include "ce/user.h"

namespace applet {

void BeginSubDialog(HWND dialog, HWND* bar, CancelButton cancel);

// Ends the sub-dialog with OK or Cancel (the dialog's own clean-up done before).
void EndSubDialog(HWND dialog, WORD button);

// The protocol's messages: OK, Cancel, WM_CLOSE, Help, WM_HELP, WM_DESTROY and the leave
// message. True when the message was one of them (the dialog answers TRUE).
bool HandleSubDialogMessage(HWND dialog, UINT message, WPARAM wparam, HWND* bar, const WCHAR* anchor);

}  // namespace applet
