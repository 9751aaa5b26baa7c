#include "kernel/event.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "kernel/clock.h"

namespace ce {
namespace {

// How long a pulse keeps its event signalled at most, waiting for the threads that were
// waiting to see it (real time: it only bounds a handshake between threads).
constexpr uint64_t kPulseHandshakeMilliseconds = 50;

uint64_t RealMilliseconds() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000 + static_cast<uint64_t>(now.tv_nsec) / 1'000'000;
}

bool Readable(int fd) {
  pollfd polled{fd, POLLIN, 0};
  int ready;
  do {
    ready = poll(&polled, 1, 0);
  } while (ready < 0 && errno == EINTR);
  return ready > 0 && (polled.revents & POLLIN);
}

}  // namespace

EventObject::~EventObject() {
  if (shared_ && !own_shared_) munmap(shared_, sizeof(EventShared));
  if (write_fd_ >= 0 && write_fd_ != read_fd_) close(write_fd_);
  if (read_fd_ >= 0) close(read_fd_);
  if (shared_fd_ >= 0) close(shared_fd_);
}

Result<std::shared_ptr<EventObject>> EventObject::CreateUnnamed(EventReset reset,
                                                                EventInitialState initial) {
  int fds[2];
  if (pipe2(fds, O_NONBLOCK | O_CLOEXEC) != 0)
    return Error{errno == EMFILE || errno == ENFILE ? static_cast<DWORD>(ERROR_TOO_MANY_OPEN_FILES)
                                                    : static_cast<DWORD>(ERROR_NOT_ENOUGH_MEMORY)};
  std::shared_ptr<EventObject> event(new EventObject);
  event->read_fd_ = fds[0];
  event->write_fd_ = fds[1];
  event->own_shared_ = std::make_unique<EventShared>();
  event->shared_ = event->own_shared_.get();
  event->shared_->manual_reset = reset == EventReset::Manual;
  if (initial == EventInitialState::Signalled) {
    OperationLock lock(*event);
    event->PutByteLocked();
  }
  return event;
}

EventObject::OperationLock::OperationLock(const EventObject& event) : event_(event) {
  event_.mutex_.lock();
  if (event_.shared_fd_ >= 0) {
    while (flock(event_.shared_fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
}

EventObject::OperationLock::~OperationLock() {
  if (event_.shared_fd_ >= 0) flock(event_.shared_fd_, LOCK_UN);
  event_.mutex_.unlock();
}

void EventObject::PutByteLocked() {
  if (Readable(read_fd_)) return;  // already signalled: the pipe never holds more than one byte
  const char byte = 1;
  while (write(write_fd_, &byte, 1) < 0 && errno == EINTR) {
  }
}

void EventObject::DrainLocked() {
  char bytes[16];
  for (;;) {
    ssize_t got = read(read_fd_, bytes, sizeof bytes);
    if (got > 0) continue;
    if (got < 0 && errno == EINTR) continue;
    break;
  }
}

bool EventObject::IsSignalled() const { return Readable(read_fd_); }

bool EventObject::TryAcquire() {
  if (IsManualReset()) return Readable(read_fd_);
  char byte;
  for (;;) {
    ssize_t got = read(read_fd_, &byte, 1);
    if (got == 1) return true;
    if (got < 0 && errno == EINTR) continue;
    return false;
  }
}

Status EventObject::Set() {
  OperationLock lock(*this);
  PutByteLocked();
  return Ok();
}

Status EventObject::Reset() {
  OperationLock lock(*this);
  DrainLocked();
  return Ok();
}

Status EventObject::Pulse() {
  {
    OperationLock lock(*this);
    if (shared_->waiters.load() == 0) {
      DrainLocked();
      return Ok();
    }
    PutByteLocked();
  }
  // The threads waiting now see the byte; the pulse ends when they have (a manual-reset
  // event: every waiter has stopped waiting; an auto-reset one: one of them took the byte),
  // or after a short bound, since a waiter may be gone without saying so.
  const uint64_t give_up = RealMilliseconds() + kPulseHandshakeMilliseconds;
  while (RealMilliseconds() < give_up) {
    bool seen = IsManualReset() ? shared_->waiters.load() == 0 : !Readable(read_fd_);
    if (seen) break;
    std::this_thread::yield();
  }
  OperationLock lock(*this);
  DrainLocked();
  return Ok();
}

}  // namespace ce
