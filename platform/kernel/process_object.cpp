/*
 * Starts device programs as host children and opens any host process by identifier, each as a
 * ProcessCore that holds a pidfd. Handles share that core to learn whether the process ended, read
 * its exit code or terminate it. Started children stay in one map until collected, so opening a
 * child by identifier returns the core its start gave. Each start or open first collects children
 * that have ended. A start time read from the host tells a process from a later one with the same
 * identifier.
 */
#include "kernel/process_object.h"

#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>

#include "kernel/process_records.h"
#include "kernel/system_strings.h"

extern char** environ;

namespace ce {
namespace {

int PidfdOpen(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }

// Polls with a zero timeout, so it never blocks. An interrupted poll is retried, and any other
// failure reads as not ended.
bool PidfdReadable(int pidfd) {
  pollfd polled{pidfd, POLLIN, 0};
  int ready;
  do {
    ready = poll(&polled, 1, 0);
  } while (ready < 0 && errno == EINTR);
  return ready > 0;
}

// Children that have not been collected yet, so that a child is one object however it is
// opened, and none is left a zombie after its handles are closed.
struct Children {
  std::mutex mutex;
  // Holds each child from its start until Reap reports it collected, keeping the core alive after
  // every handle has dropped it.
  std::map<pid_t, std::shared_ptr<ProcessCore>> running;
};

Children& StartedChildren() {
  static Children* children = new Children;
  return *children;
}

DWORD ErrorFromSpawn(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:
      return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
      return ERROR_ACCESS_DENIED;
    case ENOEXEC:
    case ELIBBAD:
      return ERROR_BAD_EXE_FORMAT;
    case ENOMEM:
    case EAGAIN:
      return ERROR_NOT_ENOUGH_MEMORY;
    default:
      return ERROR_INVALID_PARAMETER;
  }
}

}  // namespace

ProcessCore::ProcessCore(pid_t pid, uint64_t start_time, int pidfd, Relation relation, fs::path records)
    : pid_(pid), start_time_(start_time), pidfd_(pidfd), relation_(relation), records_(std::move(records)) {}

ProcessCore::~ProcessCore() {
  if (pidfd_ >= 0) close(pidfd_);
}

bool ProcessCore::HasEnded() const { return PidfdReadable(pidfd_); }

// Tries once, without blocking, to collect the child through its pidfd. Returns true when nothing
// is left to collect: a non-child, a child already reaped, or one collected elsewhere. Returns
// false while the child runs.
bool ProcessCore::Reap() {
  std::lock_guard lock(mutex_);
  if (wait_status_ || !IsChild()) return true;
  siginfo_t info;
  std::memset(&info, 0, sizeof info);
  if (waitid(static_cast<idtype_t>(P_PIDFD), static_cast<id_t>(pidfd_), &info, WEXITED | WNOHANG) != 0) {
    // Collected elsewhere (SIGCHLD ignored, or someone else's waitpid): no status to have.
    if (errno == ECHILD) wait_status_ = -1;
    return errno == ECHILD;
  }
  if (info.si_pid == 0) return false;  // still running
  // A normal exit keeps its low 8 bits; death by a signal becomes 128 plus the signal's number, so
  // SIGKILL (9) gives 137.
  wait_status_ = info.si_code == CLD_EXITED ? (info.si_status & 0xFF) : 128 + info.si_status;
  return true;
}

// Reaps first so a status exists. An exit record then wins because it keeps all 32 bits, and the
// reaped status is used only without one. A negative status, or a non-child without a record,
// gives kUnknownExitCode.
DWORD ProcessCore::ExitCode() {
  if (!HasEnded()) return STILL_ACTIVE;
  if (IsChild()) Reap();
  // The record holds all 32 bits of the code (the host keeps only 8).
  if (std::optional<DWORD> recorded = ReadExitRecord(records_, pid_, start_time_)) return *recorded;
  std::lock_guard lock(mutex_);
  if (wait_status_ && *wait_status_ >= 0) return static_cast<DWORD>(*wait_status_);
  return kUnknownExitCode;
}

Status ProcessCore::Terminate(DWORD exit_code) {
  if (HasEnded()) return Error{ERROR_ACCESS_DENIED};
  // The record is written before the kill, so the requested code is there once the pidfd turns
  // readable. A record the process already wrote itself is kept.
  RecordExitIfMissing(records_, pid_, start_time_, exit_code);
  // ESRCH means the process ended between the check and the signal, which counts as success.
  if (syscall(SYS_pidfd_send_signal, pidfd_, SIGKILL, nullptr, 0) != 0 && errno != ESRCH)
    return Error{ERROR_ACCESS_DENIED};
  return Ok();
}

