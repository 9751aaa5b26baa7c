// ctlpnl.exe: the device's control panel. Started with an applet library's name
// ("ORB-60.cpl", looked for in \Windows, or a path in the device) it loads the library, calls
// its CPlApplet as a control panel does (CPL_INIT, CPL_GETCOUNT, CPL_NEWINQUIRE for each
// applet, CPL_DBLCLK for the first, then CPL_STOP and CPL_EXIT) and ends when the applet's
// dialog has ended. Without arguments it lists the applets in \Windows, one line each: the
// file, the applet's name, its description and whether it has an icon.
//
// Exit codes: 0 done; 1 the library is missing, lacks CPlApplet or refused CPL_INIT.
#include <cstdio>
#include <string>
#include <vector>

#include "ce/cpl.h"
#include "ce/files.h"
#include "ce/gdi.h"
#include "ce/modules.h"
#include "ce/process.h"
#include "ce/user.h"
#include "driver/orb60/install/orb60_install.h"
#include "kernel/device.h"
#include "kernel/utf.h"

namespace {

constexpr char16_t kWindowsFolder[] = u"\\Windows\\";

struct LoadedApplet {
  HMODULE module = nullptr;
  APPLET_PROC entry = nullptr;
};

std::u16string LibraryPath(std::u16string name) {
  while (!name.empty() && (name.back() == u' ' || name.back() == u'"')) name.pop_back();
  while (!name.empty() && (name.front() == u' ' || name.front() == u'"')) name.erase(0, 1);
  if (name.find(u'\\') == std::u16string::npos) name = kWindowsFolder + name;
  return name;
}

// Loads the library and finds its entry; reports on stderr what went wrong.
bool LoadApplet(const std::u16string& path, LoadedApplet* applet) {
  applet->module = LoadLibraryW(path.c_str());
  if (!applet->module) {
    fprintf(stderr, "ctlpnl: cannot load %s (error %lu)\n", ce::ToUtf8(path).c_str(), (unsigned long)GetLastError());
    return false;
  }
  applet->entry = reinterpret_cast<APPLET_PROC>(GetProcAddressW(applet->module, u"CPlApplet"));
  if (!applet->entry) {
    fprintf(stderr, "ctlpnl: %s has no CPlApplet\n", ce::ToUtf8(path).c_str());
    FreeLibrary(applet->module);
    return false;
  }
  return true;
}

HWND MakeControlPanelWindow() {
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = DefWindowProcW;
  window_class.lpszClassName = u"CtlPanel";
  RegisterClassW(&window_class);
  return CreateWindowExW(0, u"CtlPanel", u"Settings", WS_POPUP, 0, 0, 240, 320, nullptr, nullptr, nullptr, nullptr);
}

// What CPL_NEWINQUIRE said of each applet.
std::vector<NEWCPLINFOW> Inquire(HWND window, const LoadedApplet& applet) {
  std::vector<NEWCPLINFOW> applets;
  LONG count = applet.entry(window, CPL_GETCOUNT, 0, 0);
  for (LONG i = 0; i < count && i < 64; ++i) {
    NEWCPLINFOW info{};
    info.dwSize = NEWCPLINFOW_HANDHELD_SIZE;
    applet.entry(window, CPL_NEWINQUIRE, i, reinterpret_cast<LPARAM>(&info));
    applets.push_back(info);
  }
  return applets;
}

void Finish(HWND window, const LoadedApplet& applet, const std::vector<NEWCPLINFOW>& applets) {
  for (size_t i = 0; i < applets.size(); ++i) applet.entry(window, CPL_STOP, LPARAM(i), applets[i].lData);
  applet.entry(window, CPL_EXIT, 0, 0);
  FreeLibrary(applet.module);
}

int RunApplet(const std::u16string& path) {
  LoadedApplet applet;
  if (!LoadApplet(path, &applet)) return 1;
  HWND window = MakeControlPanelWindow();
  if (!applet.entry(window, CPL_INIT, 0, 0)) {
    fprintf(stderr, "ctlpnl: %s refused to start\n", ce::ToUtf8(path).c_str());
    FreeLibrary(applet.module);
    return 1;
  }
  std::vector<NEWCPLINFOW> applets = Inquire(window, applet);
  if (!applets.empty()) applet.entry(window, CPL_DBLCLK, 0, applets[0].lData);
  Finish(window, applet, applets);
  DestroyWindow(window);
  return 0;
}

int ListApplets() {
  HWND window = MakeControlPanelWindow();
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW(u"\\Windows\\*.cpl", &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  do {
    LoadedApplet applet;
    std::u16string path = std::u16string(kWindowsFolder) + found.cFileName;
    if (!LoadApplet(path, &applet)) continue;
    if (applet.entry(window, CPL_INIT, 0, 0)) {
      std::vector<NEWCPLINFOW> applets = Inquire(window, applet);
      for (const NEWCPLINFOW& info : applets) {
        printf("%s\t%s\t%s\t%s\n", ce::ToUtf8(found.cFileName).c_str(), ce::ToUtf8(info.szName).c_str(),
               ce::ToUtf8(info.szInfo).c_str(), info.hIcon ? "icon" : "no icon");
      }
      Finish(window, applet, applets);
    } else {
      FreeLibrary(applet.module);
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
  DestroyWindow(window);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A device made here comes with the registry defaults and the ORB-60 installed.
  orb60::install::RegisterFirstStartTasks();
  ce::Device::Current();
  std::u16string arguments = ce::ProcessCommandLine(argc, argv);
  if (arguments.find_first_not_of(u' ') == std::u16string::npos) return ListApplets();
  return RunApplet(LibraryPath(arguments));
}
