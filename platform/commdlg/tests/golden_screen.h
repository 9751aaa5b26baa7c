// Pictures of the screen compared exactly with golden files in tests/golden (testing/golden.h):
// a mismatch writes <name>-FAILED.png beside the golden file; CE_UPDATE_GOLDEN=1 writes them anew.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ce/user.h"
#include "testing/golden.h"
#include "testing/test_device.h"
#include "user/screenshot.h"

namespace ce::commdlg::testing {

// Compares what the screen shows now with golden/<name>.png.
inline void ExpectScreen(const std::string& name) {
  fs::path scratch = ce::testing::MakeScratchFolder("commdlg_screen");
  fs::path written = scratch / (name + ".png");
  ASSERT_TRUE(SaveScreenshot(written).ok());
  ce::testing::ExpectMatchesGolden(written, CE_GOLDEN_DIR, name);
  std::error_code ec;
  fs::remove_all(scratch, ec);
}

}  // namespace ce::commdlg::testing
