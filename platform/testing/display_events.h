// A person at the display, for tests: SDL opened with its offscreen video driver (the dummy
// one where that is missing) and the desktop's mouse and key events pushed into it, so that
// they take the whole way a person's input takes.
#pragma once

#include <SDL.h>

#include "ce/user.h"
#include "ce/user_display.h"

namespace ce::testing {

// The display is opened by the next top-level window shown; false when SDL has no video
// driver at all.
inline bool AskForOffscreenDisplay() {
  SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen,dummy");
  // The display draws with SDL's software renderer; without this the offscreen driver puts
  // a GL one (mesa, through EGL) under it, which SDL loads and unloads again, and what mesa
  // keeps for the life of the process is then reported as leaked by modules no longer there.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SetDisplayMode(DisplayMode::Always);
  return SDL_GetNumVideoDrivers() > 0;
}

// The SDL window shows the screen twice its size.
inline void PushStylus(Uint32 type, POINT screen) {
  SDL_Event event{};
  event.type = type;
  if (type == SDL_MOUSEMOTION) {
    event.motion.x = screen.x * 2;
    event.motion.y = screen.y * 2;
    event.motion.state = SDL_BUTTON_LMASK;
  } else {
    event.button.button = SDL_BUTTON_LEFT;
    event.button.x = screen.x * 2;
    event.button.y = screen.y * 2;
  }
  SDL_PushEvent(&event);
}

inline void PushTap(POINT screen) {
  PushStylus(SDL_MOUSEBUTTONDOWN, screen);
  PushStylus(SDL_MOUSEBUTTONUP, screen);
}

inline void PushKey(SDL_Keycode key) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.sym = key;
  SDL_PushEvent(&event);
  event.type = SDL_KEYUP;
  SDL_PushEvent(&event);
}

// The middle of a window, and of an item of a list box, on the screen.
inline POINT MiddleOf(HWND hwnd) {
  RECT r{};
  GetWindowRect(hwnd, &r);
  return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

inline POINT MiddleOfItem(HWND list, int index) {
  RECT item{};
  SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&item));
  POINT at{(item.left + item.right) / 2, (item.top + item.bottom) / 2};
  ClientToScreen(list, &at);
  return at;
}

}  // namespace ce::testing
