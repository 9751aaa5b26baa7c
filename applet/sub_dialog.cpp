/*
 * Shared handling for the main dialog's sub-dialogs. BeginSubDialog records the dialog in the
 * applet state and gives it a full-screen command bar. HandleSubDialogMessage turns OK, Cancel,
 * close and help into their actions. EndSubDialog posts the ending button to the dialog as WM_USER
 * and clears the recorded dialog.
 */
#include "applet/sub_dialog.h"

#include "applet/applet_ids.h"
#include "applet/applet_state.h"

namespace applet {

void BeginSubDialog(HWND dialog, HWND* bar, CancelButton cancel) {
  State().sub_dialog = dialog;
  *bar = InitPocketDialog(dialog, FullScreen::Yes, InputPanel::Down, 0);
  AddCommandBarButtons(*bar, cancel);
}

void EndSubDialog(HWND dialog, WORD button) {
  PostMessageW(dialog, WM_USER, button, 0);
  State().sub_dialog = nullptr;
}

bool HandleSubDialogMessage(HWND dialog, UINT message, WPARAM wparam, HWND* bar, const WCHAR* anchor) {
  // A leave message of zero counts as none, so message 0 never closes the dialog.
  const UINT leave = State().leave_message;
  if (leave && message == leave) {
    PostMessageW(dialog, WM_CLOSE, 0, 0);
    PostQuitMessage(0);
    return true;
  }
  switch (message) {
    case WM_COMMAND:
      switch (LOWORD(wparam)) {
        case IDOK:
        case IDCANCEL:
          EndSubDialog(dialog, LOWORD(wparam));
          return true;
        case kHelpCommand:
          PostMessageW(dialog, WM_HELP, 0, 0);
          return true;
        default:
          return false;
      }
    case WM_CLOSE:
      EndSubDialog(dialog, IDCANCEL);
      return true;
    case WM_HELP:
      ShowAppletHelp(anchor);
      return true;
    case WM_DESTROY:
      if (*bar) DestroyWindow(*bar);
      *bar = nullptr;
      // Returning false lets the dialog's own WM_DESTROY code run once the bar is gone.
      return false;
    default:
      return false;
  }
}

}  // namespace applet
