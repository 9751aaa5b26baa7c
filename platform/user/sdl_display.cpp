// The display through SDL2.
#include "user/sdl_display.h"

#include <SDL.h>

#include "ce/gdi.h"
#include "ce/gdi_platform.h"
#include "ce/user.h"
#include "kernel/utf.h"
#include "user/display.h"

namespace ce::user {

namespace {
// The device screen is 240 by 320 pixels, shown in an SDL window twice as large in each direction.
constexpr int kScale = 2;
constexpr int kWidth = 240;
constexpr int kHeight = 320;

// Letters and digits map to the ASCII codes of the upper-case letter or the digit, which are their
// virtual keys. F1 to F4 stand for the four application keys. Any other key gives 0, and
// PumpEvents drops it.
UINT VirtualKeyOf(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return static_cast<UINT>('A' + (key - SDLK_a));
  if (key >= SDLK_0 && key <= SDLK_9) return static_cast<UINT>('0' + (key - SDLK_0));
  switch (key) {
    case SDLK_F1: return VK_APP1;
    case SDLK_F2: return VK_APP2;
    case SDLK_F3: return VK_APP3;
    case SDLK_F4: return VK_APP4;
    case SDLK_RETURN: case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_UP: return VK_UP;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_HOME: return VK_HOME;
    case SDLK_END: return VK_END;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_LSHIFT: case SDLK_RSHIFT: return VK_SHIFT;
    case SDLK_LCTRL: case SDLK_RCTRL: return VK_CONTROL;
    case SDLK_CAPSLOCK: return VK_CAPITAL;
    default: return 0;
  }
}

// The character a key types through its key messages (lower case for letters); 0 for keys
// that type none.
char16_t KeyCharacter(UINT vk) {
  // Shift is not consulted, so letters always type lower case. Digits and the blank type
  // themselves.
  if (vk >= 'A' && vk <= 'Z') return static_cast<char16_t>(vk - 'A' + 'a');
  if ((vk >= '0' && vk <= '9') || vk == VK_SPACE) return static_cast<char16_t>(vk);
  return 0;
}

// Only ASCII A to Z are folded, which is enough to match the lower-case letters KeyCharacter
// produces.
char16_t ToLowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

// Window pixels are divided by the scale and clamped to the screen, so a drag past the edge stays
// on the border. For example, x 481 gives 240, which becomes 239.
POINT ScreenPoint(int x, int y) {
  return POINT{std::clamp(x / kScale, 0, kWidth - 1), std::clamp(y / kScale, 0, kHeight - 1)};
}

// Closing the desktop's window asks the program's active window to close.
void CloseActiveWindow() {
  // When no window is active, the desktop's first child is tried. When there is neither, nothing
  // is posted.
  HWND target = GetActiveWindow();
  if (!target) target = GetWindow(GetDesktopWindow(), GW_CHILD);
  if (target) PostMessageW(target, WM_CLOSE, 0, 0);
}
}  // namespace

struct SdlDisplay::Parts {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
};

std::unique_ptr<SdlDisplay> SdlDisplay::Open() {
  // SDL_HINT_NO_SIGNAL_HANDLERS keeps SDL from installing its own signal handlers. Each later
  // object is made only if the one before it was, so a missing texture means some step failed.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return nullptr;
  std::unique_ptr<SdlDisplay> display(new SdlDisplay);
  display->parts_ = std::make_unique<Parts>();
  Parts& p = *display->parts_;
  p.window = SDL_CreateWindow("Vostrel device", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                              kWidth * kScale, kHeight * kScale, 0);
  if (p.window) p.renderer = SDL_CreateRenderer(p.window, -1, SDL_RENDERER_SOFTWARE);
  // The texture is the device's size in RGB565; Present stretches it over the larger window.
  if (p.renderer)
    p.texture = SDL_CreateTexture(p.renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight);
  if (!p.texture) return nullptr;  // the destructor gives back what was made
  display->Present();
  return display;
}

// Objects are destroyed in reverse order of creation. The video subsystem is quit even after a
// failed Open, which balances the successful SDL_InitSubSystem.
SdlDisplay::~SdlDisplay() {
  if (parts_) {
    if (parts_->texture) SDL_DestroyTexture(parts_->texture);
    if (parts_->renderer) SDL_DestroyRenderer(parts_->renderer);
    if (parts_->window) SDL_DestroyWindow(parts_->window);
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlDisplay::Present() {
  DIBSECTION section{};
  // Nothing is shown unless the screen bitmap is a DIB section with pixel memory. Its rows are
  // copied using the DIB's own row stride.
  if (GetObjectW(ScreenBitmap(), sizeof section, &section) != sizeof section || !section.dsBm.bmBits) return;
  SDL_UpdateTexture(parts_->texture, nullptr, section.dsBm.bmBits, section.dsBm.bmWidthBytes);
  SDL_RenderClear(parts_->renderer);
  // Null rectangles stretch the whole texture over the whole window, which gives the doubling.
  SDL_RenderCopy(parts_->renderer, parts_->texture, nullptr, nullptr);
  SDL_RenderPresent(parts_->renderer);
}

void SdlDisplay::PumpEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT:
        CloseActiveWindow();
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) CloseActiveWindow();
        // An exposed window is redrawn from the last screen pixels without waiting for new
        // drawing.
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED) Present();
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (event.button.button != SDL_BUTTON_LEFT) break;
        stylus_down_ = true;
        InjectStylus(StylusAction::Down, ScreenPoint(event.button.x, event.button.y));
        break;
      case SDL_MOUSEMOTION:
        // The stylus is only seen while it touches the screen.
        if (stylus_down_) InjectStylus(StylusAction::Move, ScreenPoint(event.motion.x, event.motion.y));
        break;
      case SDL_MOUSEBUTTONUP:
        // A release with no press seen before is ignored, so every Up follows a Down.
        if (event.button.button != SDL_BUTTON_LEFT || !stylus_down_) break;
        stylus_down_ = false;
        InjectStylus(StylusAction::Up, ScreenPoint(event.button.x, event.button.y));
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        UINT vk = VirtualKeyOf(event.key.keysym.sym);
        if (!vk) break;
        bool down = event.type == SDL_KEYDOWN;
        // A shifted digit types its symbol, which comes as the desktop's text.
        if (vk >= '0' && vk <= '9' && (event.key.keysym.mod & KMOD_SHIFT)) break;
        // Hardware keys do not repeat.
        if (down && event.key.repeat && vk >= VK_APP1 && vk <= VK_APP4) break;
        // The character this press types through its key messages is remembered, so the
        // SDL_TEXTINPUT that follows for the same press does not type it a second time. A key that
        // types nothing clears it.
        if (down) typed_by_key_ = KeyCharacter(vk);
        InjectKey(vk, down ? KeyAction::Down : KeyAction::Up);
        break;
      }
      case SDL_TEXTINPUT: {
        // What the keyboard types beyond letters, digits and the blank (punctuation, accented
        // letters, the layout's own characters) reaches the focus as characters.
        bool first = true;
        // Only the first character of a text event is compared with the remembered key. For
        // example, A pressed with Shift gives VK 'A' and remembers 'a'. The text "A" then folds to
        // 'a' and is skipped. Any further characters of that event are injected.
        for (char16_t c : ToUtf16(event.text.text)) {
          const bool repeated = first && typed_by_key_ && ToLowerAscii(c) == typed_by_key_;
          first = false;
          if (!repeated) InjectCharacter(c);
        }
        // Cleared after each text event, so a remembered key can suppress at most one character.
        typed_by_key_ = 0;
        break;
      }
      default:
        break;
    }
  }
}

}  // namespace ce::user
