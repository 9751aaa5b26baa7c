/*
 * Waits on kernel objects and descriptors together. WaitForHandles turns handles into Waitable
 * objects through ResolveWaitable and passes them to WaitForAny. WaitForAny first looks once
 * without blocking. It then builds one poll set from each object's PollFd followed by the caller's
 * descriptors, and polls until the deadline. After every wake it asks again through LookOnce.
 * WaitRegistration brackets only the blocking loop with BeginWait and EndWait on each object.
 * Pseudo handles for the current thread and process resolve to one shared object that is never
 * signalled.
 */
#include "kernel/wait.h"

#include <cerrno>

#include "kernel/clock.h"
#include "kernel/file_support.h"
#include "kernel/process_object.h"

namespace ce {
namespace {

// poll ignores its -1 descriptor, so a wait that includes this object can end only through another
// object, a descriptor or the time-out.
class Never : public Waitable {
 public:
  int PollFd() const override { return -1; }
  bool TryAcquire() override { return false; }
};

// Registers the wait with every object for as long as it blocks.
class WaitRegistration {
 public:
  explicit WaitRegistration(std::span<const std::shared_ptr<Waitable>> objects) : objects_(objects) {
    for (const auto& object : objects_) object->BeginWait();
  }
  ~WaitRegistration() {
    for (const auto& object : objects_) object->EndWait();
  }

 private:
  std::span<const std::shared_ptr<Waitable>> objects_;
};

// One look at everything, in order: objects first, then descriptors.
bool LookOnce(std::span<const std::shared_ptr<Waitable>> objects, std::span<const WaitFd> fds,
              WaitOutcome* outcome) {
  for (size_t i = 0; i < objects.size(); ++i) {
    if (objects[i]->TryAcquire()) {
      *outcome = {WaitOutcome::Kind::Object, i};
      return true;
    }
  }
  if (fds.empty()) return false;
  std::vector<pollfd> polled;
  polled.reserve(fds.size());
  for (const WaitFd& fd : fds) polled.push_back({fd.fd, fd.events, 0});
  int ready;
  do {
    ready = poll(polled.data(), polled.size(), 0);
  } while (ready < 0 && errno == EINTR);
  // The first descriptor with any revents wins, including POLLERR or POLLHUP, so j is the index
  // into the caller's fds.
  for (size_t j = 0; ready > 0 && j < polled.size(); ++j) {
    if (polled[j].revents != 0) {
      *outcome = {WaitOutcome::Kind::Fd, j};
      return true;
    }
  }
  return false;
}

}  // namespace

std::shared_ptr<Waitable> NeverSignalled() {
  // Allocated once and never freed, so every call returns the same object and it stays valid
  // during static destruction.
  static auto* never = new std::shared_ptr<Waitable>(std::make_shared<Never>());
  return *never;
}

Result<std::shared_ptr<Waitable>> ResolveWaitable(HANDLE handle) {
  if (IsCurrentThreadPseudoHandle(handle) || IsCurrentProcessPseudoHandle(handle))
    return NeverSignalled();
  uintptr_t value = reinterpret_cast<uintptr_t>(handle);
  HandleKind kind;
  // Only events, processes and threads can be waited on. An unknown value or any other kind gives
  // ERROR_INVALID_HANDLE.
  if (!HandleTable::Instance().KindOf(value, &kind)) return Error{ERROR_INVALID_HANDLE};
  if (kind != HandleKind::Event && kind != HandleKind::Process && kind != HandleKind::Thread)
    return Error{ERROR_INVALID_HANDLE};
  auto waitable = HandleTable::Instance().Lookup<Waitable>(value, kind);
  if (!waitable) return Error{ERROR_INVALID_HANDLE};
  return waitable;
}

Result<WaitOutcome> WaitForAny(std::span<const std::shared_ptr<Waitable>> objects, DWORD timeout_ms,
                               std::span<const WaitFd> fds) {
  WaitOutcome outcome{WaitOutcome::Kind::Timeout, 0};
  if (LookOnce(objects, fds, &outcome)) return outcome;
  // A zero time-out is a pure check: after the one look nothing blocks and no object is registered
  // as waiting.
  if (timeout_ms == 0) return WaitOutcome{WaitOutcome::Kind::Timeout, 0};
  // Under the test clock a finite wait never blocks. A 500 ms wait that finds nothing moves
  // virtual time forward 500 ms and reports a time-out.
  if (timeout_ms != INFINITE && TestClock::Enabled()) {
    TestClock::Advance(timeout_ms);
    return WaitOutcome{WaitOutcome::Kind::Timeout, 0};
  }

  std::vector<pollfd> polled;
  polled.reserve(objects.size() + fds.size());
  // Object descriptors come first, so poll entry i matches object i. The outcome itself is always
  // decided by LookOnce, not by these entries.
  for (const auto& object : objects) polled.push_back({object->PollFd(), POLLIN, 0});
  for (const WaitFd& fd : fds) polled.push_back({fd.fd, fd.events, 0});

  const uint64_t deadline = MonotonicMilliseconds() + timeout_ms;
  WaitRegistration registration(objects);
  for (;;) {
    int poll_timeout = -1;
    if (timeout_ms != INFINITE) {
      uint64_t now = MonotonicMilliseconds();
      if (now >= deadline) return WaitOutcome{WaitOutcome::Kind::Timeout, 0};
      // The remaining time is recomputed every round, so EINTR or a lost race never stretches the
      // wait. With a deadline of 1000 and now at 940, poll waits 60 ms.
      poll_timeout = static_cast<int>(deadline - now);
    }
    int ready = poll(polled.data(), polled.size(), poll_timeout);
    if (ready < 0 && errno != EINTR) return ErrnoError(errno);
    // Readiness is only a hint: another waiter may have taken an auto-reset event first, so
    // the objects are asked again, in order, while this wait still counts as waiting.
    if (ready > 0 && LookOnce(objects, fds, &outcome)) return outcome;
  }
}

Result<WaitOutcome> WaitForHandles(std::span<const HANDLE> handles, DWORD timeout_ms,
                                   std::span<const WaitFd> fds) {
  std::vector<std::shared_ptr<Waitable>> objects;
  objects.reserve(handles.size());
  for (HANDLE handle : handles) objects.push_back(CE_TRY(ResolveWaitable(handle)));
  return WaitForAny(objects, timeout_ms, fds);
}

}  // namespace ce
