// A gray wedge drawn in a window and printed as window capture prints it: bands copied off the
// screen at its own depth (kit::CaptureWindowBand), each one TransparentImage on a page of the
// ORB-60's DC, so that the driver's own dithering decides the dots. Read back from the
// virtual ORB-60's paper, every step must be as dark as it looks (or, with the driver set to
// its threshold, black below the middle gray and white from it on).
#include <filesystem>
#include <string>

#include "app/printlink/tests/printlink_fixture.h"
#include "app/raster/tests/gray_wedge.h"
#include "ce/gdi_platform.h"
#include "ce/registry.h"
#include "ce/user_display.h"
#include "gdi/png_files.h"
#include "kit/raster.h"

namespace vostrel::testing {
namespace {

constexpr COLORREF kNoTransparentColour = 0xFFFFFFFF;
// The wedge is wider than the screen: it is captured in two halves side by side.
constexpr int kBandWidth = kWedgeWidth / 2;

LRESULT CALLBACK WedgeViewProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != WM_PAINT) return DefWindowProcW(hwnd, message, wparam, lparam);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  for (int left = 0; left < kWedgeWidth; left += kWedgeStepWidth) {
    const BYTE level = BYTE(WedgeLevel(left));
    HBRUSH brush = CreateSolidBrush(RGB(level, level, level));
    RECT step{left, 0, left + kWedgeStepWidth, kWedgeHeight};
    FillRect(dc, &step, brush);
    DeleteObject(brush);
  }
  EndPaint(hwnd, &ps);
  return 0;
}

class WindowBandPrintTest : public PrintLinkTest {
 protected:
  void SetUp() override {
    PrintLinkTest::SetUp();
    ce::SetDisplayMode(ce::DisplayMode::Headless);
    WNDCLASSW wc{};
    wc.lpfnWndProc = WedgeViewProc;
    wc.lpszClassName = u"WEDGEVIEW";
    ASSERT_NE(RegisterClassW(&wc), 0);
    wc.lpfnWndProc = DefWindowProcW;  // draws nothing over the view
    wc.lpszClassName = u"WEDGECONTAINER";
    ASSERT_NE(RegisterClassW(&wc), 0);
    // Below the taskbar, as the print dialogs are: the capture reads the screen, and windows
    // above the container would show in it.
    container_ = CreateWindowExW(0, u"WEDGECONTAINER", u"", WS_POPUP | WS_VISIBLE, 0, 26, kBandWidth, kWedgeHeight,
                                 nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(container_, nullptr);
    view_ = CreateWindowExW(0, u"WEDGEVIEW", u"", WS_CHILD | WS_VISIBLE, 0, 0, kWedgeWidth, kWedgeHeight, container_,
                            nullptr, nullptr, nullptr);
    ASSERT_NE(view_, nullptr);
  }
  void TearDown() override {
    for (HBITMAP band : bands_) DeleteObject(band);
    DestroyWindow(container_);
    UnregisterClassW(u"WEDGEVIEW", nullptr);
    UnregisterClassW(u"WEDGECONTAINER", nullptr);
    PrintLinkTest::TearDown();
  }

  // Prints the captured bands side by side on one page and returns the job's paper.
  HBITMAP PrintBands() {
    HDC dc = CreateDCW(u"orb60.dll", u"ORB-60", u"VIRTUAL:", nullptr);
    EXPECT_NE(dc, nullptr);
    if (!dc) return nullptr;
    DOCINFOW info{sizeof info, u"wedge", nullptr, nullptr, 0};
    EXPECT_GT(StartDocW(dc, &info), 0);
    EXPECT_GT(StartPage(dc), 0);
    for (size_t i = 0; i < bands_.size(); ++i) {
      EXPECT_TRUE(TransparentImage(dc, LONG(i) * kBandWidth, 0, kBandWidth, kWedgeHeight, bands_[i], 0, 0,
                                   kBandWidth, kWedgeHeight, kNoTransparentColour));
    }
    EXPECT_GT(EndPage(dc), 0);
    EXPECT_GT(EndDoc(dc), 0);
    DeleteDC(dc);
    auto jobs = Jobs();
    EXPECT_EQ(jobs.size(), 1u);
    if (jobs.size() != 1) return nullptr;
    auto paper = ce::LoadPngBitmap(jobs[0].png);
    EXPECT_TRUE(paper.ok());
    return paper.ok() ? *paper : nullptr;
  }

  HWND container_ = nullptr;
  HWND view_ = nullptr;
  kit::BandList bands_;
};

TEST_F(WindowBandPrintTest, TheWedgePrintsAsDarkAsItLooks) {
  for (int x = 0; x < kWedgeWidth; x += kBandWidth) {
    ASSERT_TRUE(kit::CaptureWindowBand(view_, container_, x, 0, 0, kBandWidth, kWedgeHeight, bands_));
  }
  BITMAP band{};
  ASSERT_NE(GetObjectW(bands_[0], sizeof band, &band), 0);
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(band.bmBitsPixel, GetDeviceCaps(screen, BITSPIXEL)) << "the screen's depth";
  ReleaseDC(nullptr, screen);

  HBITMAP paper = PrintBands();
  ASSERT_NE(paper, nullptr);
  ExpectWedgePrinted(paper, 0);
  DeleteObject(paper);

  // The threshold the driver can be set to: each dot on its own, the darker half of the steps
  // black, the lighter half white.
  for (const auto& job : Jobs()) std::filesystem::remove(job.png), std::filesystem::remove(job.raw);
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"Drivers\\ORB-60", 0, nullptr, 0, 0, nullptr, &key, nullptr), 0);
  const std::u16string threshold = u"threshold";
  RegSetValueExW(key, u"Dither", 0, REG_SZ, reinterpret_cast<const BYTE*>(threshold.c_str()),
                 DWORD((threshold.size() + 1) * 2));
  RegCloseKey(key);
  paper = PrintBands();
  ASSERT_NE(paper, nullptr);
  const PrintedPaper printed(paper);
  for (int left = 0; left < kWedgeWidth; left += kWedgeStepWidth) {
    EXPECT_EQ(printed.DarkShare(left, 0, left + kWedgeStepWidth, kWedgeHeight), WedgeLevel(left) < 128 ? 1.0 : 0.0)
        << "level " << WedgeLevel(left);
  }
  DeleteObject(paper);
}

}  // namespace
}  // namespace vostrel::testing
