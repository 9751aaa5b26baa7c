// Scroll bars: ranges, pages and positions kept in range, a window's bar coming and going
// with its range, the SCROLLBAR control, and the stylus on a bar giving WM_VSCROLL codes.
#include "ce/user_hit_test.h"
#include "ce/user_input.h"
#include "user/scrollbar.h"
#include "user/tests/controls_fixture.h"

namespace ce::user::testing {
namespace {

using ScrollBarTest = ControlsTest;

// Each case's expected numbers follow from clamping: the page is cut to max - min + 1, then the
// position to min .. max - page + 1. So {0, 100, 11, 500} gives 100 - 11 + 1 = 90, and {10, 20,
// 50, 15} cuts the page to 11 and the position to 20 - 11 + 1 = 10. A position of -5 lands on 0.
TEST_F(ScrollBarTest, PositionsStayInTheRangeAndPage) {
  HWND view = Make(u"ControlParent", WS_VSCROLL | WS_HSCROLL, 1010, u"Bitmap", {0, 0, 100, 100});
  struct Case {
    int min, max;
    UINT page;
    int pos;
    UINT want_page;
    int want_pos;
  };
  const Case cases[] = {
      {0, 100, 1, 50, 1, 50},   {0, 100, 1, 500, 1, 100}, {0, 100, 11, 500, 11, 90},
      {0, 100, 1, -5, 1, 0},    {10, 20, 50, 15, 11, 10}, {0, 0, 0, 3, 0, 0},
  };
  for (const Case& c : cases) {
    // With SIF_ALL the range, page and position are set in one call, and the return value is the
    // position after clamping, not the one asked for.
    SCROLLINFO info{sizeof info, SIF_ALL, c.min, c.max, c.page, c.pos, 0};
    EXPECT_EQ(SetScrollInfo(view, SB_HORZ, &info, TRUE), c.want_pos) << c.min << ".." << c.max << " @" << c.pos;
    SCROLLINFO got{sizeof got, SIF_ALL};
    ASSERT_TRUE(GetScrollInfo(view, SB_HORZ, &got));
    EXPECT_EQ(got.nPage, c.want_page);
    EXPECT_EQ(got.nPos, c.want_pos);
    // The track position is expected to follow the clamped position, not to keep a value from an
    // earlier case.
    EXPECT_EQ(got.nTrackPos, c.want_pos);
  }
  SetScrollRange(view, SB_VERT, 0, 40, TRUE);
  // The vertical bar was never moved, so the previous position given back is 0.
  EXPECT_EQ(SetScrollPos(view, SB_VERT, 30, TRUE), 0) << "gives the position before";
  EXPECT_EQ(GetScrollPos(view, SB_VERT), 30);
  int low = -1, high = -1;
  EXPECT_TRUE(GetScrollRange(view, SB_VERT, &low, &high));
  EXPECT_EQ(high, 40);
  // A range whose minimum exceeds its maximum is refused.
  EXPECT_FALSE(SetScrollRange(view, SB_VERT, 5, 1, TRUE));
  // cbSize is four bytes short of the structure, which GetScrollInfo rejects with
  // ERROR_INVALID_PARAMETER.
  SCROLLINFO bad{sizeof bad - 4, SIF_ALL};
  EXPECT_FALSE(GetScrollInfo(view, SB_VERT, &bad));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// The window starts without scroll styles, so it has no bar record. Giving it a range adds
// WS_VSCROLL and takes SM_CXVSCROLL off the client width (100 - 13 = 87 on this device). An empty
// 0..0 range takes the style away again.
TEST_F(ScrollBarTest, AWindowsBarComesAndGoesWithItsRange) {
  HWND view = Make(u"ControlParent", 0, 1, u"", {0, 0, 100, 100});
  SCROLLINFO info{sizeof info, SIF_ALL};
  EXPECT_FALSE(GetScrollInfo(view, SB_VERT, &info));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_SCROLLBARS));
  SCROLLINFO range{sizeof range, SIF_RANGE | SIF_PAGE, 0, 99, 10, 0, 0};
  SetScrollInfo(view, SB_VERT, &range, TRUE);
  EXPECT_TRUE(GetWindowLongW(view, GWL_STYLE) & WS_VSCROLL);
  RECT client;
  GetClientRect(view, &client);
  EXPECT_EQ(client.right, 100 - GetSystemMetrics(SM_CXVSCROLL));
  SCROLLINFO empty{sizeof empty, SIF_ALL, 0, 0, 0, 0, 0};
  SetScrollInfo(view, SB_VERT, &empty, TRUE);
  EXPECT_FALSE(GetWindowLongW(view, GWL_STYLE) & WS_VSCROLL);
  EXPECT_TRUE(GetScrollInfo(view, SB_VERT, &info)) << "the bar's record stays";
  // A null window fails with 0 and ERROR_INVALID_WINDOW_HANDLE.
  EXPECT_EQ(GetScrollPos(nullptr, SB_VERT), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
}

TEST_F(ScrollBarTest, StylusOnAWindowsBar) {
  HWND view = Make(u"ControlParent", WS_VSCROLL, 1, u"", {0, 0, 100, 100});
  SCROLLINFO info{sizeof info, SIF_ALL, 0, 9, 1, 0, 0};
  SetScrollInfo(view, SB_VERT, &info, TRUE);
  MessageLog& log = MessageLog::Current();
  log.Watch(view);
  log.Ignore(WM_PAINT);
  RECT outer;
  GetWindowRect(view, &outer);
  // Six pixels in from the right edge lies inside the 13-pixel-wide vertical bar.
  int bar_x = outer.right - 6;
  struct Case {
    const char* name;
    int y;
    WORD code;
  };
  // The thumb sits at the top while the position is 0, so top + 60 is on the track below it. The
  // arrows are the 13-pixel squares at either end.
  const Case cases[] = {
      {"up arrow", outer.top + 3, SB_LINEUP},
      {"down arrow", outer.bottom - 3, SB_LINEDOWN},
      {"track below the thumb", outer.top + 60, SB_PAGEDOWN},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(RouteStylusToWindowScrollBar(view, WM_LBUTTONDOWN, {bar_x, c.y}));
    EXPECT_TRUE(RouteStylusToWindowScrollBar(view, WM_LBUTTONUP, {bar_x, c.y}));
    // Each press and release pair yields the hit part's code and then SB_ENDSCROLL.
    log.Expect(c.name, {{WM_VSCROLL, kSent | kWparam, c.code, 0}, {WM_VSCROLL, kSent | kWparam, SB_ENDSCROLL, 0}});
  }
  // Dragging the thumb tracks, then sets the position where it was let go.
  int thumb_y = outer.top + 13 + 2;
  // top + 13 + 2 is just past the 13-pixel up arrow, on the thumb. The thumb is dragged to just
  // above the down arrow. With range 0..9 and page 1 the largest position is 9 - 1 + 1 = 9,
  // carried in the high word.
  ASSERT_TRUE(RouteStylusToWindowScrollBar(view, WM_LBUTTONDOWN, {bar_x, thumb_y}));
  RouteStylusToWindowScrollBar(view, WM_MOUSEMOVE, {bar_x, outer.bottom - 14});
  RouteStylusToWindowScrollBar(view, WM_LBUTTONUP, {bar_x, outer.bottom - 14});
  log.Expect("thumb", {{WM_VSCROLL, kSent | kWparam, MAKELONG(SB_THUMBTRACK, 9), 0},
                       {WM_VSCROLL, kSent | kWparam, MAKELONG(SB_THUMBPOSITION, 9), 0},
                       {WM_VSCROLL, kSent | kWparam, SB_ENDSCROLL, 0}});
  EXPECT_FALSE(RouteStylusToWindowScrollBar(view, WM_LBUTTONDOWN, {outer.left + 5, outer.top + 5}))
      << "the client area is not the bar";

  // The stylus of the screen takes the same way: a tap on the bar scrolls and reaches the
  // window as nothing else.
  for (UINT message : {WM_NCHITTEST, WM_MOUSEACTIVATE, WM_ACTIVATE, WM_NCACTIVATE, WM_SETFOCUS, WM_KILLFOCUS, WM_ERASEBKGND})
    log.Ignore(message);
  // Stylus events injected through the screen path, then pumped, must produce the same two
  // WM_VSCROLL messages. The focus and activation messages they cause are ignored above.
  InjectStylus(StylusAction::Down, {bar_x, outer.bottom - 3});
  InjectStylus(StylusAction::Up, {bar_x, outer.bottom - 3});
  PumpWaiting();
  log.Expect("tap on the screen", {{WM_VSCROLL, kSent | kWparam, SB_LINEDOWN, 0},
                                   {WM_VSCROLL, kSent | kWparam, SB_ENDSCROLL, 0}});
}

TEST_F(ScrollBarTest, TheScrollBarControlTellsItsParent) {
  // A 130 by 13 horizontal SCROLLBAR control. Its right arrow covers x 117..129, so the tap at 125
  // hits it.
  HWND bar = Make(u"SCROLLBAR", SBS_HORZ, 1014, u"", {0, 0, 130, 13});
  SCROLLINFO info{sizeof info, SIF_RANGE | SIF_POS, 1, 42, 0, 8, 0};
  EXPECT_EQ(SetScrollInfo(bar, SB_CTL, &info, TRUE), 8);
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 8);
  WatchParent();
  Tap(bar, 125, 6);
  // The parent's notification carries the control's handle in lParam.
  MessageLog::Current().Expect("right arrow",
                               {{WM_HSCROLL, kSent | kParent | kWparam | kLparam, SB_LINERIGHT, reinterpret_cast<LPARAM>(bar)},
                                {WM_HSCROLL, kSent | kParent | kWparam, SB_ENDSCROLL, 0}});
  EXPECT_EQ(GetScrollPos(bar, SB_CTL), 8) << "the parent moves the bar, not the stylus";
  // The parent is not a SCROLLBAR control, so SB_CTL on it fails.
  EXPECT_FALSE(GetScrollInfo(parent_, SB_CTL, &info)) << "SB_CTL needs a SCROLLBAR control";
}

}  // namespace
}  // namespace ce::user::testing
