// The library's entry points: DllMain for the control panel's loading and unloading, and
// CPlApplet, the control-panel protocol. CPlApplet is the library's one export.
#include <cstring>

#include "applet/applet_ids.h"
#include "applet/applet_shared.h"
#include "applet/applet_state.h"
#include "applet/printer_setup_dialog.h"
#include "applet/res/applet_resources.h"
#include "applet/symbol_draw.h"
#include "ce/aygshell.h"
#include "ce/commctrl.h"
#include "ce/cpl.h"
#include "ce/files.h"
#include "ce/gdi.h"
#include "ce/modules.h"
#include "ce/process.h"
#include "ce/shellapi.h"
#include "ce/text.h"
#include "kernel/resource_registry.h"
#include "kit/bitmap_view.h"
#include "kit/picture.h"

// extern "C" keeps the names unmangled and default visibility exports them, so the control panel
// can find DllMain and CPlApplet by name.
#define APPLET_EXPORT extern "C" __attribute__((visibility("default")))

namespace applet {
namespace {

// The applet's resources come and go with the library.
ce::SharedObjectResources g_resources(&g_resources, res::MakeAppletResources());

// Buffer sizes in characters for the shortcut path and for the name that CPL_IDNAME copies.
constexpr int kPathChars = 260;
constexpr int kIdNameChars = 32;
constexpr UINT kParentDcStyle = 0x80;
constexpr LONG_PTR kSystemColourWindowFrame = 6 | 0x40000000;

// The installer's shortcut opens the applet once after installation; the first start removes it.
void RemoveFirstStartShortcut(HWND control_panel) {
  WCHAR path[kPathChars] = {};
  if (!SHGetSpecialFolderPath(control_panel, path, CSIDL_STARTUP, FALSE)) return;
  // The shortcut is deleted only when its target resolves, so a missing link is left alone and the
  // call can repeat on every CPL_INIT.
  wcsncat(path, u"\\FirstTimePrinter.lnk", kPathChars - 1 - wcslen(path));
  WCHAR target[kPathChars] = {};
  if (SHGetShortcutTarget(path, target, kPathChars)) DeleteFileW(path);
}

void FillAppletInfo(NEWCPLINFOW* info) {
  // The structure is zeroed first so every field not set here stays empty; the name and info
  // fields take 32 and 64 characters.
  std::memset(info, 0, sizeof *info);
  info->dwSize = NEWCPLINFOW_HANDHELD_SIZE;
  // lData carries the main dialog's template id back to the control panel.
  info->lData = kMainTemplate;
  info->hIcon = LoadIconW(State().instance, MAKEINTRESOURCEW(kAppletIcon));
  LoadAppletString(kAppletNameString, info->szName, 32);
  LoadAppletString(kAppletInfoString, info->szInfo, 64);
}

LONG OpenApplet(HWND control_panel, LPARAM applet_number) {
  // Only applet 0 exists, and every path returns 1.
  if (applet_number != 0) return 1;
  AppletState& state = State();
  // An open sub-dialog sits over the main one, so it is preferred and brought forward instead of
  // starting the setup a second time.
  HWND front = state.sub_dialog ? state.sub_dialog : state.main_dialog;
  if (front) {
    SetForegroundWindow(reinterpret_cast<HWND>(reinterpret_cast<uintptr_t>(front) | 1));
    return 1;
  }
  RunPrinterSetupDialog(control_panel);
  return 1;
}

BOOL Attach(HANDLE module) {
  AppletState& state = State();
  // The instance is recorded first, since class registration, strings and icons all load from it.
  state.instance = static_cast<HINSTANCE>(module);
  DisableThreadLibraryCalls(static_cast<HMODULE>(module));
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL);
  InitCommonControls();
  SHInitExtraControls();
  WNDCLASSW bitmap_view = kit::BitmapViewClass(state.instance, kit::AppletBitmapViewProc);
  bitmap_view.style = kParentDcStyle;
  bitmap_view.hbrBackground = reinterpret_cast<HBRUSH>(kSystemColourWindowFrame);
  // Failure of either registration fails the load; if the second fails, the first is undone so no
  // class stays registered.
  if (!RegisterClassW(&bitmap_view)) return FALSE;
  WNDCLASSW symbol_draw{};
  symbol_draw.style = kParentDcStyle;
  symbol_draw.lpfnWndProc = SymbolDrawProc;
  symbol_draw.hInstance = state.instance;
  symbol_draw.lpszClassName = kSymbolDrawClass;
  if (!RegisterClassW(&symbol_draw)) {
    UnregisterClassW(kit::kBitmapViewClass, state.instance);
    return FALSE;
  }
  // RegisterWindowMessageW gives the same value for this name in every process, and
  // RunModelessDialog treats that message as a request to leave.
  state.leave_message = RegisterWindowMessageW(u"PrinterLeaveNow");
  // Picture loading gets the wait-cursor pair and a callback that returns the current sub-dialog.
  kit::UseAppletPictureLoading({state.instance, BeginWaitCursor, EndWaitCursor, [] { return State().sub_dialog; }});
  return TRUE;
}

BOOL Detach() {
  AppletState& state = State();
  // WM_USER with 2 ends RunModelessDialog's loop with the value of kEndedFromOutside. The main
  // dialog also ends with 2, and only then are both classes unregistered.
  if (state.sub_dialog && IsWindow(state.sub_dialog)) PostMessageW(state.sub_dialog, WM_USER, 2, 0);
  if (state.main_dialog && IsWindow(state.main_dialog)) EndDialog(state.main_dialog, 2);
  UnregisterClassW(kit::kBitmapViewClass, state.instance);
  UnregisterClassW(kSymbolDrawClass, state.instance);
  return TRUE;
}

}  // namespace
}  // namespace applet

APPLET_EXPORT BOOL WINAPI DllMain(HANDLE module, DWORD reason, LPVOID) {
  switch (reason) {
    case DLL_PROCESS_ATTACH:
      return applet::Attach(module);
    case DLL_PROCESS_DETACH:
      return applet::Detach();
    default:
      return TRUE;
  }
}

APPLET_EXPORT LONG WINAPI CPlApplet(HWND control_panel, UINT message, LPARAM first, LPARAM second) {
  using namespace applet;
  switch (message) {
    case CPL_INIT:
      // Each time the control panel starts, the first-start shortcut is removed.
      RemoveFirstStartShortcut(control_panel);
      return 1;
    case CPL_GETCOUNT:
      return 1;
    case CPL_SELECT:
    case CPL_DBLCLK:
      return OpenApplet(control_panel, first);
    case CPL_NEWINQUIRE:
      // Only applet 0 with a structure to fill is answered; returning 0 means the information was
      // supplied.
      if (first != 0 || !second) return 1;
      FillAppletInfo(reinterpret_cast<NEWCPLINFOW*>(second));
      return 0;
    case CPL_IDNAME:
      // The name is cut to 32 characters, terminator included.
      if (second) LoadAppletString(kAppletNameString, reinterpret_cast<WCHAR*>(second), kIdNameChars);
      return 0;
    default:
      return 0;
  }
}
