// Screenshots: the screen bitmap the window system draws into, written as PNG.
#include "automation/screenshot.h"

#include <system_error>

#include "automation/automation.h"
#include "ce/gdi_platform.h"

namespace ce::automation {

Status CaptureScreen(const std::filesystem::path& file) {
  HBITMAP screen = ScreenBitmap();
  if (!screen) return Error{ERROR_INVALID_HANDLE};
  return SaveBitmapPng(screen, file);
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
