/*
 * Runs and tracks other programs for the handheld. CreateProcessW and ShellExecuteExW both check
 * and copy the caller's strings, then go through StartProgram, which finds the program below the
 * device, gives it back its execute bit when it is a host ELF file, and spawns it. Each process
 * handed out, started or opened, is a ProcessObject in the handle table under HandleKind::Process.
 * ProcessOf finds it again for GetExitCodeProcess and TerminateProcess. The current-process
 * pseudo-handle is not such an entry, so each function that accepts it tests for it before calling
 * ProcessOf.
 */
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "ce/desktop.h"
#include "ce/process.h"
#include "kernel/device.h"
#include "kernel/process_object.h"
#include "kernel/process_records.h"
#include "kernel/program_links.h"
#include "kernel/system_strings.h"

using namespace ce;

namespace {

// Cap in UTF-16 units on a command line or on the parameters; a longer one is refused with
// ERROR_INVALID_PARAMETER, not cut short.
constexpr size_t kMaxCommandLine = 32 * 1024;

// "program rest" or "\"program with blanks\" rest" -> program and rest.
void SplitFirstWord(std::u16string_view text, std::u16string* program, std::u16string* rest) {
  size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  size_t end;
  // Quoted form: the program runs to the closing quote, or to the end when there is none, and end
  // then steps past that quote. Example: u"\"a b\"  x" gives program "a b" and rest "x".
  if (i < text.size() && text[i] == u'"') {
    size_t close = text.find(u'"', i + 1);
    end = close == std::u16string_view::npos ? text.size() : close;
    *program = std::u16string(text.substr(i + 1, end - i - 1));
    if (end < text.size()) ++end;
  } else {
    // Unquoted form: the program ends at the first blank or tab, or at the end of the text.
    end = text.find_first_of(u" \t", i);
    if (end == std::u16string_view::npos) end = text.size();
    *program = std::u16string(text.substr(i, end - i));
  }
  while (end < text.size() && (text[end] == u' ' || text[end] == u'\t')) ++end;
  *rest = std::u16string(text.substr(end));
}

// A program copied into the device (an installer writes one) has lost its execute bit on
// the way: a file of the device that is a host program gets it back; any other file that is
// not executable is no program.
Status MakeRunnable(const fs::path& program) {
  // Already executable, as a host program outside a device copy is: nothing to change.
  if (access(program.c_str(), X_OK) == 0) return Ok();
  const fs::path& root = Device::Current().Root();
  // Compares the root's components with the program's leading ones. root_end stops short of the
  // root's end when the program is not below the root. Example: root /r and program /x/p stop at
  // the first component.
  auto [root_end, unused] = std::mismatch(root.begin(), root.end(), program.begin(), program.end());
  if (root_end != root.end()) return Error{ERROR_ACCESS_DENIED};  // reached through a device link
  // O_NOFOLLOW makes the open fail when the last component is a symbolic link, so its target's
  // bytes are never read.
  int fd = open(program.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return Error{ERROR_ACCESS_DENIED};
  char magic[4] = {};
  // A short read, as from a file of fewer than four bytes, counts as not ELF.
  bool elf = read(fd, magic, sizeof magic) == 4 && magic[0] == 0x7F && magic[1] == 'E' && magic[2] == 'L' &&
             magic[3] == 'F';
  close(fd);
  if (!elf) return Error{ERROR_BAD_EXE_FORMAT};
  std::error_code ec;
  // Adds only the owner's execute bit and leaves the other permission bits as they are.
  fs::permissions(program, fs::perms::owner_exec, fs::perm_options::add, ec);
  return ec ? Status(Error{ERROR_ACCESS_DENIED}) : Ok();
}

Result<std::shared_ptr<ProcessCore>> StartProgram(std::u16string_view program, std::u16string_view command_line) {
  // The program must be found and made runnable before it is spawned; either failure ends the
  // start with its error.
  fs::path host_path = CE_TRY(FindDeviceProgram(program));
  CE_TRY_STATUS(MakeRunnable(host_path));
  return SpawnDeviceProgram(host_path, command_line, ToUtf8(program));
}

HANDLE ProcessHandle(const std::shared_ptr<ProcessCore>& core) {
  return ToHandle<HANDLE>(HandleTable::Instance().Insert(HandleKind::Process, std::make_shared<ProcessObject>(core)));
}

constexpr size_t kMaxVerb = 32;

// A null or empty verb means the default. Anything longer than kMaxVerb, or not "open" in any
// ASCII case, is refused.
bool IsDefaultVerb(LPCWSTR verb) {
  if (!verb || !*verb) return true;
  size_t length = BoundedLength(verb, kMaxVerb);
  if (length > kMaxVerb) return false;
  std::u16string lowered(verb, length);
  for (char16_t& c : lowered)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  return lowered == u"open";
}

Result<std::shared_ptr<ProcessCore>> StartFromRecord(const SHELLEXECUTEINFOW& record) {
  if (!record.lpFile || !*record.lpFile) return Error{ERROR_FILE_NOT_FOUND};
  if (!IsDefaultVerb(record.lpVerb)) return Error{ERROR_NO_ASSOCIATION};
  // The file name must fit in MAX_PATH before it is mapped; the parameters are copied only up to
  // their measured length.
  size_t file_length = BoundedLength(record.lpFile, MAX_PATH);
  if (file_length > MAX_PATH) return Error{ERROR_FILENAME_EXCED_RANGE};
  std::u16string parameters;
  if (record.lpParameters) {
    size_t length = BoundedLength(record.lpParameters, kMaxCommandLine);
    if (length > kMaxCommandLine) return Error{ERROR_INVALID_PARAMETER};
    parameters.assign(record.lpParameters, length);
  }
  return StartProgram(std::u16string_view(record.lpFile, file_length), parameters);
}

// What hInstApp tells a caller that reads it instead of the last error (its codes stop at 32).
HINSTANCE ShellFailureCode(DWORD error) {
  // Codes for hInstApp, 32 or below, that stand for a failure. An error not listed here leaves
  // hInstApp null.
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
      return reinterpret_cast<HINSTANCE>(2);
    case ERROR_PATH_NOT_FOUND:
      return reinterpret_cast<HINSTANCE>(3);
    case ERROR_ACCESS_DENIED:
      return reinterpret_cast<HINSTANCE>(5);
    case ERROR_BAD_EXE_FORMAT:
      return reinterpret_cast<HINSTANCE>(11);
    case ERROR_NO_ASSOCIATION:
      return reinterpret_cast<HINSTANCE>(31);
    default:
      return nullptr;
  }
}

Result<std::shared_ptr<ProcessCore>> ProcessOf(HANDLE handle) {
  // The pseudo-handle names this process but is no table entry, so it is refused here.
  if (IsCurrentProcessPseudoHandle(handle)) return Error{ERROR_INVALID_HANDLE};
  auto object = HandleTable::Instance().Lookup<ProcessObject>(handle, HandleKind::Process);
  if (!object) return Error{ERROR_INVALID_HANDLE};
  return object->core();
}

}  // namespace

