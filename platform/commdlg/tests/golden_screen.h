// Pictures of the screen compared exactly with golden files in tests/golden. A mismatch
// writes <name>-FAILED.png beside the golden file; CE_UPDATE_GOLDEN=1 writes them anew.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "ce/gdi.h"
#include "ce/gdi_platform.h"
#include "ce/user.h"
#include "testing/test_device.h"

namespace ce::commdlg::testing {

inline Result<std::vector<uint8_t>> PixelsOf(const fs::path& file) {
  HBITMAP bitmap = CE_TRY(LoadPngBitmap(file));
  DIBSECTION section{};
  std::vector<uint8_t> pixels;
  if (GetObjectW(bitmap, sizeof section, &section) == sizeof section && section.dsBm.bmBits) {
    for (int y = 0; y < std::abs(section.dsBm.bmHeight); ++y) {
      const auto* row = static_cast<const uint8_t*>(section.dsBm.bmBits) +
                        static_cast<size_t>(y) * static_cast<size_t>(section.dsBm.bmWidthBytes);
      pixels.insert(pixels.end(), row, row + section.dsBm.bmWidth * 3);
    }
  }
  DeleteObject(bitmap);
  return pixels;
}

// Compares what the screen shows now with golden/<name>.png.
inline void ExpectScreen(const std::string& name) {
  const fs::path golden_dir = CE_COMMDLG_GOLDEN_DIR;
  fs::path scratch = ce::testing::MakeScratchFolder("commdlg_screen");
  fs::path written = scratch / (name + ".png");
  ASSERT_TRUE(SaveScreenshot(written).ok());
  fs::path golden = golden_dir / (name + ".png");
  fs::path failed = golden_dir / (name + "-FAILED.png");
  std::error_code ec;
  const char* update = std::getenv("CE_UPDATE_GOLDEN");
  if (update && std::strcmp(update, "1") == 0) {
    fs::copy_file(written, golden, fs::copy_options::overwrite_existing);
    fs::remove_all(scratch, ec);
    return;
  }
  ASSERT_TRUE(fs::exists(golden)) << golden << " is missing: run with CE_UPDATE_GOLDEN=1";
  auto want = PixelsOf(golden);
  auto got = PixelsOf(written);
  ASSERT_TRUE(want.ok() && got.ok());
  if (*want == *got) {
    fs::remove(failed, ec);
  } else {
    fs::copy_file(written, failed, fs::copy_options::overwrite_existing, ec);
    ADD_FAILURE() << name << " differs from its golden file; see " << failed;
  }
  fs::remove_all(scratch, ec);
}

}  // namespace ce::commdlg::testing
