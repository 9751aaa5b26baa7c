// The bitmap view: its scroll ranges, page steps and thumb positions, when it repaints, and
// what it paints (centred bitmaps, scrolled bitmaps, the cross without one), the pictures
// compared with golden files. A mismatch writes <name>-FAILED.png beside the golden file;
// CE_UPDATE_GOLDEN=1 writes them anew.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ce/gdi.h"
#include "ce/gdi_platform.h"
#include "ce/modules.h"
#include "gdi/png_files.h"
#include "kit/bitmap_view.h"
#include "testing/canvas.h"
#include "user/tests/user_fixture.h"

namespace kit {
namespace {

using ce::testing::PixelOf;

using ce::user::testing::kLparam;
using ce::user::testing::kOptional;
using ce::user::testing::kPosted;
using ce::user::testing::kSent;
using ce::user::testing::kWparam;
using ce::user::testing::MessageLog;
using ce::user::testing::PumpWaiting;
namespace fs = std::filesystem;

// The path comes from the CE_GOLDEN_DIR macro; ExpectGolden reads and writes the PNG files there.
const fs::path kGoldenDir = CE_GOLDEN_DIR;

// A 24-bit top-down bitmap whose every pixel tells where it is: red = column * 8,
// green = row * 8, blue 0x80, so a wrong source position shows in the picture.
HBITMAP PatternBitmap(int width, int height, int height_sign = -1) {
  // A default height_sign of -1 gives a negative biHeight, i.e. top-down; +1 makes a bottom-up
  // bitmap with the same picture.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height_sign * height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap) return nullptr;
  // 24-bit rows are padded to four bytes: width 15 gives 45 bytes, stored as 48.
  const int stride = (width * 3 + 3) & ~3;
  for (int y = 0; y < height; ++y) {
    // In bottom-up memory, picture row y is stored at memory row height - 1 - y, so
    // PatternColour(x, y) holds either way.
    int row = height_sign < 0 ? y : height - 1 - y;
    auto* line = static_cast<BYTE*>(bits) + static_cast<size_t>(row) * stride;
    for (int x = 0; x < width; ++x) {
      // Bytes go in blue, green, red order. The BYTE casts wrap at 32, so column or row 32 repeats
      // the colour of 0.
      line[x * 3 + 0] = 0x80;
      line[x * 3 + 1] = static_cast<BYTE>(y * 8);
      line[x * 3 + 2] = static_cast<BYTE>(x * 8);
    }
  }
  return bitmap;
}

// WM_HSCROLL and WM_VSCROLL carry the code in the low word and the position in the high word. The
// "thumb negative" case passes 0xFFFF, the high word's pattern for -1.
WPARAM ScrollCode(int code, int position) { return static_cast<WPARAM>(static_cast<DWORD>(MAKELONG(code, position))); }

// The COLORREF PixelOf should read where pattern pixel (x, y) is drawn; it only matches for x and
// y below 32.
COLORREF PatternColour(int x, int y) { return RGB(x * 8, y * 8, 0x80); }

class BitmapViewTest : public ce::user::testing::UserTest {
 protected:
  // Each test runs headless, with the view class registered and a 240 x 268 popup as the parent of
  // every view.
  void SetUp() override {
    UserTest::SetUp();
    ce::SetDisplayMode(ce::DisplayMode::Headless);
    ASSERT_NE(RegisterBitmapView(GetModuleHandleW(nullptr)), 0);
    RegisterPlainClass(u"Holder");
    holder_ = CreateWindowExW(0, u"Holder", u"", WS_POPUP | WS_VISIBLE, 0, 26, 240, 268, nullptr, nullptr,
                              nullptr, nullptr);
    ASSERT_NE(holder_, nullptr);
  }
  void TearDown() override {
    // Deletes every bitmap passed through Keep, since the view hands bitmaps back without deleting
    // them.
    for (HBITMAP bitmap : bitmaps_) DeleteObject(bitmap);
    UserTest::TearDown();
  }

