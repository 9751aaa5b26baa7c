// CaptureWindowBand on the window system's screen: a view larger than its container, painted
// with blocks whose colour depends on where they are, is slid under the container and bands
// of it are copied; every pixel of a band must be the view's pixel at the band's place.
#include <climits>
#include <vector>

#include "ce/gdi.h"
#include "ce/user_display.h"
#include "kit/raster.h"
#include "kit/tests/raster_fixture.h"
#include "user/tests/user_fixture.h"

namespace kit {
namespace {

using testing::LiveGraphics;
using testing::PixelOf;
using testing::Record;

constexpr int kBlock = 8;
constexpr int kViewWidth = 200, kViewHeight = 400;
constexpr RECT kContainer{20, 40, 140, 140};  // on the screen, 120 x 100

// Colours the 16-bit screen holds exactly.
constexpr COLORREF kColours[8] = {RGB(0, 0, 0),     RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(0, 0, 255),
                                  RGB(255, 255, 0), RGB(255, 0, 255), RGB(0, 255, 255), RGB(255, 255, 255)};

COLORREF ViewColour(int x, int y) { return kColours[(x / kBlock + 3 * (y / kBlock)) % 8]; }

LRESULT CALLBACK ViewProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != WM_PAINT) return DefWindowProcW(hwnd, message, wparam, lparam);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  for (int y = 0; y < kViewHeight; y += kBlock) {
    for (int x = 0; x < kViewWidth; x += kBlock) {
      HBRUSH brush = CreateSolidBrush(ViewColour(x, y));
      RECT block{x, y, x + kBlock, y + kBlock};
      FillRect(dc, &block, brush);
      DeleteObject(brush);
    }
  }
  EndPaint(hwnd, &ps);
  return 0;
}

class CaptureWindowBandTest : public ce::user::testing::UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    ce::SetDisplayMode(ce::DisplayMode::Headless);
    WNDCLASSW wc{};
    wc.lpfnWndProc = ViewProc;
    wc.lpszClassName = u"RASTERVIEW";
    ASSERT_NE(RegisterClassW(&wc), 0);
    // The container draws nothing of its own over the view. (On the handheld a parent never
    // covers its children; our window system keeps that only while windows paint parents
    // first, and CaptureWindowBand lets the view paint before its container.)
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"RASTERCONTAINER";
    ASSERT_NE(RegisterClassW(&wc), 0);
    container_ = CreateWindowExW(0, u"RASTERCONTAINER", u"", WS_POPUP | WS_VISIBLE, kContainer.left, kContainer.top,
                                 kContainer.right - kContainer.left, kContainer.bottom - kContainer.top, nullptr,
                                 nullptr, nullptr, nullptr);
    ASSERT_NE(container_, nullptr);
    view_ = CreateWindowExW(0, u"RASTERVIEW", u"", WS_CHILD | WS_VISIBLE, 0, 0, kViewWidth, kViewHeight, container_,
                            nullptr, nullptr, nullptr);
    ASSERT_NE(view_, nullptr);
    UpdateWindow(container_);
  }
  void TearDown() override {
    for (HBITMAP band : bands_) DeleteObject(band);
    UserTest::TearDown();
  }

  // Every pixel of the band against the view's pixel it stands for.
  void ExpectBandShows(HBITMAP band, int x, int top, int width, int height) {
    BITMAP record = Record(band);
    ASSERT_EQ(record.bmWidth, width);
    ASSERT_EQ(record.bmHeight, height);
    for (int j = 0; j < height; ++j) {
      for (int i = 0; i < width; ++i) {
        ASSERT_EQ(PixelOf(band, i, j), ViewColour(x + i, top + j)) << "band pixel " << i << "," << j;
      }
    }
  }

  HWND container_ = nullptr;
  HWND view_ = nullptr;
  BandList bands_;
};

TEST_F(CaptureWindowBandTest, BandsOfTheViewAreAppendedInOrder) {
  HBITMAP earlier = CreateRasterDib(nullptr, 4, 4, 1, 1, Gray::Yes, nullptr);
  bands_.push_back(earlier);
  const int x = 13, page_top = 40, width = 100, height = 60;

  ASSERT_TRUE(CaptureWindowBand(view_, container_, x, 21, page_top, width, height, bands_));
  ASSERT_TRUE(CaptureWindowBand(view_, container_, x, 21 + height, page_top, width, height, bands_));
  ASSERT_EQ(bands_.size(), 3u);
  EXPECT_EQ(bands_[0], earlier);
  ExpectBandShows(bands_[1], x, 21 + page_top, width, height);
  ExpectBandShows(bands_[2], x, 21 + height + page_top, width, height);

  // Bands have the screen's depth and masks, so the copy converted nothing.
  DIBSECTION section{};
  ASSERT_EQ(GetObjectW(bands_[1], sizeof section, &section), static_cast<int>(sizeof section));
  EXPECT_EQ(section.dsBm.bmBitsPixel, 16);
  EXPECT_EQ(section.dsBmih.biCompression, static_cast<DWORD>(BI_BITFIELDS));
  EXPECT_EQ(section.dsBitfields[0], 0xF800u);

  // The view stays where the last band put it.
  RECT view;
  GetWindowRect(view_, &view);
  EXPECT_EQ(view.left, kContainer.left - x);
  EXPECT_EQ(view.top, kContainer.top - (21 + height + page_top));
  EXPECT_EQ(view.right - view.left, kViewWidth) << "moved, not resized";
}

TEST_F(CaptureWindowBandTest, FailuresLeaveTheListAsItWasAndNothingBehind) {
  HWND stale_view = CreateWindowExW(0, u"RASTERVIEW", u"", WS_CHILD, 0, 0, 10, 10, container_, nullptr, nullptr, nullptr);
  HWND stale_container = CreateWindowExW(0, u"RASTERCONTAINER", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  DestroyWindow(stale_view);
  DestroyWindow(stale_container);
  struct Case {
    const char* name;
    HWND view, container;
    int band_top, page_top, width, height;
  } cases[] = {
      {"stale view", stale_view, container_, 0, 0, 50, 50},
      {"stale container", view_, stale_container, 0, 0, 50, 50},
      {"band too wide for a bitmap", view_, container_, 0, 0, 40000, 50},
      {"band of no height", view_, container_, 0, 0, 50, 0},
      {"band top beyond any position", view_, container_, INT_MAX, 2, 50, 50},
  };
  HBITMAP earlier = CreateRasterDib(nullptr, 4, 4, 1, 1, Gray::Yes, nullptr);
  bands_.push_back(earlier);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const LiveGraphics before = LiveGraphics::Now();
    EXPECT_FALSE(CaptureWindowBand(c.view, c.container, 0, c.band_top, c.page_top, c.width, c.height, bands_));
    EXPECT_EQ(bands_, BandList{earlier});
    EXPECT_EQ(LiveGraphics::Now(), before);
  }
}

}  // namespace
}  // namespace kit
