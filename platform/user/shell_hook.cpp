// The shell's windows, told of activation and title changes of top-level windows.
#include <algorithm>

#include "kernel/result.h"
#include "ce/user_shell_hook.h"
#include "user/window.h"

namespace ce::user {

// Nothing is sent when no hooks are registered or the window is a message box. The hooks are
// walked over a copy, since a hook's handler may register or deregister and change the list. A
// hook is not told about itself, and hooks whose windows are gone are skipped. The event goes in
// wParam and the window in lParam.
void NotifyShellHooks(WPARAM event, HWND about) {
  if (State().shell_hooks.empty() || IsMessageBoxWindow(about)) return;
  UINT message = RegisterWindowMessageW(u"SHELLHOOK");
  std::vector<HWND> hooks = State().shell_hooks;
  for (HWND hook : hooks)
    if (hook != about && FindWindowObject(hook)) SendMessageW(hook, message, event, reinterpret_cast<LPARAM>(about));
}

}  // namespace ce::user

using namespace ce;
using namespace ce::user;

extern "C" BOOL RegisterShellHookWindow(HWND hwnd) {
  if (!GetWindowObject(hwnd)) return FALSE;
  auto& hooks = State().shell_hooks;
  // Hooks whose windows are gone are pruned before adding. A window registered twice stays in the
  // list once.
  hooks.erase(std::remove_if(hooks.begin(), hooks.end(), [](HWND h) { return !FindWindowObject(h); }), hooks.end());
  if (std::find(hooks.begin(), hooks.end(), hwnd) == hooks.end()) hooks.push_back(hwnd);
  return TRUE;
}

extern "C" BOOL DeregisterShellHookWindow(HWND hwnd) {
  auto& hooks = State().shell_hooks;
  auto found = std::find(hooks.begin(), hooks.end(), hwnd);
  // A window that was never registered fails with ERROR_INVALID_PARAMETER.
  if (found == hooks.end()) return Fail(ERROR_INVALID_PARAMETER);
  hooks.erase(found);
  return TRUE;
}
