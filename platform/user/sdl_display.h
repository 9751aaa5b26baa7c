// The display as an SDL window: the screen scaled twice, the mouse as the stylus, the
// keyboard as the handheld's keys.
#pragma once

#include <memory>

namespace ce::user {

class SdlDisplay {
 public:
  // Null when SDL cannot start or make its window.
  static std::unique_ptr<SdlDisplay> Open();
  ~SdlDisplay();
  SdlDisplay(const SdlDisplay&) = delete;
  SdlDisplay& operator=(const SdlDisplay&) = delete;

  // Shows the screen's current pixels.
  void Present();
  // Turns waiting SDL events into stylus and key input.
  void PumpEvents();

 private:
  SdlDisplay() = default;
  struct Parts;
  std::unique_ptr<Parts> parts_;
  bool stylus_down_ = false;
  // The character the last key typed itself (through its key messages), which the desktop's
  // text for that key press then repeats.
  char16_t typed_by_key_ = 0;
};

}  // namespace ce::user