void ReapEndedChildren() {
  Children& children = StartedChildren();
  std::lock_guard lock(children.mutex);
  for (auto it = children.running.begin(); it != children.running.end();)
    it = it->second->Reap() ? children.running.erase(it) : std::next(it);
}

Result<std::shared_ptr<ProcessCore>> SpawnDeviceProgram(const fs::path& host_path,
                                                        std::u16string_view command_line,
                                                        const std::string& program_name) {
  ReapEndedChildren();
  const Device& device = Device::Current();
  RegisterDeviceProcess(device);
  const fs::path records = ProcessRecordsFolder(device);

  // The child's environment: ours, with the device's root and where it records itself.
  std::vector<std::string> variables;
  // Inherited CE_ROOT and records variables are dropped and added anew, so the child sees one of
  // each, for the current device.
  for (char** entry = environ; entry && *entry; ++entry) {
    std::string_view text(*entry);
    if (text.starts_with("CE_ROOT=") || text.starts_with(std::string(kProcessRecordsVariable) + "="))
      continue;
    variables.emplace_back(text);
  }
  variables.push_back("CE_ROOT=" + device.Root().string());
  variables.push_back(std::string(kProcessRecordsVariable) + "=" + records.string());
  std::vector<char*> envp;
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);

  std::string program = host_path.string();
  std::string argument = ToUtf8(command_line);
  // The whole command line goes in one argument, which ProcessCommandLine in the child returns
  // unchanged; an empty line still passes an empty argument.
  char* argv[] = {program.data(), argument.data(), nullptr};

  // The program starts with the host's default signal handling, whatever ours is.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults, empty;
  sigemptyset(&defaults);
  // The child gets these five signals at their defaults and an empty mask, so an ignored SIGPIPE
  // or a blocked SIGCHLD here does not carry over.
  for (int signal_number : {SIGPIPE, SIGTERM, SIGINT, SIGCHLD, SIGHUP}) sigaddset(&defaults, signal_number);
  sigemptyset(&empty);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setsigmask(&attributes, &empty);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  pid_t pid = 0;
  int error = posix_spawn(&pid, program.c_str(), nullptr, &attributes, argv, envp.data());
  posix_spawnattr_destroy(&attributes);
  if (error != 0) return Error{ErrorFromSpawn(error)};

  // Not collected yet, so the identifier is still the child's.
  int pidfd = PidfdOpen(pid);
  uint64_t start_time = ProcessStartTime(pid);
  // A child without a pidfd cannot be tracked, so it is killed and waited for at once, leaving no
  // zombie.
  if (pidfd < 0) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return Error{ERROR_TOO_MANY_OPEN_FILES};
  }
  // Replace: the record names the program by its handheld name even if the child already recorded
  // itself under its binary's name.
  RecordStartedProcess(records, pid, start_time, program_name);
  auto core = std::make_shared<ProcessCore>(pid, start_time, pidfd, ProcessCore::Relation::Child, records);
  Children& children = StartedChildren();
  std::lock_guard lock(children.mutex);
  children.running[pid] = core;
  return core;
}

Result<std::shared_ptr<ProcessCore>> OpenProcessCore(pid_t pid) {
  if (pid <= 0) return Error{ERROR_INVALID_PARAMETER};
  ReapEndedChildren();
  {
    Children& children = StartedChildren();
    std::lock_guard lock(children.mutex);
    if (auto found = children.running.find(pid); found != children.running.end()) return found->second;
  }
  int pidfd = PidfdOpen(pid);
  // EMFILE or ENFILE means descriptors ran out; any other failure, such as no process with that
  // identifier, is ERROR_INVALID_PARAMETER.
  if (pidfd < 0) return Error{errno == EMFILE || errno == ENFILE ? static_cast<DWORD>(ERROR_TOO_MANY_OPEN_FILES)
                                                                 : static_cast<DWORD>(ERROR_INVALID_PARAMETER)};
  uint64_t start_time = ProcessStartTime(pid);
  if (start_time == 0) {
    close(pidfd);
    return Error{ERROR_INVALID_PARAMETER};
  }
  // As Other, the core never reaps, and its exit code comes only from the device's records.
  return std::make_shared<ProcessCore>(pid, start_time, pidfd, ProcessCore::Relation::Other,
                                       ProcessRecordsFolder(Device::Current()));
}

}  // namespace ce
