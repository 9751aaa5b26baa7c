/*
 * Asks whether to restart the handheld and then carries the restart out. OfferRestart asks with
 * the table's strings and then closes running applications. Next it tries the restart program,
 * which waits for the installer to end. Only when that program cannot be started does it pump the
 * installer's messages for kOwnRestartDelayMs and restart the handheld itself.
 */
#include "installer/restart_offer.h"

#include <algorithm>

#include "ce/aygshell.h"
#include "ce/files.h"
#include "ce/process.h"
#include "ce/resources.h"
#include "ce/sync.h"
#include "ce/system.h"
#include "ce/text.h"
#include "ce/user.h"
#include "installer/reboot_ids.h"
#include "installer/setup_state.h"

namespace reboot {
namespace {

constexpr int kPathChars = 260;
constexpr UINT kNameBytes = 64;
constexpr int kStringChars = 256;
constexpr int kQuestionChars = 1024;
constexpr UINT kTempFileNumber = 8751;
constexpr DWORD kDispatchSliceMs = 20;

// The platform's text, or the fallback when it gives none.
void ReadPlatformText(UINT request, const WCHAR* fallback, WCHAR* text) {
  if (!SystemParametersInfoW(request, kNameBytes, text, 0)) wcscpy(text, fallback);
  // 64 bytes are 32 characters; the last one is zeroed in case the platform filled all of them.
  text[kNameBytes / sizeof(WCHAR) - 1] = 0;
}

bool AskToRestart(HWND owner, SetupAction action) {
  WCHAR platform[kNameBytes / sizeof(WCHAR)] = {};
  WCHAR device[kNameBytes / sizeof(WCHAR)] = {};
  ReadPlatformText(SPI_GETPLATFORMTYPE, u"WinCE", platform);
  ReadPlatformText(SPI_GETOEMINFO, u"PDA", device);

  HMODULE module = State().module;
  WCHAR finish[kStringChars] = {};
  WCHAR format[kStringChars] = {};
  WCHAR caption[kStringChars] = {};
  LoadStringW(module, action == SetupAction::Install ? kFinishInstallString : kFinishUninstallString, finish,
              kStringChars);
  LoadStringW(module, kRestartQuestionString, format, kStringChars);
  LoadStringW(module, kCaptionString, caption, kStringChars);
  WCHAR question[kQuestionChars] = {};
  // The question names, for example, "PocketPC" and the device's name, or "WinCE" and "PDA" when
  // the platform gives none.
  swprintf(question, kQuestionChars, format, finish, platform, device);
  return MessageBoxW(owner, question, caption, kYesNoQuestion) == IDYES;
}

// Lets the installer's windows paint and answer while the hook waits, a slice at a time.
void WaitDispatching(DWORD ms) {
  const DWORD start = GetTickCount();
  // Unsigned subtraction keeps the elapsed time right across a tick-count wrap.
  for (DWORD passed = 0; passed < ms; passed = GetTickCount() - start) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));  // for the installer's own loop
        return;
      }
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    // Never sleeps past the end: 1111 ms becomes 55 slices of 20 ms and a last slice of 11 ms.
    Sleep(std::min<DWORD>(ms - passed, kDispatchSliceMs));
  }
}

}  // namespace

bool StartRestartProgram() {
  HMODULE module = State().module;
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(kRestartProgramResource), RT_RCDATA);
  if (!found) return false;
  HGLOBAL loaded = LoadResource(module, found);
  DWORD size = SizeofResource(module, found);
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (!bytes) return false;

  WCHAR folder[kPathChars] = {};
  if (!GetTempPathW(kPathChars, folder)) wcscpy(folder, u"\\");
  WCHAR file_name[kPathChars] = {};
  // With a nonzero number the name is only formed from the folder, "Rbt" and that number, so
  // CREATE_ALWAYS overwrites the same file on each run.
  if (!GetTempFileNameW(folder, u"Rbt", kTempFileNumber, file_name)) return false;

  HANDLE file = CreateFileW(file_name, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  BOOL wrote = WriteFile(file, bytes, size, &written, nullptr);
  CloseHandle(file);
  if (!wrote || written != size) {
    DeleteFileW(file_name);
    return false;
  }

  WCHAR command_line[16] = {};
  // Eight upper-case hexadecimal digits, the form the restart program reads: process 0x1A2B gives
  // "00001A2B".
  swprintf(command_line, 16, u"%08X", static_cast<unsigned>(GetCurrentProcessId()));
  PROCESS_INFORMATION started{};
  BOOL running = CreateProcessW(file_name, command_line, nullptr, nullptr, FALSE, 0, nullptr, nullptr, nullptr,
                                &started);
  if (running) {
    // Only the handles are closed; the program keeps running on its own.
    CloseHandle(started.hProcess);
    CloseHandle(started.hThread);
  }
  // The file is deleted whatever the outcome, and the result of the delete is not checked.
  DeleteFileW(file_name);
  return running;
}

void OfferRestart(HWND owner, SetupAction action) {
  if (!AskToRestart(owner, action)) return;

  MEMORYSTATUS memory{};
  memory.dwLength = sizeof memory;
  GlobalMemoryStatus(&memory);
  // Passes the total physical memory as the amount to free, asking the shell to close as many
  // applications as it can.
  SHCloseApps(memory.dwTotalPhys);

  // The restart program restarts the handheld once the installer ends, so the hook returns to let
  // the installer finish.
  if (StartRestartProgram()) return;
  WaitDispatching(kOwnRestartDelayMs);
  KernelIoControl(IOCTL_HAL_REBOOT, nullptr, 0, nullptr, 0, nullptr);
}

}  // namespace reboot
