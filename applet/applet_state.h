// The applet's state: one record for the process. The applet has no per-window instance data;
// at most one main dialog and one sub-dialog exist at a time.
#pragma once

#include <array>
#include <cstdint>

#include "ce/registry.h"
#include "ce/user.h"

namespace applet {

inline constexpr int kPrinterNameChars = 128;
inline constexpr int kInfoRecordBytes = 32;

// The device draws no cursor, so the wait cursor is its nesting count alone.
struct WaitCursorState {
  int count = 0;
};

struct AppletState {
  HINSTANCE instance = nullptr;
  HWND main_dialog = nullptr;
  HWND sub_dialog = nullptr;
  HWND main_menu_bar = nullptr;
  HWND about_menu_bar = nullptr;
  HWND logo_menu_bar = nullptr;
  HWND font_menu_bar = nullptr;
  HBITMAP* logo_picture = nullptr;  // the logo preview's variable, while the preview runs
  bool about_ready = false;  // the information dialog has set its check marks
  UINT leave_message = 0;
  WCHAR printer_name[kPrinterNameChars] = {};
  HKEY control_panel_key = nullptr;
  HKEY printer_key = nullptr;
  // The last successful status read's information record; all zero before the first.
  std::array<uint8_t, kInfoRecordBytes> info{};
  WaitCursorState wait_cursor;
  HICON refresh_icon = nullptr;
  HPEN activate_pen = nullptr;
};

AppletState& State();

// Capability k of the record: bit k mod 7 of byte 27 + k div 7.
bool HasCapability(const std::array<uint8_t, kInfoRecordBytes>& info, int k);
// The decimal digits from byte 22 of the identity text, 0 without any.
int FirmwareNumber(const std::array<uint8_t, kInfoRecordBytes>& info);

inline constexpr int kKanjiCapability = 4;
inline constexpr int kFahrenheitCapability = 5;
inline constexpr int kBlackMarkCapability = 9;
inline constexpr int kIrdaSpeedFirmware = 195;

}  // namespace applet
