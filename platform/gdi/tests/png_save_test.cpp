// Pictures saved as PNG: the file appears whole or not at all, so that another process
// waiting for it never reads half a picture, and a failed save leaves nothing behind.
#include <gtest/gtest.h>

#include <filesystem>

#include "ce/gdi.h"
#include "gdi/png_files.h"
#include "testing/canvas.h"
#include "testing/test_device.h"

namespace ce::testing {
namespace {

namespace fs = std::filesystem;

TEST(PngSave, TheFileAppearsWholeAndAFailedSaveLeavesNothing) {
  Dib dib(3, -2, 24);
  const fs::path folder = MakeScratchFolder("png-save");
  const fs::path file = folder / "picture.png";
  ASSERT_TRUE(SaveBitmapPng(dib.bitmap, file).ok());
  ASSERT_TRUE(SaveBitmapPng(dib.bitmap, file).ok()) << "an existing picture is replaced";
  std::vector<fs::path> left;
  for (const auto& entry : fs::directory_iterator(folder)) left.push_back(entry.path().filename());
  EXPECT_EQ(left, std::vector<fs::path>{"picture.png"});
  auto loaded = LoadPngBitmap(file);
  ASSERT_TRUE(loaded.ok());
  BITMAP record{};
  GetObjectW(*loaded, sizeof record, &record);
  EXPECT_EQ(record.bmWidth, 3);
  DeleteObject(*loaded);

  // A folder in the file's place: the save fails and no part of it stays.
  fs::create_directory(folder / "taken.png");
  EXPECT_FALSE(SaveBitmapPng(dib.bitmap, folder / "taken.png").ok());
  size_t entries = 0;
  for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder)) ++entries;
  EXPECT_EQ(entries, 2u);
  fs::remove_all(folder);
}

}  // namespace
}  // namespace ce::testing
