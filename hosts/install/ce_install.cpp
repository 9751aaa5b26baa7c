// installer.exe: the device's installer. It installs a package from a cabinet in the device
// and removes installed packages (the device's remove-programs command):
//
//   installer.exe "\Temp\Vostrel.cab"        install
//   installer.exe /remove "Merilon Vostrel"  remove (the name is "<provider> <name>")
//
// Installing reads the cabinet's "_setup.ini", writes the package's setup library to a
// folder of its own in \Temp and loads it, calls Install_Init, and only when that gives 0
// places the files and shortcuts, records them (installed_package.h) and calls Install_Exit
// with the installation directory. Removing loads the installed setup library, calls
// Uninstall_Init, and only when that gives 0 removes what was recorded and calls
// Uninstall_Exit. The hooks' message boxes are owned by the installer's window.
//
// Exit codes (ExitCode below); failures are described in one line on stderr.
#include <cstdio>
#include <string>

#include "ce/ce_setup.h"
#include "ce/files.h"
#include "ce/gdi.h"
#include "ce/modules.h"
#include "ce/process.h"
#include "ce/user.h"
#include "driver/orb60/install/orb60_install.h"
#include "hosts/install/cabinet.h"
#include "hosts/install/installed_package.h"
#include "hosts/install/package_files.h"
#include "hosts/install/script_start.h"
#include "hosts/install/setup_description.h"
#include "kernel/device.h"
#include "kernel/utf.h"

namespace {

using namespace ce::install;

enum ExitCode {
  kDone = 0,
  kCancelled = 1,       // the setup library refused (a hook gave 1)
  kBadPackage = 2,      // the cabinet, its description or its setup library is unusable
  kNotPlaced = 3,       // the files could not all be placed (nothing is left installed)
  kAlreadyInstalled = 4,
  kNotInstalled = 5,
  kUsage = 6,
};

constexpr char16_t kWindowClass[] = u"Installer";

struct SetupHooks {
  HMODULE library = nullptr;
  pfnINSTALL_INIT install_init = nullptr;
  pfnINSTALL_EXIT install_exit = nullptr;
  pfnUNINSTALL_INIT uninstall_init = nullptr;
  pfnUNINSTALL_EXIT uninstall_exit = nullptr;
};

void Warn(const std::string& what) { fprintf(stderr, "installer: %s\n", what.c_str()); }

int Report(int code, const std::string& what) {
  Warn(what);
  return code;
}

std::string ErrorText(DWORD code) { return "error " + std::to_string(code); }

LRESULT CALLBACK InstallerProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_PAINT) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    WCHAR title[128] = {};
    GetWindowTextW(window, title, 128);
    RECT area;
    GetClientRect(window, &area);
    DrawTextW(dc, title, -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    EndPaint(window, &paint);
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// The window that owns the setup library's message boxes. Its loop runs before any hook is
// called: a person sees what asks, and a script is running before the first box opens.
HWND MakeInstallerWindow(const std::u16string& title) {
  ScriptStart script;
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = InstallerProc;
  window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  window_class.lpszClassName = kWindowClass;
  RegisterClassW(&window_class);
  HWND window = CreateWindowExW(0, kWindowClass, title.c_str(), WS_VISIBLE, 0, 0, 240, 320, nullptr, nullptr,
                                nullptr, nullptr);
  if (!window) return nullptr;
  UpdateWindow(window);
  constexpr UINT_PTR kShownTimer = 1;
  SetTimer(window, kShownTimer, 10, nullptr);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (message.message == WM_TIMER && message.hwnd == window && script.Happened()) break;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  KillTimer(window, kShownTimer);
  return window;
}

ce::Result<std::string> ReadDeviceFile(const std::u16string& path, size_t most_bytes) {
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return ce::Error{GetLastError()};
  DWORD size = GetFileSize(file, nullptr);
  if (size == 0xFFFFFFFF || size > most_bytes) {
    CloseHandle(file);
    return ce::Error{ERROR_BAD_LENGTH};
  }
  std::string bytes(size, '\0');
  DWORD read = 0;
  BOOL ok = ReadFile(file, bytes.data(), size, &read, nullptr);
  CloseHandle(file);
  if (!ok || read != size) return ce::Error{ERROR_READ_FAULT};
  return bytes;
}

// Missing hooks are not called: a package may leave any of them out.
bool LoadSetupHooks(const std::u16string& path, SetupHooks* hooks) {
  hooks->library = LoadLibraryW(path.c_str());
  if (!hooks->library) return false;
  hooks->install_init = reinterpret_cast<pfnINSTALL_INIT>(GetProcAddressW(hooks->library, szINSTALL_INIT));
  hooks->install_exit = reinterpret_cast<pfnINSTALL_EXIT>(GetProcAddressW(hooks->library, szINSTALL_EXIT));
  hooks->uninstall_init = reinterpret_cast<pfnUNINSTALL_INIT>(GetProcAddressW(hooks->library, szUNINSTALL_INIT));
  hooks->uninstall_exit = reinterpret_cast<pfnUNINSTALL_EXIT>(GetProcAddressW(hooks->library, szUNINSTALL_EXIT));
  return true;
}

// The setup library's copy in \Temp, used before the package is placed; removed when the
// installer is done with it. The library stays loaded until the process ends.
struct SetupLibraryCopy {
  std::u16string path;
  std::vector<std::u16string> folders;
  ~SetupLibraryCopy() {
    if (!path.empty()) DeleteFileW(path.c_str());
    for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder) RemoveDirectoryW(folder->c_str());
  }
};

