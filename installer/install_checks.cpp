/*
 * Three independent probes that the first setup hook runs in turn. The first checks the Windows CE
 * version and the platform type, and the second starts and stops the sockets library. The third
 * checks that the needed libraries, control classes and coredll entry points are present. Each
 * returns false at its first failed step.
 */
#include "installer/install_checks.h"

#include <initializer_list>

#include "ce/aygshell.h"
#include "ce/commctrl.h"
#include "ce/modules.h"
#include "ce/system.h"
#include "ce/text.h"
#include "ce/winsock.h"

namespace reboot {
namespace {

constexpr UINT kPlatformTypeBytes = 260;
constexpr DWORD kNeededControlClasses = 0x353F;

// Loads and frees at once, because only whether the load succeeds matters.
bool CanLoad(LPCWSTR library) {
  HMODULE module = LoadLibraryW(library);
  if (!module) return false;
  FreeLibrary(module);
  return true;
}

}  // namespace

bool IsSupportedPlatform() {
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  if (!GetVersionExW(&version)) return false;
  if (version.dwPlatformId != VER_PLATFORM_WIN32_CE || version.dwMajorVersion != 3) return false;
  // 260 bytes are 130 characters, the size passed to the call below.
  WCHAR platform[kPlatformTypeBytes / sizeof(WCHAR)] = {};
  if (!SystemParametersInfoW(SPI_GETPLATFORMTYPE, kPlatformTypeBytes, platform, 0)) return false;
  return wcscmp(platform, u"PocketPC") == 0 || wcscmp(platform, u"Palm PC2") == 0;
}

bool SocketsStart() {
  WSADATA data{};
  if (WSAStartup(0x0101, &data) != 0) return false;
  WSACleanup();
  return true;
}

bool RequiredLibrariesPresent() {
  // coredll is already mapped into the process, so no load is needed and no free is needed after
  // the lookups below.
  HMODULE core = GetModuleHandleW(u"coredll.dll");
  if (!core) return false;
  if (!CanLoad(u"IMGDECMP.DLL") || !CanLoad(u"mfcce300.dll")) return false;
  if (!SHInitExtraControls()) return false;
  INITCOMMONCONTROLSEX controls{sizeof controls, kNeededControlClasses};
  if (!InitCommonControlsEx(&controls)) return false;
  for (LPCWSTR entry : {u"StartDocW", u"EndDoc", u"StartPage", u"EndPage", u"AbortDoc", u"SetAbortProc",
                        u"TransparentImage"}) {
    if (!GetProcAddressW(core, entry)) return false;
  }
  return true;
}

}  // namespace reboot
