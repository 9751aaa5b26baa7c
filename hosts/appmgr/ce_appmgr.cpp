// CEAppMgr.exe: the desktop Application Manager. A desktop program (CE_ROOT is the desktop's
// root; set to the default desktop root when missing):
//
//   CEAppMgr.exe --register           writes its App Paths key into the desktop's registry
//   CEAppMgr.exe "<folder>\Vostrel.ini"
//
// Installing reads the .ini, checks each cabinet it names (beside the .ini), copies it into
// the handheld's \Temp and runs the handheld's installer on it, one cabinet after another,
// in a window that shows what happens and the result. Its OK button is enabled when all is
// done. Without a display and without a script the window closes by itself at the end.
//
// Exit codes: 0 installed; 1 the argument, the .ini or a cabinet is unusable; 2 cancelled on
// the handheld; 3 the handheld's installer failed or could not be started.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "ce/gdi.h"
#include "ce/process.h"
#include "ce/registry.h"
#include "ce/user.h"
#include "ce/user_display.h"
#include "hosts/appmgr/app_manager_ini.h"
#include "hosts/appmgr/handheld_link.h"
#include "hosts/install/cabinet.h"
#include "hosts/install/script_start.h"
#include "hosts/install/setup_description.h"
#include "kernel/desktop.h"
#include "kernel/device.h"
#include "kernel/utf.h"
#include "registry/defaults.h"

