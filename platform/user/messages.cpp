// Sending, posting, retrieving and dispatching messages; timers; waits with messages.
#include <unistd.h>

#include <algorithm>

#include "user/cross_process.h"
#include "user/message_queue.h"
#include "user/window.h"

namespace ce::user {

void UpdateKeyState(const MSG& msg);

namespace {
thread_local int call_depth = 0;
thread_local int posted_depth = -1;
}  // namespace

// Each call here raises call_depth for as long as the procedure runs, so nested sends stack up.
// DispatchMessageW uses the count as a baseline for InPostedDispatch.
LRESULT CallProcedure(WNDPROC proc, HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (!proc) return 0;
  ++call_depth;
  LRESULT result = proc(hwnd, message, wparam, lparam);
  --call_depth;
  return result;
}

// Worked case: DispatchMessageW at call_depth 0 sets posted_depth to 1, and CallProcedure raises
// call_depth to 1, so this is true. A SendMessageW from inside that procedure raises call_depth to
// 2, so it is false there. posted_depth starts at -1, so outside any dispatch it never matches.
bool InPostedDispatch() { return posted_depth == call_depth; }

namespace {

// A copy of the desktop's child list, so callers may loop over it while procedures change the
// tree. It is empty when the desktop object is not found.
std::vector<HWND> OwnTopLevelWindows() {
  auto desktop = FindWindowObject(GetDesktopWindow());
  return desktop ? desktop->children : std::vector<HWND>{};
}

// A filter passes when it is null, the all-ones handle (which NextPaintMessage treats as a filter
// that excludes paints), or a live window.
bool ValidFilter(HWND filter) {
  return !filter || filter == ToHandle<HWND>(static_cast<uintptr_t>(-1)) || FindWindowObject(filter);
}

// Sends from other threads run only when the caller is the queue's own thread. Polled display
// input and messages from other processes are pulled in before Peek, so they can be returned by
// this same call. Key state and the last message change only on removal, so a non-removing peek
// leaves GetMessagePos and GetMessageTime as they were.
bool TakeMessage(MSG* out, HWND filter, UINT min, UINT max, UINT remove) {
  auto& queue = MessageQueue::Instance();
  if (CurrentThreadId() == queue.ThreadId()) queue.RunCrossThreadSends();
  queue.PollInput();
  ReceiveFromOtherProcesses();
  if (!queue.Peek(out, filter, min, max, remove)) return false;
  if (remove & PM_REMOVE) {
    UpdateKeyState(*out);
    queue.SetLastMessage(*out);
  }
  return true;
}

// Letters with control give 1 to 26 (Ctrl+C gives 3). Otherwise shift and caps lock cancel out:
// 'B' with both on gives 'b'. Digits ignore shift. Any key not listed gives 0, and
// TranslateMessage then posts nothing.
WCHAR CharacterOfKey(UINT vk) {
  bool shift = GetKeyState(VK_SHIFT) < 0;
  bool control = GetKeyState(VK_CONTROL) < 0;
  bool caps = (GetKeyState(VK_CAPITAL) & 1) != 0;
  if (vk >= 'A' && vk <= 'Z') {
    if (control) return static_cast<WCHAR>(vk - 'A' + 1);
    return (shift != caps) ? static_cast<WCHAR>(vk) : static_cast<WCHAR>(vk - 'A' + 'a');
  }
  if (vk >= '0' && vk <= '9') return static_cast<WCHAR>(vk);
  switch (vk) {
    case VK_SPACE: return u' ';
    case VK_RETURN: return u'\r';
    case VK_BACK: return 8;
    case VK_TAB: return 9;
    case VK_ESCAPE: return 0x1B;
    default: return 0;
  }
}

}  // namespace

}  // namespace ce::user

using namespace ce;
using namespace ce::user;

// Each top-level window is looked up again before the send, since an earlier procedure may have
// destroyed it. Only registered messages (0xC000 to 0xFFFF) leave the process. A window owned by
// the queue's thread, called from another thread, is run there through the queue while this thread
// waits. Other windows are called directly on the caller's thread.
extern "C" LRESULT SendMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  if (hWnd == HWND_BROADCAST) {
    for (HWND hwnd : OwnTopLevelWindows())
      if (FindWindowObject(hwnd)) SendMessageW(hwnd, Msg, wParam, lParam);
    if (Msg >= 0xC000 && Msg <= 0xFFFF) BroadcastToOtherProcesses(Msg, wParam, lParam);
    return 1;
  }
  if (auto window = FindWindowObject(hWnd)) {
    if (window->thread_id != CurrentThreadId() && window->thread_id == MessageQueue::Instance().ThreadId())
      return MessageQueue::Instance().SendFromOtherThread(MSG{hWnd, Msg, wParam, lParam, 0, {}});
    return CallProcedure(window->proc, hWnd, Msg, wParam, lParam);
  }
  if (auto remote = FindRemoteWindow(hWnd)) {
    // Another process cannot be waited on: the message goes as if posted.
    if (!MayCrossProcesses(Msg)) return Fail<LRESULT>(ERROR_ACCESS_DENIED, 0);
    (void)PostToRemoteWindow(*remote, Msg, wParam, lParam);
    // The remote window's result is never seen, so 0 is returned even when the post fails.
    return 0;
  }
  return Fail<LRESULT>(ERROR_INVALID_WINDOW_HANDLE, 0);
}

