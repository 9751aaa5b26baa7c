// Stylus and key input: the window each action reaches and the messages it becomes.
#include <cstdlib>

#include "ce/user.h"
#include "ce/user_hit_test.h"
#include "ce/user_input.h"
#include "user/display.h"
#include "user/message_queue.h"
#include "user/paint.h"
#include "user/scrollbar.h"

namespace ce::user {
namespace {

constexpr uint64_t kDoubleTapMs = 500;

struct InputState {
  HWND last_tap_window = nullptr;
  POINT last_tap{};
  uint64_t last_tap_time = 0;
  bool tap_pending = false;
};

InputState& Input() {
  static InputState* state = new InputState;
  return *state;
}

bool WantsDoubleTaps(HWND hwnd) {
  auto window = FindWindowObject(hwnd);
  return window && window->cls && (window->cls->style & CS_DBLCLKS);
}

// A second tap close in time and place on a window that asks for double taps.
bool IsDoubleTap(HWND target, POINT screen) {
  InputState& input = Input();
  uint64_t now = TickCount();
  bool twice = input.tap_pending && input.last_tap_window == target && now - input.last_tap_time <= kDoubleTapMs &&
               std::abs(screen.x - input.last_tap.x) <= GetSystemMetrics(SM_CXDOUBLECLK) &&
               std::abs(screen.y - input.last_tap.y) <= GetSystemMetrics(SM_CYDOUBLECLK) && WantsDoubleTaps(target);
  input.tap_pending = !twice;
  input.last_tap_window = target;
  input.last_tap = screen;
  input.last_tap_time = now;
  return twice;
}

}  // namespace

void PostKeyMessage(UINT vk, bool down) {
  HWND target = State().focus ? State().focus : State().active;
  if (!target || !FindWindowObject(target)) return;
  LPARAM lparam = 1;
  if (!down) lparam |= static_cast<LPARAM>(0xC0000000u);
  MessageQueue::Instance().Post(MSG{target, static_cast<UINT>(down ? WM_KEYDOWN : WM_KEYUP), vk, lparam, 0, {}});
}

void ResetInput() { Input() = InputState{}; }


namespace {

// A press on a window of a top-level window that is not active asks the window whether it
// activates (WM_MOUSEACTIVATE, which the default procedure hands up to the parent): the
// taskbar, menus and a combo box's list answer no, so the window in front keeps its place
// and its focus. Returns whether the press is to be eaten.
bool ActivateOnPress(HWND target) {
  HWND top = TopLevelOf(target);
  if (!top || GetActiveWindow() == top) return false;
  LRESULT answer = SendMessageW(target, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(top),
                                MAKELONG(HTCLIENT, WM_LBUTTONDOWN));
  if ((answer == MA_ACTIVATE || answer == MA_ACTIVATEANDEAT) && FindWindowObject(top)) SetActiveWindow(top);
  return answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT;
}

void RouteStylus(const RawInput& input) {
  POINT screen_point = input.point;
  HWND target = State().capture;
  if (!target || !FindWindowObject(target)) target = WindowFromPoint(screen_point);
  if (!target) return;
  UINT message = WM_MOUSEMOVE;
  WPARAM keys = MK_LBUTTON;
  auto& key_state = State().key_state;
  if (input.kind == RawInput::Kind::StylusDown) {
    bool eaten = ActivateOnPress(target);
    message = IsDoubleTap(target, screen_point) ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
    key_state[VK_LBUTTON] |= 0x80;
    if (eaten) return;
  } else if (input.kind == RawInput::Kind::StylusUp) {
    message = WM_LBUTTONUP;
    keys = 0;
    key_state[VK_LBUTTON] &= static_cast<uint8_t>(~0x80);
  }
  // Capture may have moved on while the window was activated.
  if (State().capture && FindWindowObject(State().capture)) target = State().capture;
  if (!FindWindowObject(target)) return;
  // A window's own scroll bars lie in its border: they take the stylus themselves.
  if (RouteStylusToWindowScrollBar(target, message, screen_point)) return;
  POINT client = screen_point;
  ScreenToClient(target, &client);
  MSG msg{target, message, keys, MAKELONG(static_cast<WORD>(client.x), static_cast<WORD>(client.y)), 0, screen_point};
  MessageQueue::Instance().Post(msg);
}

void RouteInput(const RawInput& input) {
  switch (input.kind) {
    case RawInput::Kind::StylusDown:
    case RawInput::Kind::StylusMove:
    case RawInput::Kind::StylusUp:
      RouteStylus(input);
      break;
    case RawInput::Kind::KeyDown:
    case RawInput::Kind::KeyUp:
      PostKeyMessage(input.code, input.kind == RawInput::Kind::KeyDown);
      break;
    case RawInput::Kind::Character: {
      HWND target = State().focus ? State().focus : State().active;
      if (target && FindWindowObject(target))
        MessageQueue::Instance().Post(MSG{target, WM_CHAR, input.code, 1, 0, {}});
      break;
    }
  }
}

void PostRawInput(const RawInput& input) {
  static bool routed = false;
  auto& queue = MessageQueue::Instance();
  if (!routed) {
    queue.SetInputRouter(RouteInput);
    routed = true;
  }
  queue.PostInput(input);
}

}  // namespace

void InjectCharacter(WCHAR character) { PostRawInput(RawInput{RawInput::Kind::Character, {}, character}); }

}  // namespace ce::user

namespace ce {

using namespace ce::user;

void InjectStylus(StylusAction action, POINT screen_point) {
  RawInput::Kind kind = action == StylusAction::Down ? RawInput::Kind::StylusDown
                        : action == StylusAction::Up ? RawInput::Kind::StylusUp
                                                     : RawInput::Kind::StylusMove;
  PostRawInput(RawInput{kind, screen_point, 0});
}

void TapScreen(POINT screen_point) {
  InjectStylus(StylusAction::Down, screen_point);
  InjectStylus(StylusAction::Up, screen_point);
}

void InjectKey(UINT vk, KeyAction action) {
  if (vk >= VK_APP1 && vk <= VK_APP4) {
    HardwareKey(vk, action == KeyAction::Down);
    return;
  }
  PostRawInput(RawInput{action == KeyAction::Down ? RawInput::Kind::KeyDown : RawInput::Kind::KeyUp, {}, vk});
}

void PressKey(UINT vk) {
  InjectKey(vk, KeyAction::Down);
  InjectKey(vk, KeyAction::Up);
}

void PressHardwareKey(UINT vk) {
  HardwareKey(vk, true);
  HardwareKey(vk, false);
}

}  // namespace ce
