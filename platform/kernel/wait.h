// Waiting for kernel objects. Every waitable object shows its state through a file
// descriptor that polls readable while the object may be signalled (an event's pipe, a
// process's pidfd), so that one poll() waits for events, processes and any other descriptor
// at once: the window system adds its own (display, message queue, broadcast socket) to wait
// for messages and objects together.
#pragma once

#include <poll.h>

#include <memory>
#include <span>
#include <vector>

#include "ce/sync.h"
#include "kernel/handle_table.h"
#include "kernel/result.h"

namespace ce {

class Waitable : public KernelObject {
 public:
  // Readable while the object may be signalled; -1 for an object that never is.
  virtual int PollFd() const = 0;
  // True when the object is signalled; an auto-reset object is taken (reset) by a true answer.
  virtual bool TryAcquire() = 0;
  // Around the blocking part of a wait, so that PulseEvent knows who is waiting.
  virtual void BeginWait() {}
  virtual void EndWait() {}
};

// The waitable object behind a handle, pseudo handles included; ERROR_INVALID_HANDLE when
// the handle is stale or names no waitable object.
Result<std::shared_ptr<Waitable>> ResolveWaitable(HANDLE handle);

struct WaitFd {
  int fd;
  short events = POLLIN;
};

struct WaitOutcome {
  enum class Kind { Object, Fd, Timeout };
  Kind kind;
  size_t index;  // of the object or of the descriptor
};

// Waits until one of the objects is signalled (the lowest index wins and only that one is
// taken), one of the descriptors is ready, or the time-out passes (INFINITE: never). Objects
// are looked at before descriptors. Under the test clock a timed wait looks once and then
// advances virtual time to its time-out. The system refusing to wait (too many descriptors,
// no memory) is an error, never a time-out.
Result<WaitOutcome> WaitForAny(std::span<const std::shared_ptr<Waitable>> objects, DWORD timeout_ms,
                       std::span<const WaitFd> fds = {});

// The same for handles, as MsgWaitForMultipleObjectsEx needs it.
Result<WaitOutcome> WaitForHandles(std::span<const HANDLE> handles, DWORD timeout_ms,
                                   std::span<const WaitFd> fds = {});

// A waitable that is never signalled (the caller's own thread and process).
std::shared_ptr<Waitable> NeverSignalled();

}  // namespace ce
