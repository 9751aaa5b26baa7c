// Painting: when WM_PAINT comes and in which order, erasing, validation, UpdateWindow,
// WM_SETREDRAW, windows painted over each other, and window DCs.
#include "ce/gdi.h"
#include "ce/gdi_platform.h"
#include "user/tests/user_fixture.h"

namespace ce::user::testing {
namespace {

// A private message used as a marker in the log and as the self-reposting message of Busy.
constexpr UINT kPing = WM_USER + 1;

class PaintTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    SetDisplayMode(DisplayMode::Headless);
    RegisterPlainClass(u"Plain");
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    // The system colour index plus one is the Win32 way to name a class brush by colour.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = u"Brushed";
    ASSERT_NE(RegisterClassW(&wc), 0);
  }

  // r is given in edges and converted to the position and size that CreateWindowExW takes.
  HWND Top(const char16_t* cls, RECT r, DWORD style = WS_POPUP | WS_VISIBLE) {
    HWND hwnd = CreateWindowExW(0, cls, u"", style, r.left, r.top, r.right - r.left, r.bottom - r.top,
                                nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(hwnd, nullptr);
    return hwnd;
  }
  HWND Child(HWND parent, RECT r, const char16_t* cls = u"Plain", DWORD ex_style = 0) {
    HWND hwnd = CreateWindowExW(ex_style, cls, u"", WS_CHILD | WS_VISIBLE, r.left, r.top, r.right - r.left,
                                r.bottom - r.top, parent, nullptr, nullptr, nullptr);
    EXPECT_NE(hwnd, nullptr);
    return hwnd;
  }
  // Shows everything and lets it paint, so that a test starts from a quiet screen.
  static void Settle() {
    PumpWaiting();
    MessageLog::Current().Clear();
  }
  // With bErase FALSE, GetUpdateRect only asks; a nonzero result means something is still invalid.
  static bool WaitsForPaint(HWND hwnd) {
    RECT r;
    return GetUpdateRect(hwnd, &r, FALSE) != FALSE;
  }
};

TEST_F(PaintTest, PaintComesAfterPostedMessagesWithTheEraseInside) {
  HWND hwnd = Top(u"Brushed", {0, 0, 100, 100});
  MessageLog::Current().Watch(hwnd);
  Settle();
  InvalidateRect(hwnd, nullptr, TRUE);
  PostMessageW(hwnd, kPing, 1, 0);
  PostMessageW(hwnd, kPing, 2, 0);
  PumpWaiting();
  // WM_PAINT comes only after both pings, when no posted message is left. The erase is logged as
  // sent after it, from inside the paint handling.
  MessageLog::Current().Expect("posted first, then paint with its erase", {
      {kPing, kPosted | kWparam, 1},
      {kPing, kPosted | kWparam, 2},
      {WM_PAINT, kPosted},
      {WM_ERASEBKGND, kSent},
  });
  EXPECT_FALSE(WaitsForPaint(hwnd)) << "DefWindowProcW validated";
}

TEST_F(PaintTest, InvalidatingWithoutEraseSendsNoEraseBackground) {
  HWND hwnd = Top(u"Brushed", {0, 0, 100, 100});
  MessageLog::Current().Watch(hwnd);
  Settle();
  InvalidateRect(hwnd, nullptr, FALSE);
  PumpWaiting();
  MessageLog::Current().Expect("paint without erase", {{WM_PAINT, kPosted}});
}

TEST_F(PaintTest, ShowingAWindowPaintsItOnceWhenTheQueueIsIdle) {
  // The window is created without WS_VISIBLE, so ShowWindow is what makes it need painting.
  HWND hwnd = Top(u"Brushed", {0, 0, 100, 100}, WS_POPUP);
  MessageLog::Current().Watch(hwnd);
  // Activation and focus messages are ignored because only the paint order is checked here.
  MessageLog::Current().Ignore(WM_ACTIVATE);
  MessageLog::Current().Ignore(WM_SETFOCUS);
  MessageLog::Current().Ignore(WM_KILLFOCUS);
  ShowWindow(hwnd, SW_SHOW);
  // Clear drops what ShowWindow sent directly. The second pump must add nothing, showing that the
  // paint comes only once.
  MessageLog::Current().Clear();
  PumpWaiting();
  PumpWaiting();
  MessageLog::Current().Expect("first paint", {{WM_PAINT, kPosted}, {WM_ERASEBKGND, kSent}});
}

TEST_F(PaintTest, ValidationEmptiesTheUpdateRectangle) {
  HWND hwnd = Top(u"Plain", {0, 0, 100, 100});
  MessageLog::Current().Watch(hwnd);
  Settle();

  // Two invalid rectangles join into their bounding box: {10,10,20,20} and {50,40,60,70} give
  // {10,10,60,70}.
  RECT a{10, 10, 20, 20}, b{50, 40, 60, 70}, update{};
  InvalidateRect(hwnd, &a, FALSE);
  InvalidateRect(hwnd, &b, FALSE);
  ASSERT_TRUE(GetUpdateRect(hwnd, &update, FALSE));
  EXPECT_EQ(update.left, 10);
  EXPECT_EQ(update.top, 10);
  EXPECT_EQ(update.right, 60);
  EXPECT_EQ(update.bottom, 70);

  RECT top_strip{0, 0, 100, 30};
  // Validating {0,0,100,30} removes the full width above y = 30, so the box becomes {10,30,60,70}.
  ValidateRect(hwnd, &top_strip);
  ASSERT_TRUE(GetUpdateRect(hwnd, &update, FALSE));
  EXPECT_EQ(update.top, 30) << "a cut across the whole width shortens the rectangle";

  RECT outside{500, 500, 600, 600};
  // {500,500,600,600} lies wholly outside the 100 x 100 client area and adds nothing, so the
  // bottom stays 70.
  InvalidateRect(hwnd, &outside, TRUE);
  ASSERT_TRUE(GetUpdateRect(hwnd, &update, FALSE));
  EXPECT_EQ(update.bottom, 70) << "what lies outside the client area is not invalid";

  ValidateRect(hwnd, nullptr);
  EXPECT_FALSE(GetUpdateRect(hwnd, &update, FALSE));
  // With nothing invalid, GetUpdateRect returns FALSE and zeroes the rectangle.
  EXPECT_EQ(update.right, 0);
  PumpWaiting();
  MessageLog::Current().Expect("nothing left to paint", {});
}

TEST_F(PaintTest, UpdateWindowPaintsAtOnceAndOnlyWhenNeeded) {
  HWND parent = Top(u"Brushed", {0, 0, 100, 100});
  HWND child = Child(parent, {10, 10, 40, 40});
  MessageLog::Current().Watch(parent, kParent);
  MessageLog::Current().Watch(child);
  Settle();

  // Settle left nothing invalid, so UpdateWindow sends nothing at all.
  UpdateWindow(parent);
  MessageLog::Current().Expect("nothing invalid: nothing sent", {});

  InvalidateRect(parent, nullptr, TRUE);
  // UpdateWindow sends WM_PAINT directly instead of queuing it: parent first, then child, each
  // with its erase. Afterwards the queue holds no paint.
  UpdateWindow(parent);
  MessageLog::Current().Expect("parent then child, sent at once", {
      {WM_PAINT, kSent | kParent},
      {WM_ERASEBKGND, kSent | kParent},
      {WM_PAINT, kSent},
      {WM_ERASEBKGND, kSent},
  });
  PumpWaiting();
  MessageLog::Current().Expect("nothing left for the queue", {});
}

TEST_F(PaintTest, RedrawSwitchedOffKeepsTheUpdateUntilSwitchedOn) {
  HWND hwnd = Top(u"Plain", {0, 0, 100, 100});
  MessageLog::Current().Watch(hwnd);
  Settle();
  // While redraw is off, the invalidation is kept but no paint comes. Switching it back on lets
  // the pending paint arrive.
  SendMessageW(hwnd, WM_SETREDRAW, FALSE, 0);
  InvalidateRect(hwnd, nullptr, TRUE);
  PumpWaiting();
  EXPECT_TRUE(WaitsForPaint(hwnd));
  SendMessageW(hwnd, WM_SETREDRAW, TRUE, 0);
  PumpWaiting();
  MessageLog::Current().Expect("paint only after redraw is back", {
      {WM_SETREDRAW, kSent | kWparam, FALSE},
      {WM_SETREDRAW, kSent | kWparam, TRUE},
      {WM_PAINT, kPosted},
      {WM_ERASEBKGND, kSent},
  });
}

// A window that posts itself a message for every one it gets never lets the queue run dry.
struct Busy {
  // posted counts the pings handled. painted_after records that count at the first WM_PAINT and
  // stays -1 until one arrives.
  static inline int posted = 0;
  static inline int painted_after = -1;
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == kPing) {
      ++posted;
      PostMessageW(hwnd, kPing, 0, 0);
      return 0;
    }
    if (message == WM_PAINT && painted_after < 0) painted_after = posted;
    return DefWindowProcW(hwnd, message, wparam, lparam);
  }
};

