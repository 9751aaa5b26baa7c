// Dialog initialisation and the shell's extra controls.
#include "aygshell/input_panel.h"
#include "aygshell/menu_bar.h"
#include "aygshell/shell_state.h"
#include "aygshell/taskbar.h"
#include "kernel/result.h"

using namespace ce;
using namespace ce::aygshell;

namespace {

constexpr int kScreenHeight = 320;

// The place of a handheld dialog: below the taskbar and above the menu bar, or above the
// input panel when SHIDIF_SIZEDLG asks for it and the panel is up.
RECT DialogPlace(DWORD flags) {
  RECT place{0, SH_TASKBAR_HEIGHT, kTaskbarWidth, kScreenHeight - SH_MENUBAR_HEIGHT};
  if (flags & SHIDIF_FULLSCREENNOMENUBAR) place.bottom = kScreenHeight;
  else if ((flags & SHIDIF_SIZEDLG) && !(flags & SHIDIF_SIZEDLGFULLSCREEN) &&
           State().input_panel.shown)
    place.bottom = kInputPanelRect.top;
  return place;
}

// "TTButton": the system's button under the shell's name. On the handheld a text starting
// with "~~" is a tool tip shown on a long tap; this device shows no tool tips, so the button
// keeps its text as given.
WNDPROC g_button_proc = nullptr;

LRESULT CALLBACK TTButtonProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  return CallWindowProcW(g_button_proc ? g_button_proc : DefWindowProcW, hwnd, message, wparam,
                         lparam);
}

bool RegisterTTButtonClass() {
  WNDCLASSW existing{};
  if (GetClassInfoW(nullptr, TTBUTTON_CLASSW, &existing)) return true;
  WNDCLASSW button{};
  if (!GetClassInfoW(nullptr, u"BUTTON", &button)) return false;
  g_button_proc = button.lpfnWndProc;
  button.lpfnWndProc = TTButtonProc;
  button.lpszClassName = TTBUTTON_CLASSW;
  button.hInstance = nullptr;
  return RegisterClassW(&button) != 0;
}

}  // namespace

extern "C" BOOL SHInitDialog(PSHINITDLGINFO pshidi) {
  if (!pshidi || !(pshidi->dwMask & SHIDIM_FLAGS)) return Fail(ERROR_INVALID_PARAMETER);
  HWND dialog = pshidi->hDlg;
  if (!IsWindow(dialog)) return Fail(ERROR_INVALID_WINDOW_HANDLE);
  DWORD flags = pshidi->dwFlags;

  if (flags & SHIDIF_SIPDOWN) SipShowIM(SIPF_OFF);
  if (flags & (SHIDIF_SIZEDLG | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_FULLSCREENNOMENUBAR)) {
    RECT place = DialogPlace(flags);
    SetWindowPos(dialog, nullptr, place.left, place.top, place.right - place.left,
                 place.bottom - place.top, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (flags & SHIDIF_DONEBUTTON) SHDoneButton(dialog, SHDB_SHOW);

  // The navigation bar shows the title of the dialog that now stands in front.
  if (HWND taskbar = EnsureTaskbar()) {
    WCHAR title[256] = {};
    GetWindowTextW(dialog, title, 256);
    SetWindowTextW(taskbar, title);
    State().nav_text_requester = nullptr;
  }
  return TRUE;
}

extern "C" BOOL SHInitExtraControls() {
  RegisterSipPrefClass();
  RegisterMenuBarClass();
  if (!RegisterTTButtonClass()) return FALSE;
  EnsureTaskbar();
  return TRUE;
}