  HWND MakeView(int width, int height, DWORD style = 0) {
    // Asks for both scroll styles; the view removes them on creation, as
    // CreationStartsWithoutBitmapOrScrollBars checks.
    HWND view = CreateWindowExW(0, kBitmapViewClass, u"Bitmap", WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | style,
                                10, 10, width, height, holder_, nullptr, nullptr, nullptr);
    EXPECT_NE(view, nullptr);
    return view;
  }
  HBITMAP Keep(HBITMAP bitmap) {
    bitmaps_.push_back(bitmap);
    return bitmap;
  }
  static HBITMAP SetImage(HWND view, HBITMAP bitmap) {
    // STM_SETIMAGE returns the previous bitmap, or null when there was none.
    return reinterpret_cast<HBITMAP>(SendMessageW(view, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
  }
  static SCROLLINFO Bar(HWND view, int bar) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    // A view without scroll information reads as all zeros, so nMax is 0.
    if (!GetScrollInfo(view, bar, &info)) info = SCROLLINFO{};
    return info;
  }

  HWND holder_ = nullptr;
  std::vector<HBITMAP> bitmaps_;
};

TEST_F(BitmapViewTest, ClassIsRegisteredAsBothProgramsNeedIt) {
  WNDCLASSW wc{};
  ASSERT_TRUE(GetClassInfoW(GetModuleHandleW(nullptr), kBitmapViewClass, &wc));
  // The background brush value is compared as a raw number.
  EXPECT_EQ(wc.style, UINT{CS_PARENTDC});
  EXPECT_EQ(wc.cbClsExtra, 0);
  EXPECT_EQ(wc.cbWndExtra, 0);
  EXPECT_EQ(wc.hIcon, nullptr);
  EXPECT_EQ(wc.hCursor, nullptr);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(wc.hbrBackground), uintptr_t{0x40000006});
  // After unregistering, GetClassInfoW must fail.
  EXPECT_TRUE(UnregisterBitmapView(GetModuleHandleW(nullptr)));
  EXPECT_FALSE(GetClassInfoW(GetModuleHandleW(nullptr), kBitmapViewClass, &wc));
}

TEST_F(BitmapViewTest, CreationStartsWithoutBitmapOrScrollBars) {
  HWND view = MakeView(100, 80);
  EXPECT_EQ(SendMessageW(view, STM_GETIMAGE, IMAGE_BITMAP, 0), 0);
  EXPECT_EQ(GetWindowLongW(view, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL), 0);
  EXPECT_EQ(Bar(view, SB_HORZ).nMax, 0);
  EXPECT_EQ(Bar(view, SB_VERT).nMax, 0);
}

// Each range is how far the bitmap overhangs the client area left by the bars. A bar in one
// direction can bring on the other: 110 x 90 gives 10 + bar_width and 10 + bar_height. A bitmap
// exactly the view's size still shows both bars, each range being the other bar's thickness.
TEST_F(BitmapViewTest, ScrollRangesAreWhatDoesNotFit) {
  const int bar_width = GetSystemMetrics(SM_CXVSCROLL);
  const int bar_height = GetSystemMetrics(SM_CYHSCROLL);
  struct Case {
    const char* name;
    int width, height;  // of the bitmap, in a 100 x 80 view
    int horizontal_max, vertical_max;
  } const cases[] = {
      {"smaller both ways", 40, 30, 0, 0},
      {"ten dots wider, lower", 110, 30, 10, 0},
      {"ten dots wider and higher", 110, 90, 10 + bar_width, 10 + bar_height},
      {"exactly the view", 100, 80, bar_width, bar_height},
      {"higher only", 50, 200, 0, 120},
      {"a wide strip", 400, 20, 300, 0},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh view so that no position carries over.
    HWND view = MakeView(100, 80);
    HBITMAP bitmap = Keep(PatternBitmap(c.width, c.height));
    EXPECT_EQ(SetImage(view, bitmap), nullptr) << c.name;
    SCROLLINFO horizontal = Bar(view, SB_HORZ), vertical = Bar(view, SB_VERT);
    EXPECT_EQ(horizontal.nMin, 0) << c.name;
    EXPECT_EQ(horizontal.nMax, c.horizontal_max) << c.name;
    EXPECT_EQ(horizontal.nPage, 1u) << c.name;
    EXPECT_EQ(horizontal.nPos, 0) << c.name;
    EXPECT_EQ(vertical.nMax, c.vertical_max) << c.name;
    EXPECT_EQ(vertical.nPos, 0) << c.name;
    DestroyWindow(view);
  }
}

TEST_F(BitmapViewTest, BottomUpBitmapTakesItsHeightAsAbsoluteValue) {
  HWND view = MakeView(100, 80);
  SetImage(view, Keep(PatternBitmap(50, 200, +1)));
  // A bottom-up 50 x 200 bitmap gets the same range, 200 - 80, as a top-down one.
  EXPECT_EQ(Bar(view, SB_VERT).nMax, 120);
}

TEST_F(BitmapViewTest, CentreImageStartsInTheMiddleOnceThenKeepsThePosition) {
  HWND view = MakeView(100, 80, SS_CENTERIMAGE);
  // SS_CENTERIMAGE starts the first bitmap halfway: a range of 51 gives 51 / 2 = 25. Later bitmaps
  // keep the position, clamped to their range.
  SetImage(view, Keep(PatternBitmap(151, 30)));  // range 0..51
  EXPECT_EQ(Bar(view, SB_HORZ).nPos, 25) << "half the range, rounded towards zero";
  SetImage(view, Keep(PatternBitmap(300, 30)));  // range 0..200
  EXPECT_EQ(Bar(view, SB_HORZ).nPos, 25) << "a later bitmap keeps the position";
  SetImage(view, Keep(PatternBitmap(110, 30)));  // range 0..10
  EXPECT_EQ(Bar(view, SB_HORZ).nPos, 10) << "brought into the new range";

  HWND plain = MakeView(100, 80);
  SetImage(plain, Keep(PatternBitmap(151, 30)));
  EXPECT_EQ(Bar(plain, SB_HORZ).nPos, 0) << "without SS_CENTERIMAGE the view starts at the left";
}

TEST_F(BitmapViewTest, SettingNoBitmapGivesBackThePreviousOneUndeleted) {
  HWND view = MakeView(100, 80);
  HBITMAP first = Keep(PatternBitmap(300, 200));
  HBITMAP second = Keep(PatternBitmap(20, 20));
  EXPECT_EQ(SetImage(view, first), nullptr);
  // Each STM_SETIMAGE hands back the bitmap it replaces.
  EXPECT_EQ(SetImage(view, second), first);
  EXPECT_EQ(reinterpret_cast<HBITMAP>(SendMessageW(view, STM_GETIMAGE, 0, 0)), second);
  EXPECT_EQ(SetImage(view, nullptr), second);
  EXPECT_EQ(SendMessageW(view, STM_GETIMAGE, 0, 0), 0);
  DestroyWindow(view);
  BITMAP info{};
  // After the view is destroyed, both bitmaps still answer GetObjectW in full, so the view deleted
  // neither.
  EXPECT_EQ(GetObjectW(first, sizeof info, &info), static_cast<int>(sizeof info)) << "the caller still owns it";
  EXPECT_EQ(GetObjectW(second, sizeof info, &info), static_cast<int>(sizeof info));
}

TEST_F(BitmapViewTest, SettingNoBitmapKeepsTheScrollRangesAndPositions) {
  HWND view = MakeView(100, 80);
  SetImage(view, Keep(PatternBitmap(300, 200)));
  // 300 x 200 in 100 x 80 leaves ranges well beyond 70 and 40.
  SendMessageW(view, WM_HSCROLL, ScrollCode(SB_THUMBPOSITION, 70), 0);
  SendMessageW(view, WM_VSCROLL, ScrollCode(SB_THUMBPOSITION, 40), 0);
  const SCROLLINFO horizontal = Bar(view, SB_HORZ), vertical = Bar(view, SB_VERT);
  ASSERT_EQ(horizontal.nPos, 70);
  ASSERT_EQ(vertical.nPos, 40);

  // A null bitmap hides the bars but keeps their ranges and positions. The next bitmap of the same
  // size then resumes at 70 and 40.
  SetImage(view, nullptr);
  EXPECT_EQ(GetWindowLongW(view, GWL_STYLE) & (WS_HSCROLL | WS_VSCROLL), 0) << "the bars are hidden";
  for (auto [bar, before] : {std::pair{SB_HORZ, horizontal}, std::pair{SB_VERT, vertical}}) {
    SCROLLINFO after = Bar(view, bar);
    EXPECT_EQ(after.nMin, before.nMin) << bar;
    EXPECT_EQ(after.nMax, before.nMax) << bar;
    EXPECT_EQ(after.nPage, before.nPage) << bar;
    EXPECT_EQ(after.nPos, before.nPos) << bar;
  }

  SetImage(view, Keep(PatternBitmap(300, 200)));
  EXPECT_EQ(Bar(view, SB_HORZ).nPos, 70) << "the next bitmap starts where the last one was";
  EXPECT_EQ(Bar(view, SB_VERT).nPos, 40);
}

// A page is a tenth of the range, rounded down and at least one: range 50 pages by 5, 99 by 9, and
// 7 by 1. Lines move by one. Every result is clamped to the range. Thumb positions outside
// 0..range leave the position alone, as do SB_ENDSCROLL and unknown codes.
TEST_F(BitmapViewTest, ScrollCodesMoveByLineTenthOfTheRangeOrThumb) {
  struct Case {
    const char* name;
    int range;  // horizontal maximum: bitmap width 100 + range, lower than the view
    int start;
    WPARAM wparam;
    int expected;
  } const cases[] = {
      {"line up", 50, 20, SB_LINEUP, 19},
      {"line up at the minimum", 50, 0, SB_LINEUP, 0},
      {"line down", 50, 20, SB_LINEDOWN, 21},
      {"line down at the maximum", 50, 50, SB_LINEDOWN, 50},
      {"page up: a tenth of the range", 50, 20, SB_PAGEUP, 15},
      {"page up stops at the minimum", 50, 3, SB_PAGEUP, 0},
      {"page down: a tenth of the range", 50, 20, SB_PAGEDOWN, 25},
      {"page down stops at the maximum", 50, 48, SB_PAGEDOWN, 50},
      {"page down, range 99: nine dots", 99, 10, SB_PAGEDOWN, 19},
      {"page up below ten: one dot", 7, 4, SB_PAGEUP, 3},
      {"page up below ten at the minimum", 7, 0, SB_PAGEUP, 0},
      {"page down below ten: one dot", 7, 4, SB_PAGEDOWN, 5},
      {"page down below ten at the maximum", 7, 7, SB_PAGEDOWN, 7},
      {"thumb position", 50, 20, ScrollCode(SB_THUMBPOSITION, 33), 33},
      {"thumb track", 50, 20, ScrollCode(SB_THUMBTRACK, 2), 2},
      {"thumb beyond the range", 50, 20, ScrollCode(SB_THUMBTRACK, 51), 20},
      {"thumb negative", 50, 20, ScrollCode(SB_THUMBPOSITION, 0xFFFF), 20},
      {"top", 50, 20, SB_TOP, 0},
      {"bottom", 50, 20, SB_BOTTOM, 50},
      {"end scroll", 50, 20, SB_ENDSCROLL, 20},
      {"unknown code", 50, 20, 9, 20},
  };
  for (const Case& c : cases) {
    HWND view = MakeView(100, 80);
    // The bitmap is only 30 high, so no vertical bar appears and the horizontal range is exactly
    // c.range, as the ASSERT checks.
    SetImage(view, Keep(PatternBitmap(100 + c.range, 30)));
    ASSERT_EQ(Bar(view, SB_HORZ).nMax, c.range) << c.name;
    // Sets the start position directly, without the view's own handling or a redraw.
    SetScrollPos(view, SB_HORZ, c.start, FALSE);
    SendMessageW(view, WM_HSCROLL, c.wparam, 0);
    EXPECT_EQ(Bar(view, SB_HORZ).nPos, c.expected) << c.name;
    DestroyWindow(view);
  }
}

TEST_F(BitmapViewTest, VerticalBarScrollsLikeTheHorizontalOne) {
  HWND view = MakeView(100, 80);
  // 40 wide fits, so no horizontal bar appears and the vertical range is 180 - 80. A page down of
  // 10 plus a line of 1 gives 11.
  SetImage(view, Keep(PatternBitmap(40, 180)));  // vertical range 0..100
  SendMessageW(view, WM_VSCROLL, SB_PAGEDOWN, 0);
  SendMessageW(view, WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(Bar(view, SB_VERT).nPos, 11);
  EXPECT_EQ(Bar(view, SB_HORZ).nPos, 0);
}

TEST_F(BitmapViewTest, SettingABitmapRepaintsAtOnceScrollingOnTheNextPaint) {
  HWND view = MakeView(100, 80);
  // Drains the paints left from creation so the log starts clean; the ignored messages are
  // position, size and text traffic.
  PumpWaiting();
  MessageLog& log = MessageLog::Current();
  log.Watch(view);
  log.Ignore(WM_NCCALCSIZE);
  log.Ignore(WM_WINDOWPOSCHANGING);
  log.Ignore(WM_WINDOWPOSCHANGED);
  log.Ignore(WM_SIZE);
  log.Ignore(WM_MOVE);
  log.Ignore(WM_GETTEXT);
  log.Ignore(WM_GETTEXTLENGTH);
  HBITMAP bitmap = Keep(PatternBitmap(300, 200));
  SetImage(view, bitmap);
  // STM_SETIMAGE paints synchronously: WM_PAINT is sent inside the call, and WM_ERASEBKGND comes
  // within that paint.
  log.Expect("a new bitmap: erased and painted before the call returns", {
      {STM_SETIMAGE, kSent | kWparam | kLparam, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)},
      {WM_PAINT, kSent},
      {WM_ERASEBKGND, kSent},
  });
  SendMessageW(view, WM_HSCROLL, SB_ENDSCROLL, 0);
  PumpWaiting();
  log.Expect("end of scrolling: nothing to paint", {
      {WM_HSCROLL, kSent | kWparam, SB_ENDSCROLL},
  });
  SendMessageW(view, WM_HSCROLL, SB_PAGEDOWN, 0);
  PumpWaiting();
  // A scroll step only invalidates: the paint arrives posted, with no erase.
  log.Expect("a page down: painted later, without erasing", {
      {WM_HSCROLL, kSent | kWparam, SB_PAGEDOWN},
      {WM_PAINT, kPosted},
  });
}

// Paints the view into a memory bitmap of its size, handing the DC in through wParam; with
// `update` the DC is clipped to it, as for a repaint of part of the view.
HBITMAP PaintInto(HWND view, COLORREF background, const RECT* update = nullptr) {
  // The target is a top-down 24-bit DIB of the client size, filled with `background` so unpainted
  // pixels show. The view paints into the DC handed in through wParam. The old object is selected
  // back before the DC is deleted, and the caller owns the returned bitmap.
  RECT client{};
  GetClientRect(view, &client);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = client.right;
  info.bmiHeader.biHeight = -client.bottom;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HBITMAP target = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, target);
  HBRUSH brush = CreateSolidBrush(background);
  FillRect(dc, &client, brush);
  DeleteObject(brush);
  if (update) IntersectClipRect(dc, update->left, update->top, update->right, update->bottom);
  SendMessageW(view, WM_PAINT, reinterpret_cast<WPARAM>(dc), 0);
  SelectObject(dc, old);
  DeleteDC(dc);
  return target;
}

std::vector<uint8_t> PixelsOf(HBITMAP bitmap) {
  DIBSECTION section{};
  std::vector<uint8_t> pixels;
  // Non-DIB bitmaps and bitmaps without bits give an empty vector.
  if (GetObjectW(bitmap, sizeof section, &section) != sizeof section || !section.dsBm.bmBits) return pixels;
  for (int y = 0; y < std::abs(section.dsBm.bmHeight); ++y) {
    const auto* row = static_cast<const uint8_t*>(section.dsBm.bmBits) +
                      static_cast<size_t>(y) * static_cast<size_t>(section.dsBm.bmWidthBytes);
    // Copies only width * 3 bytes per row, so row padding never takes part in a comparison. This
    // assumes 24 bits.
    pixels.insert(pixels.end(), row, row + section.dsBm.bmWidth * 3);
  }
  return pixels;
}

void ExpectGolden(HBITMAP picture, const std::string& name) {
  fs::path golden = kGoldenDir / (name + ".png");
  fs::path failed = kGoldenDir / (name + "-FAILED.png");
  const char* update = std::getenv("CE_UPDATE_GOLDEN");
  // With CE_UPDATE_GOLDEN=1 the picture becomes the golden file and nothing is compared.
  if (update && std::strcmp(update, "1") == 0) {
    ASSERT_TRUE(ce::SaveBitmapPng(picture, golden).ok());
    return;
  }
  ASSERT_TRUE(fs::exists(golden)) << golden << " is missing: run with CE_UPDATE_GOLDEN=1";
  auto want = ce::LoadPngBitmap(golden);
  ASSERT_TRUE(want.ok());
  bool same = PixelsOf(*want) == PixelsOf(picture);
  DeleteObject(*want);
  std::error_code ec;
  if (same) {
    // A match removes any FAILED picture left from an earlier run. The error_code overload keeps a
    // missing file from being an error.
    fs::remove(failed, ec);
    return;
  }
  ASSERT_TRUE(ce::SaveBitmapPng(picture, failed).ok());
  ADD_FAILURE() << name << " differs from its golden file; see " << failed;
}

TEST_F(BitmapViewTest, SmallerBitmapIsCentredWithTheOddDotRightAndBelow) {
  HWND view = MakeView(40, 30);
  // View 40 x 30 and bitmap 15 x 12: the odd horizontal margin of 25 splits 12 left and 13 right,
  // and the vertical 18 splits 9 and 9. The last pattern pixel is therefore at (12 + 14, 9 + 11).
  SetImage(view, Keep(PatternBitmap(15, 12)));  // margins 25 (12 + 13) and 18 (9 + 9)
  HBITMAP picture = Keep(PaintInto(view, RGB(0, 0xFF, 0)));
  EXPECT_EQ(PixelOf(picture, 11, 9), RGB(0, 0xFF, 0)) << "left margin of 12";
  EXPECT_EQ(PixelOf(picture, 12, 9), PatternColour(0, 0));
  EXPECT_EQ(PixelOf(picture, 26, 20), PatternColour(14, 11));
  EXPECT_EQ(PixelOf(picture, 27, 20), RGB(0, 0xFF, 0)) << "right margin of 13";
  EXPECT_EQ(PixelOf(picture, 12, 21), RGB(0, 0xFF, 0)) << "bottom margin of 9";

  HWND odd_both = MakeView(40, 31);
  SetImage(odd_both, Keep(PatternBitmap(15, 12)));  // vertical margin 19: 9 above, 10 below
  HBITMAP odd_picture = Keep(PaintInto(odd_both, RGB(0, 0xFF, 0)));
  EXPECT_EQ(PixelOf(odd_picture, 12, 8), RGB(0, 0xFF, 0));
  EXPECT_EQ(PixelOf(odd_picture, 12, 9), PatternColour(0, 0));
  EXPECT_EQ(PixelOf(odd_picture, 12, 20), PatternColour(0, 11));
  EXPECT_EQ(PixelOf(odd_picture, 12, 21), RGB(0, 0xFF, 0));
  ExpectGolden(picture, "centred_odd_margins");
}

TEST_F(BitmapViewTest, ScrolledBitmapShowsFromThePositions) {
  HWND view = MakeView(40, 30);
  // 31 is taller than the 30-dot view, which brings the vertical bar; SB_BOTTOM then sends the
  // horizontal position to its maximum.
  SetImage(view, Keep(PatternBitmap(31, 31)));  // taller and wider than the client left by the bars
  SendMessageW(view, WM_HSCROLL, SB_BOTTOM, 0);
  SendMessageW(view, WM_VSCROLL, ScrollCode(SB_THUMBPOSITION, 2), 0);
  int x = Bar(view, SB_HORZ).nPos, y = Bar(view, SB_VERT).nPos;
  HBITMAP picture = Keep(PaintInto(view, RGB(0, 0xFF, 0)));
  RECT client{};
  GetClientRect(view, &client);
  // The corner pixel equals the pattern at the positions only when the client is no wider than the
  // bitmap, i.e. when it scrolls horizontally.
  if (client.right <= 31) {
    EXPECT_EQ(PixelOf(picture, 0, 0), PatternColour(x, y));
  }
  ExpectGolden(picture, "scrolled");
}

// A repaint of part of the view draws there exactly what a whole repaint draws, and nothing
// elsewhere, wherever the part lies against a scrolled or a centred bitmap.
TEST_F(BitmapViewTest, PartialRepaintDrawsWhatTheWholeRepaintDrawsThere) {
  const COLORREF kBackground = RGB(0, 0xFF, 0);
  // The background in DIB byte order, for comparing raw bytes.
  const uint8_t kBackgroundPixel[3] = {0x00, 0xFF, 0x00};  // blue, green, red
  struct Case {
    const char* name;
    int width, height;  // of the bitmap, in a 40 x 30 view
    int scroll_x, scroll_y;
    RECT update;
  } const cases[] = {
      {"scrolled, inside", 120, 90, 17, 9, {5, 7, 25, 20}},
      {"scrolled, lower half", 120, 90, 17, 9, {0, 10, 40, 30}},
      {"scrolled, a column", 120, 90, 30, 0, {13, 0, 20, 30}},
      {"centred, across the margins", 15, 12, 0, 0, {8, 5, 20, 15}},
      {"centred, inside", 15, 12, 0, 0, {15, 12, 22, 18}},
      {"centred, in the margin only", 15, 12, 0, 0, {0, 0, 10, 8}},
      {"centred across, scrolled down", 15, 90, 0, 20, {14, 6, 24, 16}},
      {"scrolled across, centred down", 120, 12, 25, 0, {6, 11, 30, 19}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND view = MakeView(40, 30);
    SetImage(view, Keep(PatternBitmap(c.width, c.height)));
    SendMessageW(view, WM_HSCROLL, ScrollCode(SB_THUMBPOSITION, c.scroll_x), 0);
    SendMessageW(view, WM_VSCROLL, ScrollCode(SB_THUMBPOSITION, c.scroll_y), 0);
    ASSERT_EQ(Bar(view, SB_HORZ).nPos, c.scroll_x);
    ASSERT_EQ(Bar(view, SB_VERT).nPos, c.scroll_y);
    HBITMAP whole = Keep(PaintInto(view, kBackground));
    HBITMAP part = Keep(PaintInto(view, kBackground, &c.update));
    const std::vector<uint8_t> whole_pixels = PixelsOf(whole), part_pixels = PixelsOf(part);
    RECT client{};
    GetClientRect(view, &client);
    // Ensures PixelsOf returned full rows, so (y * width + x) * 3 indexes both pictures alike.
    ASSERT_EQ(part_pixels.size(), size_t(client.right) * size_t(client.bottom) * 3);
    int wrong = 0;
    for (int y = 0; y < client.bottom; ++y) {
      for (int x = 0; x < client.right; ++x) {
        const bool inside = x >= c.update.left && x < c.update.right && y >= c.update.top && y < c.update.bottom;
        const size_t at = (size_t(y) * size_t(client.right) + size_t(x)) * 3;
        const uint8_t* want = inside ? &whole_pixels[at] : kBackgroundPixel;
        // Every wrong pixel is counted, but only the first three are reported.
        if (!std::equal(want, want + 3, part_pixels.begin() + at) && ++wrong <= 3)
          ADD_FAILURE() << "wrong pixel at " << x << "," << y << (inside ? " inside" : " outside") << " the update";
      }
    }
    EXPECT_EQ(wrong, 0);
    DestroyWindow(view);
  }
}

TEST_F(BitmapViewTest, NoBitmapShowsAnInvertedCross) {
  HWND view = MakeView(40, 30);
  // The cross runs corner to corner: (4, 3) lies on the diagonal of a 40 x 30 view, and (20, 15)
  // is where the two lines meet. (20, 5) lies on neither line.
  HBITMAP picture = Keep(PaintInto(view, RGB(0xFF, 0xFF, 0xFF)));
  EXPECT_EQ(PixelOf(picture, 0, 0), RGB(0, 0, 0)) << "R2_NOT turns white black";
  EXPECT_EQ(PixelOf(picture, 4, 3), RGB(0, 0, 0));
  EXPECT_EQ(PixelOf(picture, 20, 15), RGB(0xFF, 0xFF, 0xFF)) << "where the lines cross, inverted twice";
  EXPECT_EQ(PixelOf(picture, 20, 5), RGB(0xFF, 0xFF, 0xFF));
  ExpectGolden(picture, "cross");

  HBITMAP on_colour = Keep(PaintInto(view, RGB(0x10, 0x20, 0x30)));
  // Each channel becomes 255 minus itself: 0x10, 0x20, 0x30 give 0xEF, 0xDF, 0xCF.
  EXPECT_EQ(PixelOf(on_colour, 0, 0), RGB(0xEF, 0xDF, 0xCF)) << "inverted, not drawn black";
}

TEST_F(BitmapViewTest, EmptyPaintRecordUsesTheClipBoxOfTheGivenContext) {
  HWND view = MakeView(40, 30);
  SetImage(view, Keep(PatternBitmap(15, 12)));
  // PaintInto sends WM_PAINT with a DC and no update region, so the view has to use that DC's clip
  // box.
  HBITMAP picture = Keep(PaintInto(view, RGB(0, 0xFF, 0)));
  // The memory DC's clip box is the whole bitmap: the bitmap is painted, no cross.
  EXPECT_EQ(PixelOf(picture, 12, 9), PatternColour(0, 0));
  // (0, 0) lies in the 12-dot left margin, so it keeps the background colour.
  EXPECT_EQ(PixelOf(picture, 0, 0), RGB(0, 0xFF, 0));
}

}  // namespace
}  // namespace kit
