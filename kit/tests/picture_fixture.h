// A device with picture files, a spy in place of the image decompressor (it records each
// record it gets and passes it on, or fails on purpose) and a count of the wait cursor.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ce/gdi.h"
#include "ce/imgdecmp.h"
#include "ce/modules.h"
#include "framework/wait_cursor.h"
#include "kernel/builtin_modules.h"
#include "kit/picture.h"
#include "testing/canvas.h"
#include "testing/picture_files.h"
#include "testing/test_device.h"

namespace kit::testing {

using Bytes = std::vector<BYTE>;

struct DecompressorSpy {
  enum class Mode { PassOn, StoreBitmapThenFail };
  Mode mode = Mode::PassOn;
  int calls = 0;
  DECOMPRESSIMAGEINFO seen{};
  BYTE first_byte = 0;
  HBITMAP stored_on_failure = nullptr;
  HRESULT (*real)(DECOMPRESSIMAGEINFO*) = nullptr;
};

class PictureTest : public ce::testing::DeviceTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  void WriteFile(const std::string& name, const Bytes& bytes);
  static std::u16string DevicePath(const std::string& name);

  DecompressorSpy spy_;
  int wait_cursor_shown_ = 0;
};

using ce::testing::SmallBmp;
// 1 x 1 GIF: red.
Bytes RedDotGif();
// 3 x 1 XBM: white, black, white.
Bytes SmallXbm();
// A noisy PNG of `side` x `side`, far larger than one read chunk; pixel (x, y) is NoiseAt.
// `scratch` is a file it may use on the way.
Bytes NoisyPng(const std::filesystem::path& scratch, int side);
COLORREF NoiseAt(int x, int y);

using ce::testing::PixelOf;
// Whether two colours are the same once stored at the screen's 5-6-5 depth.
bool SameOnScreen(COLORREF a, COLORREF b);
int DepthOf(HBITMAP bitmap);

}  // namespace kit::testing