TEST_F(PaintTest, PaintIsNotStarvedByAnEndlessStreamOfPostedMessages) {
  WNDCLASSW wc{};
  wc.lpfnWndProc = Busy::Proc;
  wc.lpszClassName = u"Busy";
  ASSERT_NE(RegisterClassW(&wc), 0);
  HWND hwnd = Top(u"Busy", {0, 0, 50, 50});
  Settle();
  Busy::posted = 0;
  Busy::painted_after = -1;
  InvalidateRect(hwnd, nullptr, TRUE);
  PostMessageW(hwnd, kPing, 0, 0);
  MSG msg;
  // The pings never stop, so the loop is capped at 1000 dispatches and ends at the first paint.
  // The paint must come after at least one ping and no later than the 100th.
  for (int i = 0; i < 1000 && Busy::painted_after < 0 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i)
    DispatchMessageW(&msg);
  EXPECT_GE(Busy::painted_after, 1) << "posted messages go first";
  EXPECT_LE(Busy::painted_after, 100) << "but the paint is not left waiting for ever";
  DestroyWindow(hwnd);
}

struct PaintRecord {
  // last is the PAINTSTRUCT of the latest paint; each case clears it before pumping.
  static inline PAINTSTRUCT last{};
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_PAINT) {
      BeginPaint(hwnd, &last);
      EndPaint(hwnd, &last);
      return 0;
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
  }
};

