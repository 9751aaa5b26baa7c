// Input as the handheld's stylus and keys give it, from the display or from tests and
// automation: stylus actions in screen coordinates reach the window under the point (or the
// capture window) in its client coordinates; keys reach the focus window; the four hardware
// keys 0xC1-0xC4 arrive as WM_HOTKEY where they are registered (ce/user_hotkey.h), else as
// key messages. Everything is posted to the queue, so a test pumps messages to see it.
#pragma once

#include "ce/types.h"

#ifndef MK_LBUTTON
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#endif

// The handheld's application keys.
#define VK_APP1 0xC1
#define VK_APP2 0xC2
#define VK_APP3 0xC3
#define VK_APP4 0xC4

namespace ce {

enum class StylusAction { Down, Move, Up };
void InjectStylus(StylusAction action, POINT screen_point);
// Down and up at one point.
void TapScreen(POINT screen_point);

enum class KeyAction { Down, Up };
void InjectKey(UINT vk, KeyAction action);
// Down and up.
void PressKey(UINT vk);
// A hardware key (0xC1-0xC4) pressed and released.
void PressHardwareKey(UINT vk);

}  // namespace ce
