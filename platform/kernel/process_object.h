// Process and thread objects. A process is known by a pidfd, which polls readable once the
// process has ended, for children and for any other process alike (waiting needs no parent).
// Exit codes come from the device's exit records (32 bits, see process_records.h) and, for
// children, from the status the host reports when the child is reaped.
#pragma once

#include <sys/types.h>

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "ce/process.h"
#include "kernel/device.h"
#include "kernel/result.h"
#include "kernel/wait.h"

namespace ce {

// The handheld's pseudo handles for the calling thread and process.
inline HANDLE CurrentThreadPseudoHandle() { return reinterpret_cast<HANDLE>(uintptr_t{0x41}); }
inline HANDLE CurrentProcessPseudoHandle() { return reinterpret_cast<HANDLE>(uintptr_t{0x42}); }
inline bool IsCurrentThreadPseudoHandle(HANDLE handle) { return handle == CurrentThreadPseudoHandle(); }
inline bool IsCurrentProcessPseudoHandle(HANDLE handle) { return handle == CurrentProcessPseudoHandle(); }

// One process as this process knows it; shared by every handle to it.
class ProcessCore {
 public:
  enum class Relation { Child, Other };
  ProcessCore(pid_t pid, uint64_t start_time, int pidfd, Relation relation, fs::path records);
  ~ProcessCore();
  ProcessCore(const ProcessCore&) = delete;
  ProcessCore& operator=(const ProcessCore&) = delete;

  pid_t pid() const { return pid_; }
  uint64_t start_time() const { return start_time_; }
  int pidfd() const { return pidfd_; }
  bool IsChild() const { return relation_ == Relation::Child; }
  const fs::path& records() const { return records_; }

  bool HasEnded() const;
  // STILL_ACTIVE while it runs.
  DWORD ExitCode();
  // Collects a child that has ended, so it leaves no zombie; true once it is collected.
  bool Reap();
  Status Terminate(DWORD exit_code);

 private:
  pid_t pid_;
  uint64_t start_time_;
  int pidfd_;
  Relation relation_;
  fs::path records_;
  std::mutex mutex_;
  std::optional<int> wait_status_;  // a reaped child's
};

class ProcessObject : public Waitable {
 public:
  explicit ProcessObject(std::shared_ptr<ProcessCore> core) : core_(std::move(core)) {}
  const std::shared_ptr<ProcessCore>& core() const { return core_; }
  int PollFd() const override { return core_->pidfd(); }
  bool TryAcquire() override { return core_->HasEnded(); }

 private:
  std::shared_ptr<ProcessCore> core_;
};

// A thread handle. Only the primary threads of started programs have one (the kernel starts
// no threads); waiting on it waits for its process.
class ThreadObject : public Waitable {
 public:
  ThreadObject(pid_t tid, std::shared_ptr<ProcessCore> process) : tid_(tid), process_(std::move(process)) {}
  pid_t tid() const { return tid_; }
  int PollFd() const override { return process_->pidfd(); }
  bool TryAcquire() override { return process_->HasEnded(); }

 private:
  pid_t tid_;
  std::shared_ptr<ProcessCore> process_;
};

// Starts the program at `host_path` with the command line (UTF-16, without the program's
// name) as a child joining the current device.
Result<std::shared_ptr<ProcessCore>> SpawnDeviceProgram(const fs::path& host_path,
                                                        std::u16string_view command_line,
                                                        const std::string& program_name);
// Any running process by identifier; the same core as CreateProcessW gave for a child.
Result<std::shared_ptr<ProcessCore>> OpenProcessCore(pid_t pid);
// Collects every started child that has ended.
void ReapEndedChildren();

}  // namespace ce
