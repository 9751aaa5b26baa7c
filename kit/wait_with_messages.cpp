#include "kit/busy.h"

#include "ce/process.h"
#include "ce/system.h"

namespace kit {
namespace {

constexpr DWORD kAnyInput = 0x7F;  // keys, mouse, posted, timer, paint, sent messages
constexpr int kFirstRoundShare = 64;  // messages the first round takes whatever the time

// On the wrapping tick counter: whether `end` lies behind now, and how long until it does.
bool Past(DWORD end) { return static_cast<int32_t>(GetTickCount() - end) > 0; }
DWORD Remaining(DWORD end) {
  auto left = static_cast<int32_t>(end - GetTickCount());
  return left > 0 ? static_cast<DWORD>(left) : 0;
}

}  // namespace

int WaitWithMessages(DWORD milliseconds, const HANDLE* handles, DWORD count) {
  // Without handles of its own the wait runs on the caller's own thread (pseudo-handle 0x41),
  // which is never signalled: only messages and the time end it.
  const HANDLE own_thread = GetCurrentThread();
  if (!handles || count == 0) {
    handles = &own_thread;
    count = 1;
  }
  const DWORD end = GetTickCount() + milliseconds;
  // The first round runs however late it starts (a tick may pass before it on a busy machine),
  // so even a zero wait dispatches what is waiting.
  for (bool first = true; first || !Past(end); first = false) {
    DWORD result = MsgWaitForMultipleObjectsEx(count, handles, Remaining(end), kAnyInput, 0);
    // The window system keeps time by a clock of its own: the end is judged by ours.
    if (result == WAIT_TIMEOUT) continue;
    if (result != WAIT_OBJECT_0 + count) return kWaitEnded;
    MSG msg;
    int dispatched = 0;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        // Swallowing the quit here would keep the program's own loop running forever.
        PostQuitMessage(static_cast<int>(msg.wParam));
        return kWaitEnded;
      }
      if (msg.hwnd && IsWindow(msg.hwnd)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      } else {
        Sleep(0);
      }
      // Time only stops the first round after its share, so that what was waiting is
      // dispatched; the share bounds a procedure that posts itself one more each time.
      ++dispatched;
      if (Past(end) && (!first || dispatched >= kFirstRoundShare)) break;
    }
  }
  return kWaitTimeRanOut;
}

}  // namespace kit
