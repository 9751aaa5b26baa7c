/*
 * Builds the menu bar of a dialog. MakeDialogMenuBar asks the shell for an empty bar owned by the
 * dialog, then AddDialogMenuBarButtons fills it through toolbar messages with Help and, when
 * asked, Cancel. The print texts module supplies both the button texts and the bar's resource
 * instance.
 */
#include "app/printlink/dialog_menu_bar.h"

#include <string>

#include "app/printlink/print_texts.h"
#include "app/res/main_dialog_ids.h"
#include "ce/aygshell.h"
#include "ce/commctrl.h"
#include "ce/user.h"

namespace vostrel {

void AddDialogMenuBarButtons(HWND bar, CancelButton cancel) {
  // The record size must be given before TB_ADDBUTTONS, so that the toolbar reads each TBBUTTON in
  // this layout.
  SendMessageW(bar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  SendMessageW(bar, TB_LOADIMAGES, IDB_STD_SMALL_COLOR, reinterpret_cast<LPARAM>(HINST_COMMCTRL));
  // The toolbar keeps its own copies of texts given by pointer.
  const std::u16string help = LoadPrintText(res::kHelpString);
  const std::u16string cancel_text = LoadPrintText(res::kCancelString);
  TBBUTTON buttons[2] = {};
  buttons[0].iBitmap = STD_HELP;
  buttons[0].idCommand = res::kHelpCommand;
  buttons[0].fsState = TBSTATE_ENABLED;
  buttons[0].fsStyle = TBSTYLE_AUTOSIZE;
  buttons[0].iString = reinterpret_cast<INT_PTR>(help.c_str());
  // Cancel starts as a copy of Help, which keeps the enabled state and autosize style, and then
  // gets its own image, command and text.
  buttons[1] = buttons[0];
  buttons[1].iBitmap = I_IMAGENONE;
  buttons[1].idCommand = IDCANCEL;
  buttons[1].iString = reinterpret_cast<INT_PTR>(cancel_text.c_str());
  // A count of 1 adds only the first record, so Help always comes first and Cancel is the one left
  // out.
  const WPARAM count = cancel == CancelButton::kWith ? 2 : 1;
  SendMessageW(bar, TB_ADDBUTTONS, count, reinterpret_cast<LPARAM>(buttons));
}

HWND MakeDialogMenuBar(HWND dialog, CancelButton cancel) {
  SHMENUBARINFO info{};
  info.cbSize = sizeof info;
  info.hwndParent = dialog;
  info.dwFlags = SHCMBF_EMPTYBAR;
  info.hInstRes = PrintTextsModule();
  // When the shell makes no bar, no buttons are added.
  if (!SHCreateMenuBar(&info)) return nullptr;
  AddDialogMenuBarButtons(info.hwndMB, cancel);
  return info.hwndMB;
}

}  // namespace vostrel