TEST_F(PaintTest, PaintRecordGivesTheAreaAndWhetherTheBackgroundIsStillToErase) {
  struct Case {
    const char* name;
    HBRUSH brush;
    BOOL erase;
    BOOL expected_fErase;
  };
  // fErase TRUE means the background still needs erasing. With a class brush, the erase has
  // already been done, so it reads FALSE. Without a brush it reads TRUE. When no erase was asked
  // for, it reads FALSE.
  const Case cases[] = {
      {"class brush erased it", reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1), TRUE, FALSE},
      {"no brush: the window erases", nullptr, TRUE, TRUE},
      {"no erase asked", nullptr, FALSE, FALSE},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case registers its own class (RecA, RecB, RecC), since each needs a different
    // background brush.
    std::u16string name = u"Rec" + std::u16string(1, static_cast<char16_t>(u'A' + n++));
    WNDCLASSW wc{};
    wc.lpfnWndProc = PaintRecord::Proc;
    wc.hbrBackground = c.brush;
    wc.lpszClassName = name.c_str();
    ASSERT_NE(RegisterClassW(&wc), 0);
    // The window is at (20,30) on the screen, but rcPaint is in client coordinates, so it equals
    // the invalidated {5,6,25,36} as given.
    HWND hwnd = Top(name.c_str(), {20, 30, 120, 130});
    PumpWaiting();
    RECT area{5, 6, 25, 36};
    InvalidateRect(hwnd, &area, c.erase);
    PaintRecord::last = {};
    PumpWaiting();
    EXPECT_EQ(PaintRecord::last.fErase, c.expected_fErase);
    EXPECT_EQ(PaintRecord::last.rcPaint.left, 5);
    EXPECT_EQ(PaintRecord::last.rcPaint.top, 6);
    EXPECT_EQ(PaintRecord::last.rcPaint.right, 25);
    EXPECT_EQ(PaintRecord::last.rcPaint.bottom, 36);
    DestroyWindow(hwnd);
  }
}

