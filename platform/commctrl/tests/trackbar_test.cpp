// Trackbar: ticks set, cleared, counted and read back in order (as a tab ruler uses them),
// range, page and line sizes, the position after keys with their scroll messages, and a
// thumb dragged with the stylus.
#include "commctrl/tests/commctrl_fixture.h"

namespace ce::commctrl::testing {
namespace {

class TrackbarTest : public CommonControlsTest {
 protected:
  void SetUp() override {
    CommonControlsTest::SetUp();
    // The control is 232 wide with range 0-100 and no tick style, so each test starts from the
    // default range, page and position unless it sets its own.
    slider_ = Child(TRACKBAR_CLASSW, TBS_HORZ | TBS_BOTTOM, 1014, 4, 100, 232, 24);
    ASSERT_NE(slider_, nullptr);
  }
  // Reads back only the ticks set by the program. TBM_GETNUMTICS also counts the two end ticks,
  // which TBM_GETTIC does not index, so a count of 7 yields five values at indices 0 to 4.
  std::vector<LONG> Tics() {
    std::vector<LONG> tics;
    LRESULT count = SendMessageW(slider_, TBM_GETNUMTICS, 0, 0);
    for (LRESULT i = 0; i + 2 < count; ++i) tics.push_back(static_cast<LONG>(SendMessageW(slider_, TBM_GETTIC, i, 0)));
    return tics;
  }
  HWND slider_ = nullptr;
};

TEST_F(TrackbarTest, TicksAreKeptInAscendingOrderAndCountTheEnds) {
  SendMessageW(slider_, TBM_SETRANGE, TRUE, MAKELONG(1, 42));
  // A fresh range has no set ticks, yet the count is already 2.
  EXPECT_EQ(SendMessageW(slider_, TBM_GETNUMTICS, 0, 0), 2) << "the two ends";
  // The ticks are given out of order on purpose; the readback below must come out sorted.
  for (LONG tic : {25, 9, 17, 41, 1}) EXPECT_TRUE(SendMessageW(slider_, TBM_SETTIC, 0, tic)) << tic;
  EXPECT_EQ(SendMessageW(slider_, TBM_GETNUMTICS, 0, 0), 7);
  EXPECT_EQ(Tics(), (std::vector<LONG>{1, 9, 17, 25, 41}));
  auto* array = reinterpret_cast<const DWORD*>(SendMessageW(slider_, TBM_GETPTICS, 0, 0));
  ASSERT_NE(array, nullptr);
  // TBM_GETPTICS hands out the control's own array, in the same ascending order as TBM_GETTIC.
  EXPECT_EQ(array[0], 1u);
  EXPECT_EQ(array[4], 41u);
  EXPECT_EQ(SendMessageW(slider_, TBM_GETTIC, 5, 0), -1) << "past the last tick";
  // Ticks outside the range are refused: a range of 1-32 shows no tab at 41.
  SendMessageW(slider_, TBM_CLEARTICS, TRUE, 0);
  EXPECT_EQ(SendMessageW(slider_, TBM_GETNUMTICS, 0, 0), 2);
  // Once all ticks are cleared, the array pointer reads as null, not as an empty array.
  EXPECT_EQ(SendMessageW(slider_, TBM_GETPTICS, 0, 0), 0);
  SendMessageW(slider_, TBM_SETRANGE, TRUE, MAKELONG(1, 32));
  EXPECT_FALSE(SendMessageW(slider_, TBM_SETTIC, 0, 41));
  // 0 lies just below the minimum of 1 and is refused as well, so both ends of the range are
  // checked.
  EXPECT_FALSE(SendMessageW(slider_, TBM_SETTIC, 0, 0));
  // The maximum itself is accepted as a set tick, separate from the automatic end tick.
  EXPECT_TRUE(SendMessageW(slider_, TBM_SETTIC, 0, 32));
  EXPECT_EQ(Tics(), (std::vector<LONG>{32}));
  // Tick coordinates grow with the positions.
  SendMessageW(slider_, TBM_SETTIC, 0, 2);
  // Indices 0 and 1 are the set ticks 2 and 32 in ascending order, so their pixel positions must
  // ascend too.
  EXPECT_LT(SendMessageW(slider_, TBM_GETTICPOS, 0, 0), SendMessageW(slider_, TBM_GETTICPOS, 1, 0));
  // Only two ticks are set, so index 2 is out of bounds and answers -1.
  EXPECT_EQ(SendMessageW(slider_, TBM_GETTICPOS, 2, 0), -1);
}

TEST_F(TrackbarTest, TabRulerRoundTrip) {
  // The default tab list 8, 16, ... 248 shown as ticks at t + 1, on the 1-42 ruler of font B.
  SendMessageW(slider_, TBM_SETRANGE, TRUE, MAKELONG(1, 42));
  // Clears without redraw so the ruler starts empty whatever an earlier caller left.
  SendMessageW(slider_, TBM_CLEARTICS, FALSE, 0);
  // Sends 31 ticks (9, 17, ... 249). Every one above 42 is refused, leaving five.
  for (int t = 8; t <= 248; t += 8) SendMessageW(slider_, TBM_SETTIC, 0, t + 1);
  EXPECT_EQ(Tics(), (std::vector<LONG>{9, 17, 25, 33, 41})) << "stops beyond the ruler are not shown";
  // Subtracting the two end ticks gives the number of tabs shown.
  EXPECT_EQ(SendMessageW(slider_, TBM_GETNUMTICS, 0, 0) - 2, 5);
}

TEST_F(TrackbarTest, NoTicksStyleCountsNone) {
  HWND plain = Child(TRACKBAR_CLASSW, TBS_NOTICKS, 1015, 4, 140, 200, 24);
  SendMessageW(plain, TBM_SETTIC, 0, 50);
  // With TBS_NOTICKS even the two ends are not counted, and the tick set just before does not
  // appear.
  EXPECT_EQ(SendMessageW(plain, TBM_GETNUMTICS, 0, 0), 0);
}

TEST_F(TrackbarTest, AutoTicksFollowTheFrequency) {
  HWND ruler = Child(TRACKBAR_CLASSW, TBS_AUTOTICKS, 1016, 4, 140, 200, 24);
  SendMessageW(ruler, TBM_SETRANGE, TRUE, MAKELONG(0, 10));
  // Auto ticks at the default frequency of 1 over 0-10 give one per value, 11 including the ends.
  EXPECT_EQ(SendMessageW(ruler, TBM_GETNUMTICS, 0, 0), 11);
  SendMessageW(ruler, TBM_SETTICFREQ, 5, 0);
  // Frequency 5 over 0-10 leaves the ends 0 and 10 plus the tick at 5.
  EXPECT_EQ(SendMessageW(ruler, TBM_GETNUMTICS, 0, 0), 3);
  // Index 0 is the first inner tick, 5, since the ends are never indexed.
  EXPECT_EQ(SendMessageW(ruler, TBM_GETTIC, 0, 0), 5);
}

TEST_F(TrackbarTest, RangePageAndLine) {
  EXPECT_EQ(SendMessageW(slider_, TBM_GETRANGEMIN, 0, 0), 0);
  EXPECT_EQ(SendMessageW(slider_, TBM_GETRANGEMAX, 0, 0), 100);
  // The default page is a fifth of the range: 100 / 5 = 20.
  EXPECT_EQ(SendMessageW(slider_, TBM_GETPAGESIZE, 0, 0), 20);
  EXPECT_EQ(SendMessageW(slider_, TBM_GETLINESIZE, 0, 0), 1);
  SendMessageW(slider_, TBM_SETPOS, TRUE, 80);
  SendMessageW(slider_, TBM_SETRANGE, TRUE, MAKELONG(1, 42));
  // 80 lies above the new maximum 42, so the position is clamped to it.
  EXPECT_EQ(SendMessageW(slider_, TBM_GETPOS, 0, 0), 42) << "brought into the new range";
  // TBM_SETPAGESIZE answers the previous page, which the new range had already recomputed: 41 / 5
  // = 8 by integer division.
  EXPECT_EQ(SendMessageW(slider_, TBM_SETPAGESIZE, 0, 8), 8) << "the page followed the range: 41 / 5";
  // Answers the previous line size, still the default 1.
  EXPECT_EQ(SendMessageW(slider_, TBM_SETLINESIZE, 0, 1), 1);
  SendMessageW(slider_, TBM_SETRANGE, TRUE, MAKELONG(1, 32));
  // The range 1-32 would have given 31 / 5 = 6, but a page set by the program is not recomputed.
  EXPECT_EQ(SendMessageW(slider_, TBM_GETPAGESIZE, 0, 0), 8) << "a page set by the program stays";
  SendMessageW(slider_, TBM_SETPOS, TRUE, -3);
  // A negative position is clamped up to the minimum.
  EXPECT_EQ(SendMessageW(slider_, TBM_GETPOS, 0, 0), 1);
  // Setting the maximum before the minimum keeps the range valid at each step.
  SendMessageW(slider_, TBM_SETRANGEMAX, TRUE, 50);
  SendMessageW(slider_, TBM_SETRANGEMIN, TRUE, 5);
  EXPECT_EQ(SendMessageW(slider_, TBM_GETRANGEMIN, 0, 0), 5);
  EXPECT_EQ(SendMessageW(slider_, TBM_GETRANGEMAX, 0, 0), 50);
  // The minimum rises to 5 while the position sits at 1, so the position is pushed up to 5.
  EXPECT_EQ(SendMessageW(slider_, TBM_GETPOS, 0, 0), 5);
}

TEST_F(TrackbarTest, KeysMoveTheThumbAndReport) {
  // The page is set to 8 explicitly, so the page keys move exactly 8 from position 9.
  SendMessageW(slider_, TBM_SETRANGE, TRUE, MAKELONG(1, 42));
  SendMessageW(slider_, TBM_SETPAGESIZE, 0, 8);
  SendMessageW(slider_, TBM_SETLINESIZE, 0, 1);
  SendMessageW(slider_, TBM_SETPOS, TRUE, 9);
  struct {
    WPARAM key;
    LONG position;
    // Negative means only TB_ENDTRACK is expected for that key.
    int code;  // -1: no scroll message
  } steps[] = {
      {VK_RIGHT, 10, TB_LINEDOWN}, {VK_LEFT, 9, TB_LINEUP},   {VK_DOWN, 10, TB_LINEDOWN},
      {VK_UP, 9, TB_LINEUP},       {VK_NEXT, 17, TB_PAGEDOWN}, {VK_PRIOR, 9, TB_PAGEUP},
      {VK_PRIOR, 1, TB_PAGEUP},    {VK_LEFT, 1, -1},           {VK_HOME, 1, -1},
      {VK_END, 42, TB_BOTTOM},     {VK_NEXT, 42, -1},          {VK_HOME, 1, TB_TOP},
  };
  // The steps run in order, and each one starts from where the last one left the thumb: the second
  // Page Up goes 9 to 1, and Left and Home at 1 report nothing because the position does not
  // change.
  for (const auto& step : steps) {
    SCOPED_TRACE(step.key);
    // Cleared for every step so that each check sees only that key's reports.
    ParentWindow::Scrolls().clear();
    SendMessageW(slider_, WM_KEYDOWN, step.key, 0);
    SendMessageW(slider_, WM_KEYUP, step.key, 0);
    EXPECT_EQ(SendMessageW(slider_, TBM_GETPOS, 0, 0), step.position);
    std::vector<WPARAM> expected;
    if (step.code >= 0) expected.push_back(static_cast<WPARAM>(step.code));
    // Every key release sends TB_ENDTRACK, even when the key moved nothing.
    expected.push_back(TB_ENDTRACK);
    EXPECT_EQ(ParentWindow::Scrolls(), expected);
  }
}

TEST_F(TrackbarTest, KeySequenceAsMessages) {
  SendMessageW(slider_, TBM_SETRANGE, TRUE, MAKELONG(1, 42));
  SendMessageW(slider_, TBM_SETPOS, TRUE, 5);
  auto& log = MessageLog::Current();
  log.Watch(slider_);
  // kParent marks messages seen at the parent, so the expected list can tell them apart from the
  // slider's own.
  log.Watch(parent_, kParent);
  SendMessageW(slider_, WM_KEYDOWN, VK_RIGHT, 0);
  SendMessageW(slider_, WM_KEYUP, VK_RIGHT, 0);
  // The move is reported during key-down, with the slider's handle in lParam. The release reports
  // only TB_ENDTRACK.
  log.Expect("line down by key",
             {
                 {WM_KEYDOWN, kSent | kWparam, VK_RIGHT},
                 {WM_HSCROLL, kSent | kParent | kWparam | kLparam, TB_LINEDOWN, reinterpret_cast<LPARAM>(slider_)},
                 {WM_KEYUP, kSent | kWparam, VK_RIGHT},
                 {WM_HSCROLL, kSent | kParent | kWparam, TB_ENDTRACK},
             });
  EXPECT_EQ(SendMessageW(slider_, TBM_GETPOS, 0, 0), 6);
  // The control asks its dialog for the arrow keys, so a dialog leaves them to the slider instead
  // of moving focus.
  EXPECT_EQ(SendMessageW(slider_, WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS);
}

TEST_F(TrackbarTest, ThumbDraggedToATick) {
  SendMessageW(slider_, TBM_SETRANGE, TRUE, MAKELONG(1, 42));
  SendMessageW(slider_, TBM_SETPOS, TRUE, 1);
  SendMessageW(slider_, TBM_SETTIC, 0, 33);
  RECT thumb{};
  SendMessageW(slider_, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
  int y = (thumb.top + thumb.bottom) / 2;
  // The only set tick is 33, so tick index 0 gives the x of the drag target.
  int target = static_cast<int>(SendMessageW(slider_, TBM_GETTICPOS, 0, 0));
  // Grabs the thumb at its centre, so the press starts a drag rather than a page step.
  SendMessageW(slider_, WM_LBUTTONDOWN, 0, Point((thumb.left + thumb.right) / 2, y));
  SendMessageW(slider_, WM_MOUSEMOVE, 0, Point(target, y));
  SendMessageW(slider_, WM_LBUTTONUP, 0, Point(target, y));
  EXPECT_EQ(SendMessageW(slider_, TBM_GETPOS, 0, 0), 33);
  // A drag reports its position in the high word, both while tracking and at release, then ends
  // with TB_ENDTRACK.
  std::vector<WPARAM> expected = {MAKELONG(TB_THUMBTRACK, 33), MAKELONG(TB_THUMBPOSITION, 33), TB_ENDTRACK};
  EXPECT_EQ(ParentWindow::Scrolls(), expected);
  // A tap on the channel beyond the thumb moves a page.
  ParentWindow::Scrolls().clear();
  SendMessageW(slider_, TBM_SETPAGESIZE, 0, 8);
  RECT channel{};
  SendMessageW(slider_, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
  // Two pixels inside the channel's right end lies beyond the thumb at 33, so the tap moves one
  // page: 33 + 8 = 41.
  SendMessageW(slider_, WM_LBUTTONDOWN, 0, Point(channel.right - 2, y));
  SendMessageW(slider_, WM_LBUTTONUP, 0, Point(channel.right - 2, y));
  EXPECT_EQ(SendMessageW(slider_, TBM_GETPOS, 0, 0), 41);
  EXPECT_EQ(ParentWindow::Scrolls(), (std::vector<WPARAM>{TB_PAGEDOWN, TB_ENDTRACK}));
}

TEST_F(TrackbarTest, VerticalTrackbarReportsWithVScroll) {
  // Uses the default range 0-100 and position 0.
  HWND vertical = Child(TRACKBAR_CLASSW, TBS_VERT, 1017, 200, 10, 24, 200);
  // Sent before the log is watching, so only the key release is recorded.
  SendMessageW(vertical, WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(SendMessageW(vertical, TBM_GETPOS, 0, 0), 1);
  auto& log = MessageLog::Current();
  log.Watch(parent_, kParent);
  SendMessageW(vertical, WM_KEYUP, VK_DOWN, 0);
  // A vertical slider reports to its parent with WM_VSCROLL rather than WM_HSCROLL.
  log.Expect("end of track", {{WM_VSCROLL, kSent | kParent | kWparam, TB_ENDTRACK}});
}

}  // namespace
}  // namespace ce::commctrl::testing
