// Static controls: texts and frames that never take the focus.
#include "user/controls.h"

namespace ce::user {
namespace {

// Static controls never take keys in a dialog (DLGC_STATIC). A stylus release reaches the parent
// as STN_CLICKED only with SS_NOTIFY, its control ID in the low word. There is no press handling,
// so any release over the control counts.
LRESULT CALLBACK StaticProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_LBUTTONUP:
      if (GetWindowLongW(hwnd, GWL_STYLE) & SS_NOTIFY)
        SendMessageW(GetParent(hwnd), WM_COMMAND, MAKELONG(GetDlgCtrlID(hwnd), STN_CLICKED),
                     reinterpret_cast<LPARAM>(hwnd));
      return 0;
    default:
      return DefWindowProcW(hwnd, message, wparam, lparam);
  }
}

}  // namespace

void RegisterStaticClass() {
  WNDCLASSW wc{};
  wc.style = CS_PARENTDC;
  wc.lpfnWndProc = StaticProc;
  wc.lpszClassName = u"STATIC";
  (void)AddBuiltInClass(wc, 0);
}

}  // namespace ce::user
