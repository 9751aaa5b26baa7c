#include "framework/message_pump.h"

#include "framework/dialog.h"

namespace ce::fw {
namespace {

// The framework dialog that holds the window the message is meant for.
HWND DialogOfMessage(HWND hwnd) {
  for (HWND window = hwnd; window; window = GetParent(window)) {
    if (Dialog::FromHandle(window)) return window;
    if (!(GetWindowLongW(window, GWL_STYLE) & WS_CHILD)) break;
  }
  return nullptr;
}

}  // namespace

void DispatchPumpedMessage(MSG& msg) {
  if (HWND dialog = DialogOfMessage(msg.hwnd); dialog && IsDialogMessageW(dialog, &msg)) return;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

bool PumpMessage() {
  MSG msg;
  BOOL got = GetMessageW(&msg, nullptr, 0, 0);
  if (got == 0) {
    PostQuitMessage(static_cast<int>(msg.wParam));
    return false;
  }
  if (got == -1) return true;  // nothing taken; the caller's next step decides
  DispatchPumpedMessage(msg);
  return true;
}

}  // namespace ce::fw
