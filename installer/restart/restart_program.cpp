// RestartProgram: started by the setup library with the installer's process identifier (8
// upper-case hexadecimal digits), it waits for the installer to end, closes the desktop
// connection and restarts the handheld.
#include "ce/files.h"
#include "ce/process.h"
#include "ce/sync.h"
#include "ce/system.h"
#include "ce/user.h"
#include "kernel/device.h"

namespace {

constexpr int kMostDigits = 32;
constexpr int kRestartAttempts = 100;
constexpr DWORD kRetryDelayMs = 100;

// Reads digits and upper-case "A"-"F" only: the setup library writes no other.
bool ReadProcessId(const WCHAR* line, DWORD* id) {
  if (!line) return false;
  while (*line == u' ') ++line;
  if (!*line) return false;
  DWORD value = 0;
  for (int i = 0; i < kMostDigits; ++i, ++line) {
    if (*line >= u'0' && *line <= u'9') value = value * 16 + (*line - u'0');
    else if (*line >= u'A' && *line <= u'F') value = value * 16 + (*line - u'A' + 10);
    else break;
  }
  *id = value;
  return true;
}

void WaitForProcess(DWORD id) {
  HANDLE process = OpenProcess(0, FALSE, id);
  if (!process) return;
  WaitForSingleObject(process, INFINITE);
  CloseHandle(process);
}

// The desktop connection would hold the handheld up: it is told to quit.
void CloseDesktopConnection() {
  HWND connection = FindWindowW(u"ReplLog", nullptr);
  if (!connection) return;
  DWORD thread = GetWindowThreadProcessId(connection, nullptr);
  PostThreadMessageW(thread, WM_QUIT, 0, 0);
}

}  // namespace

int main(int argc, char** argv) {
  ce::Device::Current();
  std::u16string line = ce::ProcessCommandLine(argc, argv);
  DWORD installer = 0;
  if (ReadProcessId(line.c_str(), &installer)) WaitForProcess(installer);
  CloseDesktopConnection();
  for (int attempt = 0; attempt < kRestartAttempts; ++attempt) {
    if (KernelIoControl(IOCTL_HAL_REBOOT, nullptr, 0, nullptr, 0, nullptr)) break;
    Sleep(kRetryDelayMs);
  }
  return 0;
}