int Install(const std::u16string& cabinet_path) {
  ce::Result<std::string> bytes = ReadDeviceFile(cabinet_path, kMostCabinetBytes);
  if (!bytes) return Report(kBadPackage, "cannot read " + ce::ToUtf8(cabinet_path) + " (" + ErrorText(bytes.code()) + ")");
  ce::Result<std::vector<CabinetMember>> members = ReadCabinet(*bytes);
  if (!members) return Report(kBadPackage, ce::ToUtf8(cabinet_path) + " is not a usable cabinet (" + ErrorText(members.code()) + ")");
  const CabinetMember* description = FindMember(*members, kDescriptionMember);
  if (!description) return Report(kBadPackage, "the cabinet has no " + std::string(kDescriptionMember));
  ce::Result<SetupDescription> setup = ParseSetupDescription(description->bytes);
  if (!setup) return Report(kBadPackage, std::string(kDescriptionMember) + " is not a usable setup description");
  for (const PackageFile& file : setup->files) {
    if (!FindMember(*members, file.member)) return Report(kBadPackage, "the cabinet has no " + file.member);
  }
  std::u16string key_name = PackageKeyName(setup->provider, setup->name);
  if (IsPackageInstalled(key_name))
    return Report(kAlreadyInstalled, ce::ToUtf8(key_name) + " is installed already: remove it first");

  SetupHooks hooks;
  SetupLibraryCopy library_copy;
  if (!setup->setup_library.empty()) {
    library_copy.path = u"\\Temp\\setup" + ce::ToUtf16(std::to_string(GetCurrentProcessId())) + u"\\" +
                        ce::ToUtf16(setup->setup_library);
    ce::Status written =
        WriteDeviceFile(library_copy.path, FindMember(*members, setup->setup_library)->bytes, &library_copy.folders);
    if (!written) return Report(kBadPackage, "cannot write the setup library (" + ErrorText(written.code()) + ")");
    if (!LoadSetupHooks(library_copy.path, &hooks))
      return Report(kBadPackage, "cannot load the setup library (" + ErrorText(GetLastError()) + ")");
  }

  HWND window = MakeInstallerWindow(u"Installing " + setup->name);
  if (hooks.install_init &&
      hooks.install_init(window, TRUE, FALSE, setup->install_dir.c_str()) != codeINSTALL_INIT_CONTINUE)
    return Report(kCancelled, "the setup library cancelled the installation");

  InstalledPackage placed;
  ce::Status done = PlacePackage(*setup, *members, &placed);
  if (!done) return Report(kNotPlaced, "cannot place the package's files (" + ErrorText(done.code()) + ")");
  done = WriteInstalledPackage(placed);
  if (!done) {
    RemovePackage(placed);
    return Report(kNotPlaced, "cannot record the package (" + ErrorText(done.code()) + ")");
  }
  if (hooks.install_exit) hooks.install_exit(window, setup->install_dir.c_str(), 0, 0, 0, 0, 0);
  DestroyWindow(window);
  return kDone;
}

int Remove(const std::u16string& key_name) {
  ce::Result<InstalledPackage> package = ReadInstalledPackage(key_name);
  if (!package) return Report(kNotInstalled, ce::ToUtf8(key_name) + " is not installed");
  SetupHooks hooks;
  // A setup library that is gone does not keep the package on the device.
  if (!package->setup_library.empty() && !LoadSetupHooks(package->setup_library, &hooks))
    Warn("the setup library cannot be loaded: removing without it");
  HWND window = MakeInstallerWindow(u"Removing " + key_name);
  if (hooks.uninstall_init &&
      hooks.uninstall_init(window, package->install_dir.c_str()) != codeUNINSTALL_INIT_CONTINUE)
    return Report(kCancelled, "the setup library cancelled the removal");
  RemovePackage(*package);
  ce::Status deleted = DeleteInstalledPackage(key_name);
  if (!deleted) Warn("cannot delete the package's record (" + ErrorText(deleted.code()) + ")");
  if (hooks.uninstall_exit) hooks.uninstall_exit(window);
  DestroyWindow(window);
  return kDone;
}

std::u16string Unquoted(std::u16string text) {
  while (!text.empty() && (text.back() == u' ' || text.back() == u'"')) text.pop_back();
  while (!text.empty() && (text.front() == u' ' || text.front() == u'"')) text.erase(0, 1);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  orb60::install::RegisterFirstStartTasks();
  ce::Device::Current();
  std::u16string arguments = Unquoted(ce::ProcessCommandLine(argc, argv));
  constexpr std::u16string_view kRemove = u"/remove";
  if (arguments.starts_with(kRemove)) return Remove(Unquoted(arguments.substr(kRemove.size())));
  if (arguments.empty()) {
    return Report(kUsage, "usage: installer.exe \"\\Temp\\<package>.cab\" | installer.exe /remove \"<provider> <name>\"");
  }
  return Install(arguments);
}
