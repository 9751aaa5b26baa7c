// Thread priorities on the handheld's scale: 256 levels, of which 248-255 are the eight that
// SetThreadPriority names (248 + THREAD_PRIORITY_*). Each thread's level is recorded, and
// applied to the Linux thread's nice value relative to the process's own at its first change;
// Linux may refuse a raise to an unprivileged user, which changes nothing of the record.
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <map>
#include <mutex>

#include "ce/process.h"
#include "kernel/process_object.h"

using namespace ce;

namespace {

constexpr int kFirstLevel = 248;
constexpr int kNormalCePriority = kFirstLevel + THREAD_PRIORITY_NORMAL;

// Nice offsets for the eight levels, TIME_CRITICAL first.
constexpr int kNiceOffset[8] = {-15, -10, -5, 0, 5, 10, 15, 19};

struct Priorities {
  std::mutex mutex;
  std::map<pid_t, int> by_thread;  // Linux thread id -> 0..255
  bool base_known = false;
  int base_nice = 0;
};

Priorities& Recorded() {
  static Priorities* priorities = new Priorities;
  return *priorities;
}

pid_t CurrentTid() { return static_cast<pid_t>(syscall(SYS_gettid)); }

Result<pid_t> ThreadOf(HANDLE handle) {
  if (IsCurrentThreadPseudoHandle(handle)) return CurrentTid();
  auto thread = HandleTable::Instance().Lookup<ThreadObject>(handle, HandleKind::Thread);
  if (!thread) return Error{ERROR_INVALID_HANDLE};
  return thread->tid();
}

int Level(int ce_priority) { return ce_priority < kFirstLevel ? 0 : ce_priority - kFirstLevel; }

Result<int> CePriorityOf(HANDLE handle) {
  pid_t tid = CE_TRY(ThreadOf(handle));
  Priorities& priorities = Recorded();
  std::lock_guard lock(priorities.mutex);
  auto found = priorities.by_thread.find(tid);
  return found == priorities.by_thread.end() ? kNormalCePriority : found->second;
}

Status SetCePriority(HANDLE handle, int ce_priority) {
  if (ce_priority < 0 || ce_priority > 255) return Error{ERROR_INVALID_PARAMETER};
  pid_t tid = CE_TRY(ThreadOf(handle));
  Priorities& priorities = Recorded();
  std::lock_guard lock(priorities.mutex);
  if (!priorities.base_known) {
    errno = 0;
    int nice = getpriority(PRIO_PROCESS, 0);
    priorities.base_nice = errno == 0 ? nice : 0;
    priorities.base_known = true;
  }
  // Threads of ended processes leave their records; keep the map from growing without end.
  if (priorities.by_thread.size() > 4096) priorities.by_thread.clear();
  priorities.by_thread[tid] = ce_priority;
  int nice = priorities.base_nice + kNiceOffset[Level(ce_priority)];
  nice = nice < -20 ? -20 : nice > 19 ? 19 : nice;
  setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nice);  // a refusal is no failure
  return Ok();
}

}  // namespace

extern "C" int GetThreadPriority(HANDLE hThread) {
  Result<int> priority = CePriorityOf(hThread);
  if (!priority) return Fail<int>(priority.error().code, THREAD_PRIORITY_ERROR_RETURN);
  return Level(*priority);
}

extern "C" BOOL SetThreadPriority(HANDLE hThread, int nPriority) {
  if (nPriority < THREAD_PRIORITY_TIME_CRITICAL || nPriority > THREAD_PRIORITY_IDLE)
    return Fail(ERROR_INVALID_PARAMETER);
  Status set = SetCePriority(hThread, kFirstLevel + nPriority);
  return set ? TRUE : Fail(set.error());
}

extern "C" int CeGetThreadPriority(HANDLE hThread) {
  Result<int> priority = CePriorityOf(hThread);
  if (!priority) return Fail<int>(priority.error().code, THREAD_PRIORITY_ERROR_RETURN);
  return *priority;
}

extern "C" BOOL CeSetThreadPriority(HANDLE hThread, int nPriority) {
  Status set = SetCePriority(hThread, nPriority);
  return set ? TRUE : Fail(set.error());
}
