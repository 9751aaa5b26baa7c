/*
 * Holds the process-wide state that DllMain fills, plus two helpers that use it: a broadcast of
 * the registered message, and message boxes built from the table's strings.
 */
#include "installer/setup_state.h"

#include "ce/resources.h"
#include "ce/user.h"
#include "installer/reboot_ids.h"

namespace reboot {
namespace {

constexpr int kMessageChars = 512;
constexpr int kCaptionChars = 64;

}  // namespace

// Created on first use; its fields stay zero until DllMain's attach sets them.
SetupState& State() {
  static SetupState state;
  return state;
}

void TellProgramsToLeave() { PostMessageW(HWND_BROADCAST, State().leave_now_message, 0, 0); }

int ShowSetupMessage(HWND owner, unsigned string_id, UINT style) {
  WCHAR text[kMessageChars] = {};
  WCHAR caption[kCaptionChars] = {};
  LoadStringW(State().module, string_id, text, kMessageChars);
  LoadStringW(State().module, kCaptionString, caption, kCaptionChars);
  return MessageBoxW(owner, text, caption, style);
}

}  // namespace reboot
