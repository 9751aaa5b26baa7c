// Icons from PNG resources, drawn with their transparency.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "ce/gdi.h"
#include "ce/gdi_icons.h"
#include "ce/gdi_platform.h"
#include "gdi/png_files.h"
#include "testing/canvas.h"

namespace ce::testing {
namespace {

// A 4 x 4 red PNG.
std::vector<uint8_t> RedHalfPng() {
  // The whole 4 x 4 picture is red; it is saved through a temporary file and read back as PNG
  // bytes.
  Dib dib(4, -4, 24);
  {
    MemoryDC dc(dib.bitmap);
    Fill(dc, RECT{0, 0, 4, 4}, RGB(255, 0, 0));
  }
  auto file = std::filesystem::temp_directory_path() / "ce-icon-test.png";
  EXPECT_TRUE(SaveBitmapPng(dib.bitmap, file).ok());
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(file);
  return png;
}

TEST(IconTest, LoadDrawDestroy) {
  std::vector<uint8_t> png = RedHalfPng();
  // The resolver hands out the PNG only for integer id 113 and refuses every other name; it
  // captures png by reference, so it is cleared before the test ends.
  SetIconResourceResolver([&](HINSTANCE, LPCWSTR name, std::vector<uint8_t>* out) {
    if (!IS_INTRESOURCE(name) || reinterpret_cast<uintptr_t>(name) != 113) return false;
    *out = png;
    return true;
  });
  HICON icon = static_cast<HICON>(LoadImageW(nullptr, MAKEINTRESOURCEW(113), IMAGE_ICON, 0, 0, 0));
  ASSERT_NE(icon, nullptr);
  // An id the resolver refuses yields null with ERROR_RESOURCE_NAME_NOT_FOUND.
  EXPECT_EQ(LoadIconW(nullptr, MAKEINTRESOURCEW(114)), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));

  // A 16-bit target with 5-6-5 masks, so drawing also goes through a bitfield format.
  Dib target(8, -8, 16, {}, {0xF800, 0x07E0, 0x001F});
  MemoryDC dc(target.bitmap);
  Fill(dc, RECT{0, 0, 8, 8}, RGB(255, 255, 255));
  ASSERT_TRUE(DrawIconEx(dc, 1, 1, icon, 0, 0, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 4, 4), RGB(255, 0, 0));
  // Drawn at (1, 1) at its own 4 x 4 size, the icon covers up to (4, 4); (5, 5) keeps the white
  // fill.
  EXPECT_EQ(GetPixel(dc, 5, 5), RGB(255, 255, 255));
  EXPECT_TRUE(DestroyIcon(icon));
  // A second destroy fails, and so does drawing the destroyed handle.
  EXPECT_FALSE(DestroyIcon(icon));
  EXPECT_FALSE(DrawIconEx(dc, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
  SetIconResourceResolver(nullptr);
}

}  // namespace
}  // namespace ce::testing
