// The display: the process's screen shown in a window of the desktop it runs on (twice the
// handheld's size), with the mouse as the stylus and the keyboard as the handheld's keys
// (F1-F4: the hardware keys 0xC1-0xC4). It opens when the first top-level window is shown,
// if a desktop is there (DISPLAY or WAYLAND_DISPLAY) and SDL starts; otherwise, or with
// CE_DISPLAY=none in the environment, the process runs headless. Messages waits look at the
// display's events every 20 ms while it is open.
#pragma once

namespace ce {

enum class DisplayMode {
  Automatic,  // open when a desktop is there
  Headless,   // never open
  Always,     // open even without a desktop (SDL's "dummy" video driver, for tests)
};
void SetDisplayMode(DisplayMode mode);
bool IsDisplayOpen();
// Closes the window of the display, if open (the process goes on headless).
void CloseDisplay();

}  // namespace ce
