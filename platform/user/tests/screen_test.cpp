// Pictures of the screen compared with golden files: windows in Z order with children,
// frames, the default white look with Tahoma 8 text. A mismatch writes <name>-FAILED.png
// beside the golden file; CE_UPDATE_GOLDEN=1 writes the golden files anew.
#include <cstdlib>
#include <cstring>

#include "ce/gdi.h"
#include "ce/gdi_platform.h"
#include "testing/test_device.h"
#include "user/tests/user_fixture.h"

namespace ce::user::testing {
namespace {

const fs::path kGoldenDir = CE_USER_GOLDEN_DIR;

struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
};

Result<Pixels> ReadPng(const fs::path& file) {
  HBITMAP bitmap = CE_TRY(LoadPngBitmap(file));
  DIBSECTION section{};
  Pixels pixels;
  if (GetObjectW(bitmap, sizeof section, &section) == sizeof section && section.dsBm.bmBits) {
    pixels.width = section.dsBm.bmWidth;
    pixels.height = std::abs(section.dsBm.bmHeight);
    for (int y = 0; y < pixels.height; ++y) {
      const auto* row = static_cast<const uint8_t*>(section.dsBm.bmBits) + static_cast<size_t>(y) * section.dsBm.bmWidthBytes;
      pixels.rgb.insert(pixels.rgb.end(), row, row + pixels.width * 3);
    }
  }
  DeleteObject(bitmap);
  return pixels;
}

// Compares a picture just written with its golden file.
void ExpectGolden(const fs::path& written, const std::string& name) {
  fs::path golden = kGoldenDir / (name + ".png");
  fs::path failed = kGoldenDir / (name + "-FAILED.png");
  const char* update = std::getenv("CE_UPDATE_GOLDEN");
  if (update && std::strcmp(update, "1") == 0) {
    fs::copy_file(written, golden, fs::copy_options::overwrite_existing);
    return;
  }
  ASSERT_TRUE(fs::exists(golden)) << golden << " is missing: run with CE_UPDATE_GOLDEN=1";
  auto want = ReadPng(golden);
  auto got = ReadPng(written);
  ASSERT_TRUE(want && got);
  bool same = want->width == got->width && want->height == got->height && want->rgb == got->rgb;
  std::error_code ec;
  if (same) {
    fs::remove(failed, ec);
    return;
  }
  fs::copy_file(written, failed, fs::copy_options::overwrite_existing, ec);
  ADD_FAILURE() << name << " differs from its golden file; see " << failed;
}

struct TextWindow {
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_PAINT) {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT client;
      GetClientRect(hwnd, &client);
      DrawTextW(dc, u"Screen capture", -1, &client, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
      EndPaint(hwnd, &ps);
      return 0;
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
  }
};

class ScreenTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    SetDisplayMode(DisplayMode::Headless);
    struct ClassSpec {
      const char16_t* name;
      COLORREF color;
    };
    for (const ClassSpec& spec : {ClassSpec{u"Red", RGB(200, 40, 40)}, ClassSpec{u"Blue", RGB(40, 40, 200)},
                                  ClassSpec{u"Green", RGB(40, 160, 40)}, ClassSpec{u"Gray", RGB(160, 160, 160)}}) {
      HBRUSH brush = CreateSolidBrush(spec.color);
      brushes_.push_back(brush);
      WNDCLASSW wc{};
      wc.lpfnWndProc = DefWindowProcW;
      wc.hbrBackground = brush;
      wc.lpszClassName = spec.name;
      ASSERT_NE(RegisterClassW(&wc), 0);
    }
    WNDCLASSW wc{};
    wc.lpfnWndProc = TextWindow::Proc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = u"Text";
    ASSERT_NE(RegisterClassW(&wc), 0);
    scratch_ = ce::testing::MakeScratchFolder("screen");
    // Whatever earlier tests left on the screen is painted over by the desktop.
    InvalidateRect(nullptr, nullptr, TRUE);
  }
  void TearDown() override {
    UserTest::TearDown();
    for (HBRUSH brush : brushes_) DeleteObject(brush);
  }
  static HWND Make(const char16_t* cls, DWORD style, DWORD ex_style, RECT r, HWND parent = nullptr) {
    HWND hwnd = CreateWindowExW(ex_style, cls, u"", style | WS_VISIBLE, r.left, r.top, r.right - r.left,
                                r.bottom - r.top, parent, nullptr, nullptr, nullptr);
    EXPECT_NE(hwnd, nullptr);
    return hwnd;
  }

  std::vector<HBRUSH> brushes_;
  fs::path scratch_;
};

