// launcher: the desktop program the user runs from the package's folder. It finds the desktop
// Application Manager through its App Paths key, starts it with the package's description
// "Vostrel.ini", which lies beside the launcher, and waits until it ends. It has no window:
// it only shows error boxes.
#include <string>

#include "ce/desktop.h"
#include "kernel/desktop.h"
#include "windows.h"

namespace {

constexpr WCHAR kAppManagerKey[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\CEAppMgr.exe";
constexpr WCHAR kDescriptionFile[] = u"\\Vostrel.ini";

constexpr DWORD kAppManagerPathLength = 261;  // with the terminating zero
constexpr DWORD kProgramPathLength = 258;

constexpr char kNoAppManager[] = "Unable to find Application Manager for PocketPC Applications";
constexpr char kNoDescription[] = "Unable to find Installation Information file for PocketPC Applications";
constexpr char kCannotLaunch[] = "Unable to Launch Application Manager for PocketPC Applications";

// Exit codes.
constexpr int kNoAppManagerKey = 1;
constexpr int kNoAppManagerPath = 2;
constexpr int kLaunchFailed = 3;
constexpr int kNoDescriptionFile = 4;

int Refuse(const char* text, int exit_code) {
  MessageBoxA(nullptr, text, "Error", MB_OK | MB_ICONEXCLAMATION);
  return exit_code;
}

// The folder of the launcher's own file; the current folder when the file name cannot be had
// whole or has no separator.
std::u16string ProgramFolder() {
  WCHAR path[kProgramPathLength];
  DWORD length = GetModuleFileNameW(nullptr, path, kProgramPathLength);
  if (length > 0 && length < kProgramPathLength) {
    std::u16string name(path, length);
    size_t cut = name.rfind(u'\\');
    if (cut == std::u16string::npos) cut = name.rfind(u'/');
    if (cut != std::u16string::npos) return name.substr(0, cut);
  }
  WCHAR here[kProgramPathLength];
  DWORD here_length = GetCurrentDirectoryW(kProgramPathLength, here);
  return here_length > 0 && here_length < kProgramPathLength ? std::u16string(here, here_length) : u"";
}

bool FileExists(const std::u16string& file) {
  HANDLE handle = CreateFileW(file.c_str(), 0, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  CloseHandle(handle);
  return true;
}

}  // namespace

int main() {
  // Before any call of the platform: this process, and the Application Manager it starts,
  // belong to the desktop.
  ce::UseDesktopRoot();

  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kAppManagerKey, 0, KEY_READ, &key) != ERROR_SUCCESS)
    return Refuse(kNoAppManager, kNoAppManagerKey);
  WCHAR app_manager[kAppManagerPathLength] = {};
  DWORD type = REG_SZ;
  DWORD size = sizeof app_manager - sizeof(WCHAR);  // room for a terminator the value may lack
  if (RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(app_manager), &size) != ERROR_SUCCESS ||
      type != REG_SZ)
    return Refuse(kNoAppManager, kNoAppManagerPath);
  RegCloseKey(key);

  std::u16string parameters = u"\"" + ProgramFolder() + kDescriptionFile;
  if (!FileExists(parameters.substr(1))) return Refuse(kNoDescription, kNoDescriptionFile);
  parameters += u"\"";

  SHELLEXECUTEINFOW execute = {};
  execute.cbSize = SHELLEXECUTEINFOW_HANDHELD_SIZE;
  execute.fMask = SEE_MASK_NOCLOSEPROCESS;
  execute.lpFile = app_manager;
  execute.lpParameters = parameters.c_str();
  execute.nShow = SW_SHOWDEFAULT;
  OutputDebugStringW(u"Launching ");
  OutputDebugStringW(execute.lpFile);
  OutputDebugStringW(u" ");
  OutputDebugStringW(execute.lpParameters);
  OutputDebugStringW(u"\n");
  if (!ShellExecuteExW(&execute)) return Refuse(kCannotLaunch, kLaunchFailed);
  DWORD waited = WaitForSingleObject(execute.hProcess, INFINITE);
  CloseHandle(execute.hProcess);
  return static_cast<int>(waited);
}
