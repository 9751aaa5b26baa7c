// The user-interface thread's queue and the waits on it.
#include "user/message_queue.h"
#include "user/idle_hook.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "user/cross_process.h"
#include "user/paint.h"

namespace ce::user {

// Milliseconds on the steady clock since the first call, so the first call returns 0.
uint64_t TickCount() {
  using namespace std::chrono;
  static const auto start = steady_clock::now();
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now() - start).count());
}

bool IsInputMessage(UINT message) {
  return (message >= WM_KEYFIRST && message <= WM_KEYLAST) ||
         (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST);
}

MessageQueue& MessageQueue::Instance() {
  static MessageQueue* queue = new MessageQueue;  // outlives the statics that post to it
  return *queue;
}

// A failed eventfd leaves wake_fd_ negative, and Wake then does nothing. The creating thread
// becomes the owning thread: only it routes raw input, is given paint messages, runs cross-thread
// sends and polls input.
MessageQueue::MessageQueue() {
  wake_fd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  thread_id_ = CurrentThreadId();
}

// Adds to the eventfd counter so a waiting poll returns. WaitForInputOrObjects drains it.
void MessageQueue::Wake() {
  if (wake_fd_ < 0) return;
  uint64_t one = 1;
  ssize_t written = write(wake_fd_, &one, sizeof one);
  (void)written;
}

// Post appends after all posted messages and PostFront puts the message ahead of them; both stamp
// the current tick.
void MessageQueue::Post(const MSG& msg) {
  {
    std::lock_guard lock(mutex_);
    MSG stamped = msg;
    stamped.time = static_cast<DWORD>(TickCount());
    posted_.push_back(stamped);
  }
  Wake();
}

void MessageQueue::PostFront(const MSG& msg) {
  {
    std::lock_guard lock(mutex_);
    MSG stamped = msg;
    stamped.time = static_cast<DWORD>(TickCount());
    posted_.push_front(stamped);
  }
  Wake();
}

// Raw input is only stored here; Peek on the owning thread routes it later.
void MessageQueue::PostInput(const RawInput& input) {
  {
    std::lock_guard lock(mutex_);
    input_.push_back(input);
  }
  Wake();
}

void MessageQueue::SetInputRouter(std::function<void(const RawInput&)> router) {
  std::lock_guard lock(mutex_);
  router_ = std::move(router);
}

// Quit is a flag, not a queued message; Peek reports it only after posted messages and raw input
// run out.
void MessageQueue::PostQuit(int exit_code) {
  {
    std::lock_guard lock(mutex_);
    quit_pending_ = true;
    quit_code_ = exit_code;
  }
  Wake();
}

// A filter of -1 takes only messages with no window. Any other non-null filter takes that window
// and its children. min = max = 0 takes every message, and min > max wraps: min 0x400, max 0x100
// takes messages up to 0x100 or from 0x400.
bool MessageQueue::Matches(const MSG& msg, HWND filter, UINT min, UINT max) const {
  if (filter == ToHandle<HWND>(static_cast<uintptr_t>(-1))) {
    if (msg.hwnd) return false;
  } else if (filter && msg.hwnd != filter && !IsChild(filter, msg.hwnd)) {
    return false;
  }
  if (min == 0 && max == 0) return true;
  if (min <= max) return msg.message >= min && msg.message <= max;
  return msg.message <= max || msg.message >= min;
}

namespace {
// After this many posted messages are removed while a paint waits, the next Peek gives a paint
// first.
constexpr int kPaintStarvationLimit = 64;
}  // namespace

// Takes the first match in posting order. Only removals made while a paint waits add to the
// streak.
bool MessageQueue::TakePosted(MSG* out, HWND filter, UINT min, UINT max, UINT remove, bool painter) {
  for (auto it = posted_.begin(); it != posted_.end(); ++it) {
    if (!Matches(*it, filter, min, max)) continue;
    *out = *it;
    if (remove & PM_REMOVE) {
      posted_.erase(it);
      if (painter && AnyPaintWaiting()) ++posted_streak_;
    }
    return true;
  }
  return false;
}

