// The automation's own loop.
#include "automation/pump.h"

#include <chrono>

#include "automation/automation.h"
#include "user/dialog.h"

namespace ce::automation {
namespace {

// Climbs from the message's window to its top-level ancestor. A key sent to a control inside a
// dialog then goes through IsDialogMessageW for that dialog, which handles keyboard navigation. A
// message the dialog manager takes is not translated or dispatched again.
void Dispatch(MSG& msg) {
  HWND top = msg.hwnd;
  while (top && (GetWindowLongW(top, GWL_STYLE) & WS_CHILD)) top = GetParent(top);
  if (top && user::DialogOf(top) && IsDialogMessageW(top, &msg)) return;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

}  // namespace

// `done` is checked before each message and once more at the deadline, so a condition met by the
// last message still succeeds. Each wait lasts at most 50 ms, so `done` is checked again even when
// no input arrives.
Status PumpUntil(const std::function<bool()>& done, DWORD timeout_ms) {
  using Clock = std::chrono::steady_clock;
  auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    if (done()) return Ok();
    MSG msg;
    if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) {
        PostQuitMessage(static_cast<int>(msg.wParam));
        return Error{ERROR_OPERATION_ABORTED};
      }
      Dispatch(msg);
      continue;
    }
    auto now = Clock::now();
    if (now >= end) return done() ? Status{} : Status{Error{ERROR_TIMEOUT}};
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(std::min<long long>(left, 50)), QS_ALLINPUT);
  }
}

void TakeWaitingMessages() {
  MSG msg;
  // The cap of 10000 messages means a window that posts a new message each time it handles one
  // cannot hold this loop forever.
  for (int taken = 0; taken < 10000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++taken) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    Dispatch(msg);
  }
}

Result<HWND> WaitForWindow(const WindowMatch& match, DWORD timeout_ms) {
  HWND found = nullptr;
  // The predicate sets `found` each time it is called, so `found` holds the window from the check
  // that ended the pump.
  CE_TRY_STATUS(PumpUntil([&] { return (found = FindWindowMatching(match)) != nullptr; }, timeout_ms));
  return found;
}

}  // namespace ce::automation