TEST_F(ScreenTest, WindowsInZOrderWithChildrenAndFrames) {
  HWND back = Make(u"Red", WS_POPUP | WS_BORDER, 0, {10, 20, 150, 180});
  Make(u"Green", WS_CHILD, WS_EX_CLIENTEDGE, {10, 10, 70, 60}, back);
  // Below the green child (made later), and cut off by its parent's right edge.
  Make(u"Gray", WS_CHILD | WS_VSCROLL, 0, {50, 40, 200, 100}, back);
  HWND front = Make(u"Blue", WS_POPUP, 0, {90, 120, 230, 260});
  HWND inner = Make(u"Text", WS_CHILD | WS_BORDER, 0, {10, 10, 130, 50}, front);
  ASSERT_NE(inner, nullptr);
  // The back window comes up: its children paint over the front window, the front window's
  // child is covered where they overlap.
  SetWindowPos(back, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetWindowPos(front, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  MoveWindow(back, 20, 30, 140, 160, TRUE);

  fs::path shot = scratch_ / "z_order.png";
  ASSERT_TRUE(SaveScreenshot(shot));
  ExpectGolden(shot, "z_order");

  fs::path window_shot = scratch_ / "front_window.png";
  ASSERT_TRUE(SaveWindowScreenshot(front, window_shot));
  auto pixels = ReadPng(window_shot);
  ASSERT_TRUE(pixels);
  EXPECT_EQ(pixels->width, 140);
  EXPECT_EQ(pixels->height, 140);
  ExpectGolden(window_shot, "front_window");
}

TEST_F(ScreenTest, DialogLookIsWhiteWithBlackTahomaText) {
  HWND hwnd = Make(u"Text", WS_POPUP, 0, {0, 26, 240, 294});
  ASSERT_NE(hwnd, nullptr);
  fs::path shot = scratch_ / "white_text.png";
  ASSERT_TRUE(SaveScreenshot(shot));
  ExpectGolden(shot, "white_text");
}

TEST_F(ScreenTest, HidingAWindowShowsWhatWasBelow) {
  HWND back = Make(u"Red", WS_POPUP, 0, {0, 0, 120, 120});
  HWND front = Make(u"Blue", WS_POPUP, 0, {60, 60, 180, 180});
  ASSERT_TRUE(SaveScreenshot(scratch_ / "before.png"));
  ShowWindow(front, SW_HIDE);
  PaintWaitingWindows();
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetPixel(screen, 100, 100), GetPixel(screen, 10, 10)) << "the back window again";
  EXPECT_EQ(GetPixel(screen, 150, 150), RGB(255, 255, 255)) << "the desktop again";
  ReleaseDC(nullptr, screen);
  DestroyWindow(back);
  PaintWaitingWindows();
  screen = GetDC(nullptr);
  EXPECT_EQ(GetPixel(screen, 10, 10), RGB(255, 255, 255));
  ReleaseDC(nullptr, screen);
}

TEST_F(ScreenTest, ScreenshotOfAStaleWindowFails) {
  HWND hwnd = Make(u"Red", WS_POPUP, 0, {0, 0, 10, 10});
  DestroyWindow(hwnd);
  EXPECT_FALSE(SaveWindowScreenshot(hwnd, scratch_ / "none.png"));
}

}  // namespace
}  // namespace ce::user::testing