// Order of what Peek gives: a paint forced by the streak, posted messages, routed raw input, quit,
// paints, then expired timers. Raw input is routed only on unfiltered peeks by the owning thread,
// with the lock released so the router can post. Example: with three raw actions queued and the
// first producing a posted message, that message is returned and the rest stay queued.
bool MessageQueue::Peek(MSG* out, HWND filter, UINT min, UINT max, UINT remove) {
  std::unique_lock lock(mutex_);
  bool painter = CurrentThreadId() == thread_id_;
  if (painter && posted_streak_ >= kPaintStarvationLimit) {
    posted_streak_ = 0;
    if (NextPaintMessage(out, filter, min, max)) return true;
  }
  if (TakePosted(out, filter, min, max, remove, painter)) return true;
  // Raw input is routed one action at a time, each once what came before it has been taken,
  // so that a tap's release finds the capture its press set.
  bool takes_anything = !filter && min == 0 && max == 0;
  while (painter && takes_anything && router_ && !input_.empty()) {
    RawInput input = input_.front();
    input_.pop_front();
    auto router = router_;
    lock.unlock();
    router(input);
    lock.lock();
    if (TakePosted(out, filter, min, max, remove, painter)) return true;
  }
  // The streak restarts once no posted message is left.
  posted_streak_ = 0;
  if (quit_pending_) {
    *out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(quit_code_), 0, static_cast<DWORD>(TickCount()), {}};
    if (remove & PM_REMOVE) quit_pending_ = false;
    return true;
  }
  if (painter && NextPaintMessage(out, filter, min, max)) return true;
  uint64_t now = TickCount();
  Timer* next = nullptr;
  // The expired timer due soonest wins. Removing it restarts it from now, so missed periods give
  // only one WM_TIMER. lParam carries its procedure.
  for (Timer& timer : timers_) {
    if (timer.due > now) continue;
    MSG probe{timer.hwnd, WM_TIMER, timer.id, 0, 0, {}};
    if (!Matches(probe, filter, min, max)) continue;
    if (!next || timer.due < next->due) next = &timer;
  }
  if (next) {
    *out = MSG{next->hwnd, WM_TIMER, next->id, reinterpret_cast<LPARAM>(next->proc),
               static_cast<DWORD>(now), {}};
    if (remove & PM_REMOVE) next->due = now + next->elapse;
    return true;
  }
  return false;
}

// Only the owning thread sees QS_PAINT, since only it is given paints.
DWORD MessageQueue::Status() {
  std::lock_guard lock(mutex_);
  DWORD status = 0;
  for (const MSG& msg : posted_) {
    if (msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST)
      status |= QS_KEY;
    else if (msg.message == WM_MOUSEMOVE)
      status |= QS_MOUSEMOVE;
    else if (msg.message >= WM_MOUSEFIRST && msg.message <= WM_MOUSELAST)
      status |= QS_MOUSEBUTTON;
    else if (msg.message == WM_HOTKEY)
      status |= QS_HOTKEY | QS_POSTMESSAGE;
    else
      status |= QS_POSTMESSAGE;
  }
  for (const RawInput& input : input_) {
    bool key = input.kind == RawInput::Kind::KeyDown || input.kind == RawInput::Kind::KeyUp ||
               input.kind == RawInput::Kind::Character;
    status |= key ? QS_KEY : input.kind == RawInput::Kind::StylusMove ? QS_MOUSEMOVE : QS_MOUSEBUTTON;
  }
  if (quit_pending_) status |= QS_POSTMESSAGE;
  uint64_t now = TickCount();
  for (const Timer& timer : timers_)
    if (timer.due <= now) status |= QS_TIMER;
  if (!sends_.empty()) status |= QS_SENDMESSAGE;
  if (CurrentThreadId() == thread_id_ && AnyPaintWaiting()) status |= QS_PAINT;
  return status;
}

// Returns UINT64_MAX when there are no timers.
uint64_t MessageQueue::NextTimerDue() {
  std::lock_guard lock(mutex_);
  uint64_t next = UINT64_MAX;
  for (const Timer& timer : timers_) next = std::min(next, timer.due);
  return next;
}

bool MessageQueue::WaitForInput(DWORD wake_mask, DWORD timeout_ms, WaitFor what) {
  return WaitForInputOrObjects(wake_mask, timeout_ms, {}, what).kind == InputOrObject::Kind::Input;
}

