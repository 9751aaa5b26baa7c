// "aygshell.dll" as programs find it: by name, and by the ordinals programs use.
#include "ce/aygshell.h"
#include "kernel/builtin_modules.h"

namespace {

// Gives a function's address as the untyped pointer the export table takes.
template <class F>
void* Address(F* function) {
  return reinterpret_cast<void*>(function);
}

// Runs once during static initialisation, so both modules' exports are registered before any
// program looks them up; the bool only gives the lambda something to return. Nonzero numbers are
// the ordinals listed for aygshell.dll. The plain Shell_NotifyIcon name maps to the wide function,
// and several functions are registered under both module names.
const bool kShellExports = [] {
  ce::AddBuiltinExports(
      u"aygshell.dll",
      {
          {"SHSipInfo", 4, Address(&SHSipInfo)},
          {"SHSipPreference", 21, Address(&SHSipPreference)},
          {"SHLoadImageResource", 64, Address(&SHLoadImageResource)},
          {"SHLoadImageFile", 75, Address(&SHLoadImageFile)},
          {"SHInitDialog", 0, Address(&SHInitDialog)},
          {"SHInitExtraControls", 0, Address(&SHInitExtraControls)},
          {"SHCreateMenuBar", 0, Address(&SHCreateMenuBar)},
          {"SHFullScreen", 0, Address(&SHFullScreen)},
          {"SHDoneButton", 0, Address(&SHDoneButton)},
          {"SHSetNavBarText", 0, Address(&SHSetNavBarText)},
          {"SHCloseApps", 0, Address(&SHCloseApps)},
          {"SHLoadDIBitmap", 0, Address(&SHLoadDIBitmap)},
          {"SHGetSpecialFolderPath", 0, Address(&SHGetSpecialFolderPath)},
          {"SHCreateShortcut", 0, Address(&SHCreateShortcut)},
          {"SHGetShortcutTarget", 0, Address(&SHGetShortcutTarget)},
          {"Shell_NotifyIcon", 0, Address(&Shell_NotifyIconW)},
      });
  // The input panel's own calls and the shell's general ones live in the core library.
  ce::AddBuiltinExports(
      u"coredll.dll",
      {
          {"SipShowIM", 0, Address(&SipShowIM)},
          {"SipGetInfo", 0, Address(&SipGetInfo)},
          {"SipSetInfo", 0, Address(&SipSetInfo)},
          {"Shell_NotifyIcon", 0, Address(&Shell_NotifyIconW)},
          {"SHGetSpecialFolderPath", 0, Address(&SHGetSpecialFolderPath)},
          {"SHCreateShortcut", 0, Address(&SHCreateShortcut)},
          {"SHGetShortcutTarget", 0, Address(&SHGetShortcutTarget)},
      });
  return true;
}();

}  // namespace
