// Event objects.
//
// An event's state is a pipe that holds one byte while the event is signalled: waiting is
// polling the pipe, taking an auto-reset event is reading its byte (only one reader can get
// it), and any descriptor can be waited on beside it. An unnamed event uses an anonymous
// pipe. A named event uses a FIFO in the device's runtime folder (events/), so that every
// process of the device that opens the name shares the same pipe and sees a change at once,
// and a small shared file beside it holding its type and name. Nothing in it can be left
// locked: the lock that orders set, reset and pulse is a flock, which the host releases when
// a holder dies; a FIFO forgets its byte when the last process closes it, so a named event
// lives exactly as long as someone holds it, as on the handheld.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "ce/sync.h"
#include "kernel/result.h"
#include "kernel/wait.h"

namespace ce {

enum class EventReset { Manual, Auto };
enum class EventInitialState { NotSignalled, Signalled };

// What one event holds besides its pipe; shared between processes for a named event.
struct EventShared {
  uint32_t magic;
  uint32_t manual_reset;
  std::atomic<uint32_t> waiters;  // threads blocked on the event, for PulseEvent
  uint32_t name_length;
  char16_t name[MAX_PATH + 1];
};

class EventObject : public Waitable {
 public:
  ~EventObject() override;

  static Result<std::shared_ptr<EventObject>> CreateUnnamed(EventReset reset, EventInitialState initial);

  enum class Disposition { Created, Opened };
  struct Named {
    std::shared_ptr<EventObject> event;
    Disposition disposition;
  };
  enum class IfMissing { Create, Fail };
  // The event of that name on the current device, made (with the given type and state) when
  // no process holds one; ERROR_FILE_NOT_FOUND with IfMissing::Fail.
  static Result<Named> OpenNamed(std::u16string_view name, EventReset reset, EventInitialState initial,
                                 IfMissing if_missing);

  Status Set();
  Status Reset();
  Status Pulse();
  bool IsManualReset() const { return shared_->manual_reset != 0; }
  bool IsSignalled() const;
  // Threads of any process blocked on the event now.
  uint32_t Waiters() const { return shared_->waiters.load(); }

  int PollFd() const override { return read_fd_; }
  bool TryAcquire() override;
  void BeginWait() override { shared_->waiters.fetch_add(1); }
  void EndWait() override { shared_->waiters.fetch_sub(1); }

 private:
  friend class NamedEventFolder;
  EventObject() = default;

  // Orders set, reset and pulse among the threads of this process and, for a named event,
  // among processes.
  class OperationLock {
   public:
    explicit OperationLock(const EventObject& event);
    ~OperationLock();

   private:
    const EventObject& event_;
  };

  void PutByteLocked();
  void DrainLocked();

  int read_fd_ = -1;
  int write_fd_ = -1;   // the same descriptor as read_fd_ for a named event
  int shared_fd_ = -1;  // the shared file of a named event, flocked by OperationLock
  EventShared* shared_ = nullptr;
  std::unique_ptr<EventShared> own_shared_;  // an unnamed event's
  mutable std::mutex mutex_;
};

}  // namespace ce