TEST_F(PaintTest, PaintDcIsClippedToTheUpdateArea) {
  struct Painter {
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
      if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        // The fill reaches far past the window, so only the clip can keep it inside the update
        // area.
        RECT all{-50, -50, 500, 500};
        FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
        RECT clip;
        GetClipBox(dc, &clip);
        EXPECT_EQ(clip.left, ps.rcPaint.left);
        EXPECT_EQ(clip.bottom, ps.rcPaint.bottom);
        EndPaint(hwnd, &ps);
        return 0;
      }
      return DefWindowProcW(hwnd, message, wparam, lparam);
    }
  };
  WNDCLASSW wc{};
  wc.lpfnWndProc = Painter::Proc;
  wc.lpszClassName = u"Painter";
  ASSERT_NE(RegisterClassW(&wc), 0);
  HWND hwnd = Top(u"Painter", {0, 0, 100, 100});
  PumpWaiting();
  HDC screen = GetDC(nullptr);
  // The screen is whitened first. The window sits at (0,0), so client and screen coordinates
  // agree, and (20,20) lies just outside {10,10,20,20} because right and bottom are exclusive.
  RECT white{0, 0, 240, 320};
  FillRect(screen, &white, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  RECT area{10, 10, 20, 20};
  InvalidateRect(hwnd, &area, FALSE);
  PumpWaiting();
  EXPECT_EQ(GetPixel(screen, 10, 10), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(screen, 19, 19), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(screen, 20, 20), RGB(255, 255, 255)) << "outside the update area";
  EXPECT_EQ(GetPixel(screen, 9, 15), RGB(255, 255, 255));
  ReleaseDC(nullptr, screen);
}

TEST_F(PaintTest, WindowsAboveAnAreaPaintAgainAfterTheWindowBelow) {
  HWND below = Top(u"Plain", {0, 0, 100, 100});
  HWND above = Top(u"Plain", {50, 50, 150, 150});
  HWND aside = Top(u"Plain", {150, 150, 200, 200});
  MessageLog::Current().Watch(below, kParent);
  MessageLog::Current().Watch(above);
  MessageLog::Current().Watch(aside, kOther);
  Settle();
  // below overlaps above on {50,50,100,100}. After below paints, above paints again with an erase,
  // even though below was invalidated without erase. aside does not overlap and gets nothing.
  InvalidateRect(below, nullptr, FALSE);
  PumpWaiting();
  MessageLog::Current().Expect("below, then the window over it, erased", {
      {WM_PAINT, kPosted | kParent},
      {WM_PAINT, kPosted},
      {WM_ERASEBKGND, kSent},
  });
  RECT update;
  InvalidateRect(above, nullptr, FALSE);
  EXPECT_FALSE(GetUpdateRect(below, &update, FALSE)) << "windows below are not touched";
  PumpWaiting();
  MessageLog::Current().Clear();

  // Hiding above invalidates the part of below that it covered, which starts at (50,50). aside was
  // never covered and stays valid.
  ShowWindow(above, SW_HIDE);
  EXPECT_TRUE(GetUpdateRect(below, &update, FALSE)) << "what the hidden window covered shows again";
  EXPECT_EQ(update.left, 50);
  EXPECT_EQ(update.top, 50);
  EXPECT_FALSE(GetUpdateRect(aside, &update, FALSE));
}