// A null handle posts a thread message with no window. A broadcast posts to each top-level window
// without checking that it is alive.
extern "C" BOOL PostMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  auto& queue = MessageQueue::Instance();
  if (!hWnd) {
    queue.Post(MSG{nullptr, Msg, wParam, lParam, 0, {}});
    return TRUE;
  }
  if (hWnd == HWND_BROADCAST) {
    for (HWND hwnd : OwnTopLevelWindows()) queue.Post(MSG{hwnd, Msg, wParam, lParam, 0, {}});
    if (Msg >= 0xC000 && Msg <= 0xFFFF) BroadcastToOtherProcesses(Msg, wParam, lParam);
    return TRUE;
  }
  if (FindWindowObject(hWnd)) {
    queue.Post(MSG{hWnd, Msg, wParam, lParam, 0, {}});
    return TRUE;
  }
  if (auto remote = FindRemoteWindow(hWnd)) {
    if (!MayCrossProcesses(Msg)) return Fail(ERROR_ACCESS_DENIED);
    Status posted = PostToRemoteWindow(*remote, Msg, wParam, lParam);
    if (!posted) return Fail(posted.error());
    return TRUE;
  }
  return Fail(ERROR_INVALID_WINDOW_HANDLE);
}

extern "C" BOOL PostThreadMessageW(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam) {
  auto& queue = MessageQueue::Instance();
  // Only the user-interface thread has a queue, so any other thread id is refused.
  if (idThread != queue.ThreadId()) return Fail(ERROR_INVALID_PARAMETER);
  queue.Post(MSG{nullptr, Msg, wParam, lParam, 0, {}});
  return TRUE;
}

extern "C" void PostQuitMessage(int nExitCode) { MessageQueue::Instance().PostQuit(nExitCode); }

extern "C" BOOL PeekMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax,
                             UINT wRemoveMsg) {
  if (!lpMsg) return Fail(ERROR_INVALID_PARAMETER);
  if (!ValidFilter(hWnd)) return Fail(ERROR_INVALID_WINDOW_HANDLE);
  return TakeMessage(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, wRemoveMsg) ? TRUE : FALSE;
}

// Errors return -1 and WM_QUIT returns FALSE, as the loop convention expects.
extern "C" BOOL GetMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax) {
  if (!lpMsg) return Fail<BOOL>(ERROR_INVALID_PARAMETER, -1);
  if (!ValidFilter(hWnd)) return Fail<BOOL>(ERROR_INVALID_WINDOW_HANDLE, -1);
  auto& queue = MessageQueue::Instance();
  for (;;) {
    if (TakeMessage(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, PM_REMOVE))
      return lpMsg->message == WM_QUIT ? FALSE : TRUE;
    // What is waiting does not pass the filter: wait for something new.
    bool filtered = hWnd || wMsgFilterMin || wMsgFilterMax;
    queue.WaitForInput(QS_ALLINPUT, INFINITE,
                       filtered ? MessageQueue::WaitFor::New : MessageQueue::WaitFor::Present);
  }
}

extern "C" BOOL TranslateMessage(const MSG* lpMsg) {
  if (!lpMsg) return FALSE;
  if (lpMsg->message != WM_KEYDOWN && lpMsg->message != WM_SYSKEYDOWN) return FALSE;
  WCHAR ch = CharacterOfKey(static_cast<UINT>(lpMsg->wParam));
  if (!ch) return FALSE;
  UINT message = lpMsg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
  // PostFront puts the character ahead of any input that arrived after the key. The key's lParam
  // is copied unchanged.
  MessageQueue::Instance().PostFront(MSG{lpMsg->hwnd, message, ch, lpMsg->lParam, 0, {}});
  return TRUE;
}

