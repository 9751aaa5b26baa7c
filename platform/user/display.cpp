// Whether the process shows its screen, and the display's share of the message waits.
#include "user/display.h"

#include <cstdlib>
#include <cstring>

#include "ce/user.h"
#include "user/message_queue.h"
#include "user/paint.h"
#include "user/sdl_display.h"

namespace ce::user {
namespace {

constexpr int kPollIntervalMs = 20;

struct DisplayState {
  DisplayMode mode = DisplayMode::Automatic;
  bool tried = false;
  std::unique_ptr<SdlDisplay> display;
};

DisplayState& TheDisplay() {
  static DisplayState* state = new DisplayState;
  return *state;
}

void PollDisplay() {
  DisplayState& state = TheDisplay();
  if (!state.display) return;
  state.display->PumpEvents();
  if (TakeScreenChanged()) state.display->Present();
}

bool DesktopThere() { return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"); }

}  // namespace

void OpenDisplayIfWanted() {
  DisplayState& state = TheDisplay();
  if (state.display || state.tried) return;
  state.tried = true;
  if (state.mode == DisplayMode::Headless) return;
  // A program that asks for the display always gets it; CE_DISPLAY=none only turns off the
  // automatic choice.
  const char* wanted = std::getenv("CE_DISPLAY");
  if (state.mode == DisplayMode::Automatic && wanted && std::strcmp(wanted, "none") == 0) return;
  if (state.mode == DisplayMode::Automatic && !DesktopThere()) return;
  state.display = SdlDisplay::Open();
  if (!state.display) return;
  MarkScreenChanged();
  MessageQueue::Instance().SetInputPoller(PollDisplay, kPollIntervalMs);
}

}  // namespace ce::user

namespace ce {

void SetDisplayMode(DisplayMode mode) {
  auto& state = user::TheDisplay();
  state.mode = mode;
  state.tried = false;
  if (mode == DisplayMode::Headless) CloseDisplay();
}

bool IsDisplayOpen() { return user::TheDisplay().display != nullptr; }

void CloseDisplay() {
  auto& state = user::TheDisplay();
  if (!state.display) return;
  user::MessageQueue::Instance().SetInputPoller(nullptr, 0);
  state.display.reset();
}

}  // namespace ce
