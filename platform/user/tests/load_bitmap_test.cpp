// LoadBitmapW: bitmap resources of the program become bitmaps at the screen's depth, found by
// number or by name; missing and damaged resources fail with the reason.
#include "ce/gdi.h"
#include "ce/modules.h"
#include "kernel/resource_registry.h"
#include "testing/canvas.h"
#include "user/tests/user_fixture.h"

namespace ce::user::testing {
namespace {

using ce::testing::PixelOf;

// A packed bitmap of 2 x 1 pixels at 24 bits: red, then green.
std::vector<BYTE> RedGreenBitmap() {
  std::vector<BYTE> bytes(40, 0);
  auto dword = [&](size_t at, DWORD value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<BYTE>(value >> (8 * i));
  };
  dword(0, 40);  // header size
  dword(4, 2);   // width
  dword(8, 1);   // height
  bytes[12] = 1;   // planes
  bytes[14] = 24;  // bits per pixel
  const BYTE pixels[] = {0, 0, 255, 0, 255, 0, 0, 0};  // blue, green, red per pixel; row padded
  for (BYTE b : pixels) bytes.push_back(b);
  return bytes;
}

class LoadBitmapTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    ResourceTable table;
    table.Add(ResourceId(2), ResourceId(130), RedGreenBitmap());
    table.Add(ResourceId(2), ResourceId::Named(u"LOGO"), RedGreenBitmap());
    std::vector<BYTE> damaged = RedGreenBitmap();
    damaged.resize(44);
    table.Add(ResourceId(2), ResourceId(131), damaged);
    RegisterProgramResources(std::move(table));
  }
};

TEST_F(LoadBitmapTest, ResourcesByNumberAndNameAtTheScreensDepth) {
  for (LPCWSTR name : {static_cast<LPCWSTR>(MAKEINTRESOURCEW(130)), static_cast<LPCWSTR>(u"logo")}) {
    HBITMAP bitmap = LoadBitmapW(nullptr, name);
    ASSERT_NE(bitmap, nullptr) << GetLastError();
    BITMAP info{};
    ASSERT_EQ(GetObjectW(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, 2);
    EXPECT_EQ(info.bmHeight, 1);
    EXPECT_EQ(info.bmBitsPixel, 16);
    EXPECT_EQ(PixelOf(bitmap, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(PixelOf(bitmap, 1, 0), RGB(0, 255, 0));
    DeleteObject(bitmap);
  }
}

TEST_F(LoadBitmapTest, MissingAndDamagedResourcesFail) {
  EXPECT_EQ(LoadBitmapW(nullptr, MAKEINTRESOURCEW(999)), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
  EXPECT_EQ(LoadBitmapW(nullptr, MAKEINTRESOURCEW(131)), nullptr);
  EXPECT_NE(GetLastError(), static_cast<DWORD>(ERROR_SUCCESS));
  EXPECT_EQ(LoadBitmapW(nullptr, nullptr), nullptr);
}

TEST_F(LoadBitmapTest, ProgramsFindItInTheCoreLibrary) {
  HMODULE core = GetModuleHandleW(u"coredll.dll");
  ASSERT_NE(core, nullptr);
  EXPECT_EQ(GetProcAddressW(core, u"LoadBitmapW"), reinterpret_cast<FARPROC>(&LoadBitmapW));
}

}  // namespace
}  // namespace ce::user::testing
