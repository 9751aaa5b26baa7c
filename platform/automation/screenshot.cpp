// Screenshots: the screen bitmap the window system draws into, written as PNG.
#include "automation/screenshot.h"

#include <system_error>

#include "automation/automation.h"
#include "ce/gdi_platform.h"

// The window system's own screenshot paints every window that waits for it first; until
// the painting is part of the window system, the screen bitmap is written as it is.
#if __has_include("ce/user_paint.h")
#include "ce/user_paint.h"
#include "gdi/png_files.h"
#include "user/screenshot.h"
#define CE_AUTOMATION_WINDOW_SCREENSHOT 1
#endif

namespace ce::automation {

Status CaptureScreen(const std::filesystem::path& file) {
#ifdef CE_AUTOMATION_WINDOW_SCREENSHOT
  return ce::SaveScreenshot(file);
#else
  HBITMAP screen = ScreenBitmap();
  if (!screen) return Error{ERROR_INVALID_HANDLE};
  return SaveBitmapPng(screen, file);
#endif
}

Status SaveScreenshot(const std::filesystem::path& file) {
  if (file.empty()) return Error{ERROR_INVALID_PARAMETER};
  std::error_code ec;
  if (file.has_parent_path()) {
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) return Error{ERROR_PATH_NOT_FOUND};
  }
  Status saved = CaptureScreen(file);
  if (!saved) return Error{ERROR_CANTWRITE};
  return Ok();
}

}  // namespace ce::automation