namespace {

using namespace ce::appmgr;

enum ExitCode { kInstalled = 0, kUnusable = 1, kCancelled = 2, kInstallerFailed = 3 };

constexpr char16_t kWindowClass[] = u"CEAppMgr";
constexpr char16_t kTitle[] = u"Application Manager";
constexpr char16_t kAppPathsKey[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\CEAppMgr.exe";
constexpr int kStatusId = 100;
constexpr UINT_PTR kStepTimer = 1;
constexpr UINT kStepMs = 50;
// The handheld installer's exit codes that have a text of their own.
constexpr int kInstallerCancelled = 1;
constexpr int kInstallerAlreadyInstalled = 4;

struct AppManagerState {
  HWND window = nullptr;
  HWND status = nullptr;
  HWND heading = nullptr;
  HWND ok_button = nullptr;
  fs::path ini_file;
  AppManagerPackage package;
  size_t next_cab = 0;
  pid_t installer = 0;
  fs::path copied_cab;
  bool started = false;
  ce::install::ScriptStart script;  // the installer must get the script meant for it
  bool close_when_done = false;
  int exit_code = kInstalled;
};
AppManagerState g_state;

std::u16string U(const std::string& text) { return ce::ToUtf16(text); }

void ShowStatus(const std::u16string& text) {
  SetWindowTextW(g_state.status, text.c_str());
  fprintf(stderr, "CEAppMgr: %s\n", ce::ToUtf8(text).c_str());
}

void Finish(int exit_code, const std::u16string& text) {
  KillTimer(g_state.window, kStepTimer);
  g_state.exit_code = exit_code;
  ShowStatus(text);
  EnableWindow(g_state.ok_button, TRUE);
  SetFocus(g_state.ok_button);
  if (g_state.close_when_done) PostMessageW(g_state.window, WM_CLOSE, 0, 0);
}

// Checks the cabinet as the handheld's installer will read it, so that a damaged package is
// refused before anything reaches the handheld.
bool CheckCabinet(const std::string& name, const std::string& bytes) {
  ce::Result<std::vector<ce::install::CabinetMember>> members = ce::install::ReadCabinet(bytes);
  if (!members) return false;
  const ce::install::CabinetMember* setup = ce::install::FindMember(*members, ce::install::kDescriptionMember);
  return setup && ce::install::ParseSetupDescription(setup->bytes).ok();
}

void StartNextCabinet() {
  if (g_state.next_cab == g_state.package.cab_files.size()) {
    Finish(kInstalled, U(g_state.package.component) + u" was installed on the handheld.");
    return;
  }
  const std::string& name = g_state.package.cab_files[g_state.next_cab++];
  ShowStatus(u"Checking " + U(name) + u"...");
  ce::Result<std::string> bytes = ReadHostFile(g_state.ini_file.parent_path() / name, ce::install::kMostCabinetBytes);
  if (!bytes) return Finish(kUnusable, u"Cannot read " + U(name) + u" beside the .ini file.");
  if (!CheckCabinet(name, *bytes)) return Finish(kUnusable, U(name) + u" is not a usable package cabinet.");
  ShowStatus(u"Copying " + U(name) + u" to the handheld...");
  ce::Result<std::u16string> copied = CopyIntoHandheld(ce::ConnectedHandheldRoot(), name, *bytes);
  if (!copied) return Finish(kInstallerFailed, u"Cannot copy " + U(name) + u" to the handheld.");
  g_state.copied_cab = ce::ConnectedHandheldRoot() / "Temp" / name;
  ce::Result<pid_t> installer = StartHandheldInstaller(ce::ConnectedHandheldRoot(), {"\"" + ce::ToUtf8(*copied) + "\""});
  if (!installer) return Finish(kInstallerFailed, u"Cannot start the handheld's installer.");
  g_state.installer = *installer;
  ShowStatus(u"Installing " + U(g_state.package.component) + u" on the handheld. Answer its questions there.");
}

void OnInstallerEnded(int status) {
  g_state.installer = 0;
  std::error_code ec;
  fs::remove(g_state.copied_cab, ec);
  int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  const std::u16string component = U(g_state.package.component);
  if (code == 0) return StartNextCabinet();
  if (code == kInstallerCancelled) return Finish(kCancelled, u"The installation of " + component + u" was cancelled.");
  if (code == kInstallerAlreadyInstalled)
    return Finish(kInstallerFailed, component + u" is installed on the handheld already: remove it there first.");
  Finish(kInstallerFailed,
         component + u" could not be installed (the handheld's installer ended with " + U(std::to_string(code)) + u").");
}

void Step() {
  if (!g_state.started) {
    if (!g_state.script.Happened()) return;
    g_state.started = true;
    ce::Result<std::string> text = ReadHostFile(g_state.ini_file, kMostIniBytes);
    if (!text) return Finish(kUnusable, u"Cannot read " + U(g_state.ini_file.string()) + u".");
    ce::Result<AppManagerPackage> package = ParseAppManagerIni(*text);
    if (!package) return Finish(kUnusable, U(g_state.ini_file.filename().string()) + u" does not describe a package.");
    g_state.package = *package;
    if (!package->description.empty()) SetWindowTextW(g_state.heading, U(package->description).c_str());
    return StartNextCabinet();
  }
  if (g_state.installer == 0) return;
  int status = 0;
  if (waitpid(g_state.installer, &status, WNOHANG) == g_state.installer) OnInstallerEnded(status);
}

LRESULT CALLBACK AppManagerProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_TIMER:
      if (wparam == kStepTimer) Step();
      return 0;
    case WM_COMMAND:
      if (LOWORD(wparam) == IDOK && IsWindowEnabled(g_state.ok_button)) DestroyWindow(window);
      return 0;
    case WM_CLOSE:
      // The handheld's installer is asking its questions: it decides when this ends.
      if (g_state.installer == 0) DestroyWindow(window);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(g_state.exit_code);
      return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

bool MakeWindow() {
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = AppManagerProc;
  window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  window_class.lpszClassName = kWindowClass;
  RegisterClassW(&window_class);
  g_state.window = CreateWindowExW(0, kWindowClass, kTitle, WS_VISIBLE | WS_CAPTION, 0, 0, 240, 320, nullptr,
                                   nullptr, nullptr, nullptr);
  if (!g_state.window) return false;
  g_state.heading = CreateWindowExW(0, u"STATIC", u"Installing onto the handheld", WS_CHILD | WS_VISIBLE, 8, 8,
                                    224, 20, g_state.window, nullptr, nullptr, nullptr);
  g_state.status = CreateWindowExW(0, u"STATIC", u"", WS_CHILD | WS_VISIBLE, 8, 36, 224, 120, g_state.window,
                                   reinterpret_cast<HMENU>(kStatusId), nullptr, nullptr);
  g_state.ok_button = CreateWindowExW(0, u"BUTTON", u"OK", WS_CHILD | WS_VISIBLE | WS_DISABLED | BS_DEFPUSHBUTTON,
                                      80, 240, 80, 28, g_state.window, reinterpret_cast<HMENU>(IDOK), nullptr,
                                      nullptr);
  return g_state.status && g_state.ok_button;
}

int Install(const std::u16string& argument) {
  g_state.ini_file = HostPathOfArgument(argument);
  const bool scripted = !g_state.script.Happened();
  if (!MakeWindow()) {
    fprintf(stderr, "CEAppMgr: cannot make its window\n");
    return kUnusable;
  }
  UpdateWindow(g_state.window);
  g_state.close_when_done = !scripted && !ce::IsDisplayOpen();
  // The first step runs from the loop, after the window is up (and a script has started).
  SetTimer(g_state.window, kStepTimer, kStepMs, nullptr);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}

int Register(const char* own_file) {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) self = fs::absolute(own_file, ec);
  std::u16string path = U(self.string());
  HKEY key = nullptr;
  DWORD disposition = 0;
  LONG done = RegCreateKeyExW(HKEY_LOCAL_MACHINE, kAppPathsKey, 0, nullptr, 0, 0, nullptr, &key, &disposition);
  if (done == ERROR_SUCCESS) {
    done = RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(path.c_str()),
                          static_cast<DWORD>((path.size() + 1) * sizeof(char16_t)));
    RegCloseKey(key);
  }
  if (done != ERROR_SUCCESS) {
    fprintf(stderr, "CEAppMgr: cannot write the App Paths key (error %ld)\n", static_cast<long>(done));
    return kUnusable;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A desktop program: its device is the desktop's, unless whoever started it chose one.
  if (const char* root = std::getenv("CE_ROOT"); !root || !*root) ce::UseDesktopRoot();
  ce::registry::RegisterFirstStartTasks();
  ce::Device::Current();
  std::u16string argument = ce::ProcessCommandLine(argc, argv);
  while (!argument.empty() && argument.back() == u' ') argument.pop_back();
  while (!argument.empty() && argument.front() == u' ') argument.erase(0, 1);
  if (argument == u"--register") return Register(argv[0]);
  if (argument.empty()) {
    fprintf(stderr, "usage: CEAppMgr.exe --register | CEAppMgr.exe \"<folder>\\<package>.ini\"\n");
    return kUnusable;
  }
  return Install(argument);
}