extern "C" BOOL CreateProcessW(LPCWSTR lpApplicationName, LPCWSTR lpCommandLine,
                               LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES, BOOL, DWORD, LPVOID,
                               LPCWSTR, LPSTARTUPINFOW, LPPROCESS_INFORMATION lpProcessInformation) {
  std::u16string program, command_line;
  if (lpCommandLine) {
    size_t length = BoundedLength(lpCommandLine, kMaxCommandLine);
    if (length > kMaxCommandLine) return Fail(ERROR_INVALID_PARAMETER);
    command_line.assign(lpCommandLine, length);
  }
  if (lpApplicationName) {
    size_t length = BoundedLength(lpApplicationName, MAX_PATH);
    if (length > MAX_PATH) return Fail(ERROR_FILENAME_EXCED_RANGE);
    program.assign(lpApplicationName, length);
  } else {
    // Without an application name, the command line's first word is the program and the remainder
    // becomes the command line.
    std::u16string whole = std::move(command_line);
    SplitFirstWord(whole, &program, &command_line);
  }
  // Catches an application name given as an empty string, and a command line of blanks only or a
  // null one.
  if (program.empty()) return Fail(ERROR_INVALID_PARAMETER);

  Result<std::shared_ptr<ProcessCore>> core = StartProgram(program, command_line);
  if (!core) return Fail(core.error());

  if (lpProcessInformation) {
    auto& table = HandleTable::Instance();
    std::shared_ptr<ProcessCore> started = *core;
    lpProcessInformation->hProcess = ProcessHandle(started);
    // The primary thread's handle is a ThreadObject made from the process's pid, and the thread id
    // reported equals the process id.
    lpProcessInformation->hThread = ToHandle<HANDLE>(
        table.Insert(HandleKind::Thread, std::make_shared<ThreadObject>(started->pid(), started)));
    lpProcessInformation->dwProcessId = static_cast<DWORD>(started->pid());
    lpProcessInformation->dwThreadId = static_cast<DWORD>(started->pid());  // the primary thread
  }
  return TRUE;
}

