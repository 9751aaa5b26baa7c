// The message queue of the process's user-interface thread: posted messages, the quit
// request, timers, messages sent from other threads, and the wait for any of them.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "kernel/wait.h"
#include "user/window.h"

namespace ce::user {

struct Timer {
  HWND hwnd = nullptr;
  UINT_PTR id = 0;
  UINT elapse = 0;
  TIMERPROC proc = nullptr;
  uint64_t due = 0;
};

// A message sent from a thread other than the user-interface thread, waiting to be run there.
struct CrossThreadSend {
  MSG msg{};
  LRESULT result = 0;
  bool done = false;
};

// A stylus or key action as the display (or automation) gives it. It stays raw in the queue
// until the program takes it: only then, once everything before it has run, is the window it
// reaches decided (the capture, the window under the stylus, the focus), as on the handheld.
struct RawInput {
  enum class Kind { StylusDown, StylusMove, StylusUp, KeyDown, KeyUp, Character };
  Kind kind = Kind::StylusDown;
  POINT point{};  // screen coordinates, for the stylus
  UINT code = 0;  // virtual key, or the character
};

class MessageQueue {
 public:
  static MessageQueue& Instance();

  void Post(const MSG& msg);
  // Character messages made from a key go before the input that follows it.
  void PostFront(const MSG& msg);
  void PostQuit(int exit_code);
  // Raw input goes after the posted messages; `router` turns it into posted messages when it
  // is its turn (display_input.cpp).
  void PostInput(const RawInput& input);
  void SetInputRouter(std::function<void(const RawInput&)> router);
  // Looks for the next message that passes the filter, in the handheld's order: posted
  // messages, then raw input (routed when nothing posted is left and the filter takes any
  // message), then the quit request once nothing else is posted, then WM_PAINT, then due
  // timers. A paint waits behind posted messages, but not forever: after a long run of
  // them it goes first.
  bool Peek(MSG* out, HWND filter, UINT min, UINT max, UINT remove);
  // Status bits (QS_*) of what is waiting now.
  DWORD Status();
  // Waits until something matching the mask is waiting or the time runs out (ms, INFINITE).
  // Returns false on time-out.
  // With WaitFor::New, only something arriving after the call ends the wait early.
  enum class WaitFor { Present, New };
  bool WaitForInput(DWORD wake_mask, DWORD timeout_ms, WaitFor what = WaitFor::Present);
  // The same, also ending when one of the kernel objects is signalled: the lowest index
  // wins and only that object is taken. Objects are looked at before the queue.
  struct InputOrObject {
    enum class Kind { Input, Object, Timeout };
    Kind kind;
    size_t index = 0;  // of the object
  };
  InputOrObject WaitForInputOrObjects(DWORD wake_mask, DWORD timeout_ms,
                                      std::span<const std::shared_ptr<Waitable>> objects,
                                      WaitFor what = WaitFor::Present);
  void Wake();

  UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
  bool KillTimer(HWND hwnd, UINT_PTR id);
  // Whether a WM_TIMER's procedure is one this queue's timers really hold.
  bool IsTimerProc(HWND hwnd, UINT_PTR id, LPARAM proc);
  void ForgetWindow(HWND hwnd);

  // Runs the messages other threads sent to windows of this thread.
  void RunCrossThreadSends();
  LRESULT SendFromOtherThread(const MSG& msg);

  // A source of input the queue cannot wait on (the display): polled before each look at
  // the queue and at least every `interval_ms` while the queue waits; null to stop.
  void SetInputPoller(std::function<void()> poll, int interval_ms);
  void PollInput();

  DWORD ThreadId() const { return thread_id_; }
  void Reset();

  const MSG& LastMessage() const { return last_; }
  void SetLastMessage(const MSG& msg) { last_ = msg; }

 private:
  MessageQueue();
  bool Matches(const MSG& msg, HWND filter, UINT min, UINT max) const;
  bool TakePosted(MSG* out, HWND filter, UINT min, UINT max, UINT remove, bool painter);
  uint64_t NextTimerDue();

  std::mutex mutex_;
  std::deque<MSG> posted_;
  std::deque<RawInput> input_;
  std::function<void(const RawInput&)> router_;
  bool quit_pending_ = false;
  int quit_code_ = 0;
  std::vector<Timer> timers_;
  UINT_PTR next_timer_id_ = 1;
  std::deque<std::shared_ptr<CrossThreadSend>> sends_;
  std::condition_variable sends_done_;
  int wake_fd_ = -1;
  DWORD thread_id_ = 0;
  MSG last_{};
  int posted_streak_ = 0;  // posted messages taken while a paint waited
  std::function<void()> poller_;
  int poll_interval_ms_ = 0;
  bool polling_ = false;
};

// Milliseconds since an arbitrary start; the clock that timers and waits run on.
uint64_t TickCount();

bool IsInputMessage(UINT message);

// True inside the window procedure that DispatchMessageW called for a posted message (not
// in what that procedure sends on).
bool InPostedDispatch();

}  // namespace ce::user