// Each round runs sends, polling and other-process input, drains the eventfd, then tries the
// objects in order; the first acquired wins by index. WaitFor::Present returns at once when
// matching input is present; otherwise input already there at the first check is not counted.
MessageQueue::InputOrObject MessageQueue::WaitForInputOrObjects(
    DWORD wake_mask, DWORD timeout_ms, std::span<const std::shared_ptr<Waitable>> objects, WaitFor what) {
  using Kind = InputOrObject::Kind;
  uint64_t start = TickCount();
  uint64_t end = timeout_ms == INFINITE ? UINT64_MAX : start + timeout_ms;
  bool first = true;
  for (;;) {
    if (CurrentThreadId() == thread_id_) RunCrossThreadSends();
    PollInput();
    ReceiveFromOtherProcesses();
    if (wake_fd_ >= 0) {
      uint64_t count;
      while (read(wake_fd_, &count, sizeof count) > 0) {
      }
    }
    for (size_t i = 0; i < objects.size(); ++i)
      if (objects[i]->TryAcquire()) return {Kind::Object, i};
    if ((what == WaitFor::Present || !first) && (Status() & wake_mask)) return {Kind::Input};
    first = false;
    DWORD idle_limit = CurrentThreadId() == thread_id_ ? RunIdleHook() : INFINITE;
    uint64_t now = TickCount();
    if (now >= end) return {Kind::Timeout};
    uint64_t until = end;
    if (wake_mask & QS_TIMER) {
      uint64_t due = NextTimerDue();
      if (due != UINT64_MAX) until = std::min(until, std::max(due, now));
    }
    // The sleep is the least of the timeout, the next timer, the poller interval, 10 ms when input
    // waits that the caller cannot take, and the idle hook's limit. Example: timeout 500, timer
    // due in 30, interval 20 → 20 ms. -1 sleeps until woken.
    int wait_ms = until == UINT64_MAX ? -1 : static_cast<int>(std::min<uint64_t>(until - now, 1u << 30));
    if (poller_ && poll_interval_ms_ > 0)
      wait_ms = wait_ms < 0 ? poll_interval_ms_ : std::min(wait_ms, poll_interval_ms_);
    if (what == WaitFor::New && (Status() & wake_mask)) {
      // Something is waiting that the caller cannot take: look again soon.
      wait_ms = wait_ms < 0 ? 10 : std::min(wait_ms, 10);
    }
    if (idle_limit != INFINITE) {
      int limit = static_cast<int>(std::min<DWORD>(idle_limit, 1u << 30));
      wait_ms = wait_ms < 0 ? limit : std::min(wait_ms, limit);
    }
    std::vector<pollfd> fds;
    if (wake_fd_ >= 0) fds.push_back({wake_fd_, POLLIN, 0});
    int socket = IncomingSocket();
    if (socket >= 0) fds.push_back({socket, POLLIN, 0});
    for (const std::shared_ptr<Waitable>& object : objects) {
      if (object->PollFd() >= 0) fds.push_back({object->PollFd(), POLLIN, 0});
      object->BeginWait();
    }
    poll(fds.data(), static_cast<nfds_t>(fds.size()), wait_ms);
    for (const std::shared_ptr<Waitable>& object : objects) object->EndWait();
    // With WaitFor::New and a finite sleep, Input is returned after any poll, even one that timed
    // out.
    if (what == WaitFor::New && wait_ms >= 0) {
      // A wait for something new ends when anything at all may have arrived.
      for (size_t i = 0; i < objects.size(); ++i)
        if (objects[i]->TryAcquire()) return {Kind::Object, i};
      return {Kind::Input};
    }
  }
}

