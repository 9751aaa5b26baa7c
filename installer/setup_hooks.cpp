// The library's entry points: DllMain, and the four hooks the device's installer calls before
// and after installing and removing the package. These are the library's only exports.
#include "ce/ce_setup.h"
#include "ce/modules.h"
#include "ce/user.h"
#include "installer/infrared_restore.h"
#include "installer/install_checks.h"
#include "installer/package_keys.h"
#include "installer/reboot_ids.h"
#include "installer/res/reboot_resources.h"
#include "installer/restart_offer.h"
#include "installer/setup_state.h"
#include "kernel/resource_registry.h"

// Exports C names with default visibility, so the device's installer finds these five entry points
// by name.
#define SETUP_EXPORT extern "C" __attribute__((visibility("default")))

namespace reboot {
namespace {

// The string table and the restart program come and go with the library.
ce::SharedObjectResources g_resources(&g_resources, res::MakeRebootResources());

}  // namespace
}  // namespace reboot

using namespace reboot;

// Acts on attach only: it records the module for the string table and resource, and registers
// "PrinterLeaveNow", getting the same number as any program registering that name. Returns TRUE
// for every reason.
SETUP_EXPORT BOOL WINAPI DllMain(HANDLE hinstDLL, DWORD dwReason, LPVOID) {
  if (dwReason == DLL_PROCESS_ATTACH) {
    State().module = static_cast<HMODULE>(hinstDLL);
    State().leave_now_message = RegisterWindowMessageW(u"PrinterLeaveNow");
  }
  return TRUE;
}

// Only the platform check cancels outright; missing sockets or libraries only warn, and No to a
// warning cancels. The programs are told to leave before the last question, so they can close
// while it is shown.
SETUP_EXPORT codeINSTALL_INIT Install_Init(HWND hwndParent, BOOL, BOOL, LPCWSTR) {
  if (!IsSupportedPlatform()) {
    ShowSetupMessage(hwndParent, kWrongPlatformString, kOkExclamation);
    return codeINSTALL_INIT_CANCEL;
  }
  if (!SocketsStart() && ShowSetupMessage(hwndParent, kNoSocketsString, kYesNoExclamation) == IDNO)
    return codeINSTALL_INIT_CANCEL;
  if (!RequiredLibrariesPresent() && ShowSetupMessage(hwndParent, kMissingLibraryString, kYesNoExclamation) == IDNO)
    return codeINSTALL_INIT_CANCEL;
  TellProgramsToLeave();
  return ShowSetupMessage(hwndParent, kCloseProgramsInstallString, kYesNoInformation) == IDYES
             ? codeINSTALL_INIT_CONTINUE
             : codeINSTALL_INIT_CANCEL;
}

// Always reports done, since each step ignores its own failure. Only the icon link needs the
// installation directory.
SETUP_EXPORT codeINSTALL_EXIT Install_Exit(HWND hwndParent, LPCWSTR pszInstallDir, WORD, WORD, WORD, WORD, WORD) {
  WriteIconLink(pszInstallDir);
  RestoreInfraredSpeed();
  WriteControlPanelKey();
  MakeFirstStartShortcut(hwndParent);
  OfferRestart(hwndParent, SetupAction::Install);
  return codeINSTALL_EXIT_DONE;
}

// Nothing changes until the user answers Yes; only then are the programs told to leave and the
// icon link deleted, while the directory is still known.
SETUP_EXPORT codeUNINSTALL_INIT Uninstall_Init(HWND hwndParent, LPCWSTR pszInstallDir) {
  if (ShowSetupMessage(hwndParent, kCloseProgramsUninstallString, kYesNoInformation) != IDYES)
    return codeUNINSTALL_INIT_CANCEL;
  TellProgramsToLeave();
  DeleteIconLink(pszInstallDir);
  return codeUNINSTALL_INIT_CONTINUE;
}

SETUP_EXPORT codeUNINSTALL_EXIT Uninstall_Exit(HWND hwndParent) {
  // Runs before DeletePackageKeys, because the stored speed lives in the control-panel key that
  // call deletes.
  RestoreInfraredSpeed();
  DeletePackageKeys();
  DeleteStartupShortcuts(hwndParent);
  OfferRestart(hwndParent, SetupAction::Uninstall);
  return codeUNINSTALL_EXIT_DONE;
}