extern "C" LRESULT DispatchMessageW(const MSG* lpMsg) {
  if (!lpMsg) return 0;
  // A timer message with a procedure calls it directly with the current tick. Otherwise a null
  // window (a thread message) is only returned from, not dispatched.
  if (lpMsg->message == WM_TIMER && lpMsg->lParam) {
    // Only a procedure that a live timer holds is called: a posted WM_TIMER cannot name code.
    if (!MessageQueue::Instance().IsTimerProc(lpMsg->hwnd, lpMsg->wParam, lpMsg->lParam)) return 0;
    auto proc = reinterpret_cast<TIMERPROC>(lpMsg->lParam);
    proc(lpMsg->hwnd, WM_TIMER, lpMsg->wParam, static_cast<DWORD>(TickCount()));
    return 0;
  }
  if (!lpMsg->hwnd) return 0;
  auto window = FindWindowObject(lpMsg->hwnd);
  if (!window) return Fail<LRESULT>(ERROR_INVALID_WINDOW_HANDLE, 0);
  // The earlier posted_depth is restored afterwards, so a nested DispatchMessageW inside a
  // procedure does not spoil the outer one's InPostedDispatch.
  int saved = posted_depth;
  posted_depth = call_depth + 1;
  LRESULT result = CallProcedure(window->proc, lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
  posted_depth = saved;
  return result;
}

extern "C" LRESULT CallWindowProcW(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam,
                                   LPARAM lParam) {
  // The argument is a token, not code. A token that ProcedureFromToken does not know returns 0
  // without any call.
  void* proc = ProcedureFromToken(reinterpret_cast<LONG_PTR>(lpPrevWndFunc));
  if (!proc) return 0;
  return CallProcedure(reinterpret_cast<WNDPROC>(proc), hWnd, Msg, wParam, lParam);
}

extern "C" DWORD MsgWaitForMultipleObjectsEx(DWORD nCount, const HANDLE* pHandles,
                                             DWORD dwMilliseconds, DWORD dwWakeMask, DWORD dwFlags) {
  // 64 is the documented handle limit.
  if (nCount > 64 || (nCount && !pHandles)) return Fail<DWORD>(ERROR_INVALID_PARAMETER, WAIT_FAILED);
  std::vector<std::shared_ptr<Waitable>> objects;
  for (DWORD i = 0; i < nCount; ++i) {
    auto object = ResolveWaitable(pHandles[i]);
    if (!object) return Fail<DWORD>(object.code(), WAIT_FAILED);
    objects.push_back(std::move(*object));
  }
  // What is already waiting ends the wait at once, as MWMO_INPUTAVAILABLE asks: a loop that
  // waits, then takes one message, never sleeps on a message it left behind.
  auto outcome = MessageQueue::Instance().WaitForInputOrObjects(dwWakeMask, dwMilliseconds, objects);
  // An object gives its own index. Input gives the index just past the handles: with nCount 2,
  // input returns WAIT_OBJECT_0 + 2.
  switch (outcome.kind) {
    case MessageQueue::InputOrObject::Kind::Object:
      return WAIT_OBJECT_0 + static_cast<DWORD>(outcome.index);
    case MessageQueue::InputOrObject::Kind::Input:
      return WAIT_OBJECT_0 + nCount;
    case MessageQueue::InputOrObject::Kind::Timeout:
      break;
  }
  return WAIT_TIMEOUT;
}

extern "C" DWORD MsgWaitForMultipleObjects(DWORD nCount, const HANDLE* pHandles, BOOL fWaitAll,
                                           DWORD dwMilliseconds, DWORD dwWakeMask) {
  return MsgWaitForMultipleObjectsEx(nCount, pHandles, dwMilliseconds, dwWakeMask,
                                     fWaitAll ? MWMO_WAITALL : 0);
}

extern "C" BOOL WaitMessage() {
  // In the default Present mode, this returns at once if anything matching is already waiting.
  MessageQueue::Instance().WaitForInput(QS_ALLINPUT, INFINITE);
  return TRUE;
}

extern "C" DWORD GetQueueStatus(UINT flags) {
  ReceiveFromOtherProcesses();
  // The same masked bits fill both words, so the "new since last look" half reports what is
  // present now.
  DWORD status = MessageQueue::Instance().Status() & flags;
  return MAKELONG(status, status);
}

extern "C" DWORD GetMessagePos() {
  const MSG& last = MessageQueue::Instance().LastMessage();
  // The position of the last removed message. MAKELONG keeps only the low 16 bits of each
  // coordinate.
  return static_cast<DWORD>(MAKELONG(last.pt.x, last.pt.y));
}

extern "C" LONG GetMessageTime() { return static_cast<LONG>(MessageQueue::Instance().LastMessage().time); }

extern "C" UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc) {
  // A null window is allowed and makes a thread timer. A non-null handle must be a live window.
  if (hWnd && !GetWindowObject(hWnd)) return 0;
  return MessageQueue::Instance().SetTimer(hWnd, nIDEvent, uElapse, lpTimerFunc);
}

extern "C" BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent) {
  if (hWnd && !GetWindowObject(hWnd)) return FALSE;
  // A timer pair that the queue does not hold fails with ERROR_INVALID_PARAMETER.
  if (!MessageQueue::Instance().KillTimer(hWnd, uIDEvent)) return Fail(ERROR_INVALID_PARAMETER);
  return TRUE;
}

extern "C" UINT RegisterWindowMessageW(LPCWSTR lpString) {
  // Integer-atom values and null are refused before the name is converted to UTF-16 and
  // registered.
  if (!lpString || IS_INTRESOURCE(lpString)) return Fail<UINT>(ERROR_INVALID_PARAMETER, 0);
  auto number = RegisterMessageName(ToU16(lpString));
  if (!number) return Fail<UINT>(number.code(), 0);
  return *number;
}