// The period is kept between 10 ms and 0x7FFFFFFF, so 0 fires after 10 ms. A thread timer with a
// new id gets a fresh one from 1..0x7FFF, skipping ids in use. The same window and id replaces and
// restarts the timer. A window timer with id 0 reports 1. Wake makes a waiting loop recompute its
// sleep.
UINT_PTR MessageQueue::SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  elapse = std::clamp<UINT>(elapse, 10, 0x7FFFFFFF);
  {
    std::lock_guard lock(mutex_);
    if (!hwnd) {
      bool known = false;
      for (const Timer& timer : timers_) known |= (!timer.hwnd && timer.id == id && id != 0);
      if (!known) {
        do {
          id = next_timer_id_++;
          if (next_timer_id_ > 0x7FFF) next_timer_id_ = 1;
        } while (std::any_of(timers_.begin(), timers_.end(),
                             [&](const Timer& t) { return !t.hwnd && t.id == id; }));
      }
    }
    auto found = std::find_if(timers_.begin(), timers_.end(),
                              [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
    Timer timer{hwnd, id, elapse, proc, TickCount() + elapse};
    if (found != timers_.end())
      *found = timer;
    else
      timers_.push_back(timer);
  }
  Wake();
  return hwnd && id == 0 ? 1 : id;
}

// Needs the exact window and id; returns false when none matches.
bool MessageQueue::KillTimer(HWND hwnd, UINT_PTR id) {
  std::lock_guard lock(mutex_);
  auto found = std::find_if(timers_.begin(), timers_.end(),
                            [&](const Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (found == timers_.end()) return false;
  timers_.erase(found);
  return true;
}

// True only when the window, id and procedure all match a live timer.
bool MessageQueue::IsTimerProc(HWND hwnd, UINT_PTR id, LPARAM proc) {
  std::lock_guard lock(mutex_);
  return std::any_of(timers_.begin(), timers_.end(), [&](const Timer& t) {
    return t.hwnd == hwnd && t.id == id && reinterpret_cast<LPARAM>(t.proc) == proc;
  });
}

// Drops a window's posted messages and timers; raw input and pending sends stay.
void MessageQueue::ForgetWindow(HWND hwnd) {
  std::lock_guard lock(mutex_);
  posted_.erase(std::remove_if(posted_.begin(), posted_.end(), [&](const MSG& m) { return m.hwnd == hwnd; }),
                posted_.end());
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [&](const Timer& t) { return t.hwnd == hwnd; }),
                timers_.end());
}

// Set without the lock. An interval of 0 or less stops the poller from shortening waits.
void MessageQueue::SetInputPoller(std::function<void()> poll, int interval_ms) {
  poller_ = std::move(poll);
  poll_interval_ms_ = interval_ms;
}

// `polling_` stops re-entry when the poller pumps messages itself.
void MessageQueue::PollInput() {
  if (!poller_ || polling_ || CurrentThreadId() != thread_id_) return;
  polling_ = true;
  poller_();
  polling_ = false;
}

// Sends are run one at a time with the lock released, so a handler can post or send. Each sender
// waits on its own `done`.
void MessageQueue::RunCrossThreadSends() {
  for (;;) {
    std::shared_ptr<CrossThreadSend> send;
    {
      std::lock_guard lock(mutex_);
      if (sends_.empty()) return;
      send = sends_.front();
      sends_.pop_front();
    }
    LRESULT result = SendMessageW(send->msg.hwnd, send->msg.message, send->msg.wParam, send->msg.lParam);
    {
      std::lock_guard lock(mutex_);
      send->result = result;
      send->done = true;
    }
    sends_done_.notify_all();
  }
}

// Blocks until the owning thread runs the send in a wait, or until Reset.
LRESULT MessageQueue::SendFromOtherThread(const MSG& msg) {
  auto send = std::make_shared<CrossThreadSend>();
  send->msg = msg;
  std::unique_lock lock(mutex_);
  sends_.push_back(send);
  lock.unlock();
  Wake();
  lock.lock();
  sends_done_.wait(lock, [&] { return send->done; });
  return send->result;
}

// Pending senders are released holding whatever result their record has. The queue is rebound to
// the calling thread, while the timer id counter and poller stay as they were.
void MessageQueue::Reset() {
  {
    std::lock_guard lock(mutex_);
    posted_.clear();
    input_.clear();
    quit_pending_ = false;
    quit_code_ = 0;
    timers_.clear();
    for (auto& send : sends_) send->done = true;
    sends_.clear();
    posted_streak_ = 0;
    thread_id_ = CurrentThreadId();
  }
  sends_done_.notify_all();
}

}  // namespace ce::user
