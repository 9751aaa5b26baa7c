// InitCommonControls and the built-in module "commctrl.dll".
#include <array>

#include "commctrl/control_support.h"
#include "kernel/builtin_modules.h"

using namespace ce;
using namespace ce::commctrl;

namespace {

// One class group: the ICC bit that selects it, the window class name used to check whether it is
// registered, and the function that registers it.
struct ClassGroup {
  DWORD icc;
  const char16_t* name;
  void (*registration)();
};

// Each group's class is registered once per process state; a reset of the window system
// drops it, and the next initialisation registers it again.
const std::array<ClassGroup, 4> kClassGroups = {{
    {ICC_LISTVIEW_CLASSES, WC_LISTVIEWW, RegisterListViewClass},
    {ICC_UPDOWN_CLASS, UPDOWN_CLASSW, RegisterUpDownClass},
    {ICC_BAR_CLASSES, TRACKBAR_CLASSW, RegisterTrackbarClass},
    {ICC_BAR_CLASSES, TOOLBARCLASSNAMEW, RegisterToolbarClass},
}};

// Registers a group only if its bit is in icc and its class is not already found, so calling again
// is harmless. ICC_BAR_CLASSES selects two groups, so that one bit registers both trackbar and
// toolbar.
void RegisterClasses(DWORD icc) {
  DWORD saved_error = GetLastError();  // asking for a missing class sets it
  for (const ClassGroup& group : kClassGroups) {
    if (!(icc & group.icc)) continue;
    WNDCLASSW existing{};
    if (GetClassInfoW(nullptr, group.name, &existing)) continue;
    group.registration();
  }
  // Puts back the caller's last error, so the class checks leave no trace when the call succeeds.
  SetLastError(saved_error);
}

}  // namespace

extern "C" {

// Registers the groups selected by the ICC_WIN95_CLASSES mask.
void InitCommonControls() { RegisterClasses(ICC_WIN95_CLASSES); }

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* lpInitCtrls) {
  // dwSize must match exactly. A null pointer or any other size fails with ERROR_INVALID_PARAMETER
  // and registers nothing.
  if (!lpInitCtrls || lpInitCtrls->dwSize != sizeof(INITCOMMONCONTROLSEX)) return Fail(ERROR_INVALID_PARAMETER);
  RegisterClasses(lpInitCtrls->dwICC);
  return TRUE;
}

}  // extern "C"

namespace {

// Runs once during static initialisation and adds each export under the module name
// "commctrl.dll". The bool only exists to force the lambda to run.
[[maybe_unused]] const bool kExported = [] {
  AddBuiltinExports(u"commctrl.dll",
                    {
                        {"InitCommonControls", 0, reinterpret_cast<void*>(&InitCommonControls)},
                        {"InitCommonControlsEx", 0, reinterpret_cast<void*>(&InitCommonControlsEx)},
                        {"ImageList_Create", 0, reinterpret_cast<void*>(&ImageList_Create)},
                        {"ImageList_Destroy", 0, reinterpret_cast<void*>(&ImageList_Destroy)},
                        {"ImageList_GetImageCount", 0, reinterpret_cast<void*>(&ImageList_GetImageCount)},
                        {"ImageList_GetIconSize", 0, reinterpret_cast<void*>(&ImageList_GetIconSize)},
                        {"ImageList_GetIcon", 0, reinterpret_cast<void*>(&ImageList_GetIcon)},
                        {"ImageList_Draw", 0, reinterpret_cast<void*>(&ImageList_Draw)},
                        {"ImageList_Remove", 0, reinterpret_cast<void*>(&ImageList_Remove)},
                        {"ImageList_SetBkColor", 0, reinterpret_cast<void*>(&ImageList_SetBkColor)},
                        {"ImageList_GetBkColor", 0, reinterpret_cast<void*>(&ImageList_GetBkColor)},
                    });
  return true;
}();

}  // namespace
