// Registration of the built-in classes, and the reset that tests start from.
#include "user/controls.h"
#include "user/cross_process.h"
#include "user/display.h"
#include "user/message_queue.h"

namespace ce::user {

void ResetClasses();

void RegisterBuiltInClasses() {
  // The static flag makes every call after the first do nothing, so each class is registered once
  // per process.
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterDesktopClass();
  RegisterDialogClass();
  RegisterButtonClass();
  RegisterStaticClass();
  RegisterEditClass();
  RegisterListBoxClass();
  RegisterComboBoxClass();
  RegisterScrollBarClass();
  RegisterMenuPopupClass();
}

void ResetProcessState() {
  HWND desktop = GetDesktopWindow();
  if (auto window = FindWindowObject(desktop)) {
    // The children are copied first, since destroying a window can change window->children while
    // the loop runs.
    std::vector<HWND> tops = window->children;
    for (HWND hwnd : tops) DestroyWindow(hwnd);
  }
  // The queue is emptied after the windows are gone, so messages posted while destroying them do
  // not reach the next test.
  MessageQueue::Instance().Reset();
  auto& state = State();
  state.active = state.focus = state.capture = state.foreground = nullptr;
  state.key_state.fill(0);
  state.shell_hooks.clear();
  ResetClasses();
  ResetHotKeys();
  ResetClipboard();
  ResetInput();
  ResetCrossProcess();
}

}  // namespace ce::user