TEST_F(PaintTest, ChildrenPaintAfterTheirParentAndAreClippedToIt) {
  HWND parent = Top(u"Plain", {20, 20, 120, 120});
  HWND first = Child(parent, {10, 10, 50, 50});
  HWND second = Child(parent, {30, 30, 200, 200});  // reaches out of the parent
  MessageLog::Current().Watch(parent, kParent);
  MessageLog::Current().Watch(first, kOther);
  MessageLog::Current().Watch(second);
  Settle();
  InvalidateRect(parent, nullptr, TRUE);
  PumpWaiting();
  // Children made later lie lower in the Z order here, so they paint first.
  MessageLog::Current().Expect("parent first, then its children bottom up", {
      {WM_PAINT, kPosted | kParent},
      {WM_ERASEBKGND, kSent | kParent},
      {WM_PAINT, kPosted},
      {WM_ERASEBKGND, kSent},
      {WM_PAINT, kPosted | kOther},
      {WM_ERASEBKGND, kSent | kOther},
  });

  // second starts at (30,30) in a 100 x 100 client area, so only 70 x 70 of it is visible. On the
  // screen, the parent's client starts at (20,20), so the black runs from (50,50) up to 119.
  HDC dc = GetDC(second);
  ASSERT_NE(dc, nullptr);
  RECT clip;
  GetClipBox(dc, &clip);
  EXPECT_EQ(clip.left, 0);
  EXPECT_EQ(clip.right, 70) << "the child's DC ends where the parent's client area ends";
  EXPECT_EQ(clip.bottom, 70);
  RECT all{0, 0, 500, 500};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  ReleaseDC(second, dc);
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetPixel(screen, 50, 50), RGB(0, 0, 0)) << "the child's origin on the screen";
  EXPECT_EQ(GetPixel(screen, 119, 119), RGB(0, 0, 0));
  EXPECT_NE(GetPixel(screen, 120, 120), RGB(0, 0, 0)) << "clipped to the parent";
  EXPECT_NE(GetPixel(screen, 49, 49), RGB(0, 0, 0));
  ReleaseDC(nullptr, screen);
  RECT update;
  // first lies above second here and overlaps it on {30,30,50,50}, so drawing through second's DC
  // leaves first to be painted again.
  EXPECT_TRUE(GetUpdateRect(first, &update, FALSE))
      << "a window above the drawing paints over it again";
}

TEST_F(PaintTest, WindowDcCoversTheFrameAndHiddenWindowsDrawNothing) {
  HWND hwnd = CreateWindowExW(WS_EX_CLIENTEDGE, u"Plain", u"", WS_POPUP | WS_VISIBLE, 10, 10, 50, 50, nullptr,
                              nullptr, nullptr, nullptr);
  PumpWaiting();
  HDC window_dc = GetWindowDC(hwnd);
  HDC client_dc = GetDC(hwnd);
  RECT window_clip, client_clip;
  GetClipBox(window_dc, &window_clip);
  GetClipBox(client_dc, &client_clip);
  EXPECT_EQ(window_clip.right, 50);
  EXPECT_EQ(client_clip.right, 46) << "the client edge takes two pixels each side";
  ReleaseDC(hwnd, window_dc);
  ReleaseDC(hwnd, client_dc);

  ShowWindow(hwnd, SW_HIDE);
  HDC hidden = GetDC(hwnd);
  RECT nothing;
  // A hidden window's DC has an empty clip, so nothing drawn through it shows.
  EXPECT_EQ(GetClipBox(hidden, &nothing), NULLREGION);
  ReleaseDC(hwnd, hidden);
  // A handle that names no window gives no DC.
  EXPECT_EQ(GetDC(reinterpret_cast<HWND>(0x1234)), nullptr);
}

TEST_F(PaintTest, WindowFromPointFindsTheTopmostVisibleEnabledWindow) {
  HWND below = Top(u"Plain", {0, 0, 100, 100});
  HWND above = Top(u"Plain", {50, 50, 150, 150});
  HWND child = Child(above, {10, 10, 30, 30});
  HWND disabled = Child(above, {40, 40, 60, 60});
  EnableWindow(disabled, FALSE);
  struct Probe {
    POINT point;
    HWND expected;
  };
  // Points are in screen coordinates. child covers 60..80 and disabled covers 90..110, both inside
  // above at 50..150. (55,55) hits above itself, (10,10) only reaches below, and (200,300) hits no
  // window.
  const Probe probes[] = {
      {{10, 10}, below}, {{60, 60}, child}, {{55, 55}, above},
      {{95, 95}, above},  // the disabled child's parent takes it
      {{200, 300}, nullptr},
  };
  for (const Probe& probe : probes) {
    EXPECT_EQ(WindowFromPoint(probe.point), probe.expected) << probe.point.x << "," << probe.point.y;
  }
}

}  // namespace
}  // namespace ce::user::testing