// The default action of a file is to run it: CreateProcessW with the record's file and
// parameters, handing back the process when the caller keeps it.
extern "C" BOOL ShellExecuteExW(LPSHELLEXECUTEINFOW lpExecInfo) {
  if (!lpExecInfo) return Fail(ERROR_INVALID_PARAMETER);
  // Both the host's record size and the handheld's smaller one are accepted.
  if (lpExecInfo->cbSize != sizeof(SHELLEXECUTEINFOW) && lpExecInfo->cbSize != SHELLEXECUTEINFOW_HANDHELD_SIZE)
    return Fail(ERROR_INVALID_PARAMETER);
  // Cleared first so that a failure never leaves a stale handle in the record.
  lpExecInfo->hProcess = nullptr;
  Result<std::shared_ptr<ProcessCore>> core = StartFromRecord(*lpExecInfo);
  if (!core) {
    lpExecInfo->hInstApp = ShellFailureCode(core.code());
    return Fail(core.error());
  }
  // A process handle is made only when the caller asked to keep it with SEE_MASK_NOCLOSEPROCESS.
  if (lpExecInfo->fMask & SEE_MASK_NOCLOSEPROCESS) lpExecInfo->hProcess = ProcessHandle(*core);
  lpExecInfo->hInstApp = reinterpret_cast<HINSTANCE>(33);  // above 32: started
  return TRUE;
}

extern "C" HANDLE OpenProcess(DWORD, BOOL, DWORD dwProcessId) {
  // Zero and ids too large for a positive pid_t are refused before any lookup.
  if (dwProcessId == 0 || dwProcessId > 0x7FFFFFFFu) return Fail<HANDLE>(ERROR_INVALID_PARAMETER, nullptr);
  Result<std::shared_ptr<ProcessCore>> core = OpenProcessCore(static_cast<pid_t>(dwProcessId));
  if (!core) return Fail<HANDLE>(core.error().code, nullptr);
  return ToHandle<HANDLE>(
      HandleTable::Instance().Insert(HandleKind::Process, std::make_shared<ProcessObject>(*core)));
}

extern "C" BOOL GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode) {
  if (!lpExitCode) return Fail(ERROR_INVALID_PARAMETER);
  if (IsCurrentProcessPseudoHandle(hProcess)) {
    *lpExitCode = STILL_ACTIVE;
    return TRUE;
  }
  Result<std::shared_ptr<ProcessCore>> core = ProcessOf(hProcess);
  if (!core) return Fail(core.error());
  *lpExitCode = (*core)->ExitCode();
  // Children that have ended are reaped after their exit code has been read.
  ReapEndedChildren();
  return TRUE;
}

extern "C" BOOL TerminateProcess(HANDLE hProcess, UINT uExitCode) {
  // A handle to this very process ends it at once: the exit code is recorded, and _exit gets only
  // its low byte, so 0x1234 exits with 0x34.
  if (IsCurrentProcessPseudoHandle(hProcess) ||
      ([&] {
        auto core = ProcessOf(hProcess);
        return core && (*core)->pid() == getpid();
      })()) {
    RecordOwnExit(uExitCode);
    _exit(static_cast<int>(uExitCode & 0xFF));
  }
  Result<std::shared_ptr<ProcessCore>> core = ProcessOf(hProcess);
  if (!core) return Fail(core.error());
  Status ended = (*core)->Terminate(uExitCode);
  return ended ? TRUE : Fail(ended.error());
}

// Unlike the self-termination above, std::exit runs the exit handlers and flushes the standard
// streams.
extern "C" void ExitProcess(UINT uExitCode) { std::exit(static_cast<int>(uExitCode)); }

extern "C" HANDLE GetCurrentProcess() { return CurrentProcessPseudoHandle(); }
extern "C" HANDLE GetCurrentThread() { return CurrentThreadPseudoHandle(); }
extern "C" DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }
// The kernel's id for the calling thread, which for the primary thread equals the process id.
extern "C" DWORD GetCurrentThreadId() { return static_cast<DWORD>(syscall(SYS_gettid)); }
