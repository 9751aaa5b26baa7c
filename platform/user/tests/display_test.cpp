// Stylus and keys: which window a tap reaches and where, capture, double taps, keys to the
// focus; and the SDL display (with SDL's dummy video driver) turning its events into them.
#include <SDL.h>

#include <cstdlib>

#include "user/tests/user_fixture.h"

namespace ce::user::testing {
namespace {

// Sends headless stylus taps, captured strokes, repeated taps and key presses into a small window
// tree and checks which window each message reaches, which message it is and at which client
// coordinates. The shared window procedure records every mouse and key message in TapLog. SetUp
// clears TapLog and builds the tree, so each test reads only the messages it caused. The last test
// switches to the SDL display under SDL's dummy driver, pushes SDL mouse and key events, and
// checks that they come out as the same window messages and as a hot key.
struct Tap {
  HWND hwnd;
  UINT message;
  WPARAM wparam;
  int x, y;
};

// The log and the switch are static because a window procedure gets no pointer to the test; SetUp
// resets both before each test.
struct TapLog {
  static inline std::vector<Tap> got;
  static inline bool capture_on_down = false;
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) {
      // Coordinates go through short so that each signed 16-bit half keeps its sign: a tap on the
      // border logs (-1, -1), not 65535.
      got.push_back({hwnd, message, wparam, static_cast<short>(LOWORD(lparam)), static_cast<short>(HIWORD(lparam))});
      // With capture_on_down set, the pressed window takes capture and gives it back on its own
      // release, so the moves and the up in between are sent to it wherever the stylus is.
      if (message == WM_LBUTTONDOWN && capture_on_down) SetCapture(hwnd);
      if (message == WM_LBUTTONUP && GetCapture() == hwnd) ReleaseCapture();
    }
    // Key messages are logged with zero coordinates.
    if (message == WM_KEYDOWN || message == WM_CHAR || message == WM_KEYUP)
      got.push_back({hwnd, message, wparam, 0, 0});
    return DefWindowProcW(hwnd, message, wparam, lparam);
  }
};

class DisplayTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    SetDisplayMode(DisplayMode::Headless);
    TapLog::got.clear();
    TapLog::capture_on_down = false;
    // Both classes use TapLog::Proc; only DoubleTaps has CS_DBLCLKS, which is the difference the
    // double-tap test compares.
    for (auto [name, style] : {std::pair{u"Taps", 0u}, std::pair{u"DoubleTaps", static_cast<UINT>(CS_DBLCLKS)}}) {
      WNDCLASSW wc{};
      wc.style = style;
      wc.lpfnWndProc = TapLog::Proc;
      wc.lpszClassName = name;
      ASSERT_NE(RegisterClassW(&wc), 0);
    }
    // A bordered top-level window at (20, 30) with two children, one holding a grandchild.
    top_ = Make(u"Taps", WS_POPUP | WS_BORDER, {20, 30, 220, 230}, nullptr);
    // Offset from the top window's client origin (21, 31), the screen spans are: left_ from (31,
    // 41) to (81, 91), right_ from (121, 131) to (171, 181), and inner_ from (126, 136) to (141,
    // 151).
    left_ = Make(u"Taps", WS_CHILD, {10, 10, 60, 60}, top_);
    right_ = Make(u"DoubleTaps", WS_CHILD, {100, 100, 150, 150}, top_);
    inner_ = Make(u"Taps", WS_CHILD, {5, 5, 20, 20}, right_);
    // Handles what creating and showing the windows queued, so it does not mix into a test's first
    // pump.
    PumpWaiting();
  }
  void TearDown() override {
    // Returns the display to headless, because the SDL test switches it to Always.
    SetDisplayMode(DisplayMode::Headless);
    UserTest::TearDown();
  }
  static HWND Make(const char16_t* cls, DWORD style, RECT r, HWND parent) {
    // WS_VISIBLE is added to every style, and the RECT's right and bottom become width and height.
    HWND hwnd = CreateWindowExW(0, cls, u"", style | WS_VISIBLE, r.left, r.top, r.right - r.left, r.bottom - r.top,
                                parent, nullptr, nullptr, nullptr);
    EXPECT_NE(hwnd, nullptr);
    return hwnd;
  }

 public:
  // These are public because the case tables refer to them through pointers to members such as
  // &DisplayTest::left_.
  HWND top_ = nullptr, left_ = nullptr, right_ = nullptr, inner_ = nullptr;
};

TEST_F(DisplayTest, TapsReachTheWindowUnderTheStylusInClientCoordinates) {
  struct Case {
    POINT screen;
    HWND DisplayTest::*window;
    int x, y;
  };
  // The top window's client area starts at (21, 31), inside its border.
  const Case cases[] = {
      {{31, 41}, &DisplayTest::left_, 0, 0},
      {{80, 90}, &DisplayTest::left_, 49, 49},
      {{81, 91}, &DisplayTest::top_, 60, 60},
      {{121, 131}, &DisplayTest::right_, 0, 0},
      {{127, 137}, &DisplayTest::inner_, 1, 1},
      {{20, 30}, &DisplayTest::top_, -1, -1},  // on the border
  };
  // Right and bottom edges are exclusive. (80, 90) is left_'s last pixel, client (49, 49), while
  // (81, 91) falls to top_ at client (60, 60).
  for (const Case& c : cases) {
    TapLog::got.clear();
    TapScreen(c.screen);
    PumpWaiting();
    // Each tap must give exactly a press and a release, both to the same window at the same client
    // point.
    ASSERT_EQ(TapLog::got.size(), 2u) << c.screen.x << "," << c.screen.y;
    HWND expected = this->*c.window;
    for (const Tap& tap : TapLog::got) {
      EXPECT_EQ(tap.hwnd, expected) << c.screen.x << "," << c.screen.y;
      EXPECT_EQ(tap.x, c.x);
      EXPECT_EQ(tap.y, c.y);
    }
    EXPECT_EQ(TapLog::got[0].message, static_cast<UINT>(WM_LBUTTONDOWN));
    EXPECT_EQ(TapLog::got[0].wparam, static_cast<WPARAM>(MK_LBUTTON));
    EXPECT_EQ(TapLog::got[1].message, static_cast<UINT>(WM_LBUTTONUP));
  }
  TapLog::got.clear();
  // This point lies beyond the top window, which ends at (220, 230), and no other window is there.
  TapScreen(POINT{230, 300});
  PumpWaiting();
  EXPECT_TRUE(TapLog::got.empty()) << "a tap on no window reaches nobody";
}

TEST_F(DisplayTest, CaptureKeepsTheStylusWithTheWindowThatTookIt) {
  TapLog::capture_on_down = true;
  InjectStylus(StylusAction::Down, POINT{40, 50});
  // Pumping here lets the press be dispatched, so capture is taken before the move and the up are
  // injected.
  PumpWaiting();
  InjectStylus(StylusAction::Move, POINT{150, 160});
  InjectStylus(StylusAction::Up, POINT{5, 6});
  PumpWaiting();
  ASSERT_EQ(TapLog::got.size(), 3u);
  for (const Tap& tap : TapLog::got) EXPECT_EQ(tap.hwnd, left_);
  EXPECT_EQ(TapLog::got[1].message, static_cast<UINT>(WM_MOUSEMOVE));
  // (150, 160) lies over right_, yet the move goes to left_ at 150 - 31 = 119.
  EXPECT_EQ(TapLog::got[1].x, 150 - 31);
  EXPECT_EQ(TapLog::got[2].x, 5 - 31) << "outside the window, in its client coordinates";
  // Proc released the capture when it handled the up.
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(DisplayTest, SecondTapIsADoubleTapOnlyWhereTheClassAsksForIt) {
  for (HWND DisplayTest::*window : {&DisplayTest::right_, &DisplayTest::left_}) {
    TapLog::got.clear();
    // (140, 160) is inside right_ but below inner_, so these taps reach right_ itself; (40, 50) is
    // inside left_.
    POINT at = window == &DisplayTest::right_ ? POINT{140, 160} : POINT{40, 50};
    TapScreen(at);
    TapScreen(POINT{at.x + 1, at.y});
    TapScreen(POINT{at.x + 2, at.y});
    PumpWaiting();
    // Three taps give six messages. Index 2 is the second press and index 4 is the third.
    ASSERT_EQ(TapLog::got.size(), 6u);
    bool doubles = window == &DisplayTest::right_;
    EXPECT_EQ(TapLog::got[2].message, static_cast<UINT>(doubles ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN));
    EXPECT_EQ(TapLog::got[4].message, static_cast<UINT>(WM_LBUTTONDOWN)) << "a third tap starts anew";
    EXPECT_EQ(TapLog::got[0].hwnd, this->*window);
  }
}

TEST_F(DisplayTest, KeysGoToTheFocusWindow) {
  SetFocus(inner_);
  PressKey('A');
  PumpWaiting();
  ASSERT_EQ(TapLog::got.size(), 3u);
  EXPECT_EQ(TapLog::got[0].message, static_cast<UINT>(WM_KEYDOWN));
  EXPECT_EQ(TapLog::got[1].message, static_cast<UINT>(WM_CHAR));
  // The 'A' key is expected to produce the character u'a'.
  EXPECT_EQ(TapLog::got[1].wparam, static_cast<WPARAM>(u'a'));
  EXPECT_EQ(TapLog::got[2].message, static_cast<UINT>(WM_KEYUP));
  for (const Tap& tap : TapLog::got) EXPECT_EQ(tap.hwnd, inner_);
}

// Pushes an SDL event as the desktop would deliver it.
void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1); }

TEST_F(DisplayTest, SdlEventsBecomeStylusAndKeys) {
  // The driver is chosen before SetDisplayMode(Always) opens the display.
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  SetDisplayMode(DisplayMode::Always);
  HWND shown = Make(u"Taps", WS_POPUP, {0, 240, 100, 320}, nullptr);
  // The test is skipped when the display could not open.
  if (!IsDisplayOpen()) GTEST_SKIP() << "SDL's dummy video driver is not there";
  // This registration makes the F2 event come out as WM_HOTKEY with id 5, which the loop below
  // waits for.
  ASSERT_TRUE(RegisterHotKey(shown, 5, MOD_WIN, VK_APP2));
  TapLog::got.clear();

  SDL_Event down{};
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.button = SDL_BUTTON_LEFT;
  // Display coordinates are halved with truncation: x 81 becomes 40 and y 100 becomes 50, which is
  // over left_ at client (9, 9).
  down.button.x = 2 * 40 + 1;
  down.button.y = 2 * 50;
  Push(down);
  SDL_Event up = down;
  up.type = SDL_MOUSEBUTTONUP;
  Push(up);
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_F2;
  Push(key);
  key.type = SDL_KEYUP;
  Push(key);

  MSG msg;
  bool hot = false;
  // The loop waits up to 100 times for 20 ms each and dispatches everything, so the taps reach
  // TapLog. It stops once the hot key has been seen.
  for (int i = 0; i < 100 && !hot; ++i) {
    MsgWaitForMultipleObjectsEx(0, nullptr, 20, QS_ALLINPUT, 0);
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_HOTKEY) {
        hot = true;
        EXPECT_EQ(msg.wParam, 5u);
        EXPECT_EQ(msg.lParam, MAKELONG(MOD_WIN, VK_APP2));
      }
      DispatchMessageW(&msg);
    }
  }
  EXPECT_TRUE(hot) << "F2 is the second hardware key";
  // Only the first two entries are checked: the press and the release.
  ASSERT_GE(TapLog::got.size(), 2u);
  EXPECT_EQ(TapLog::got[0].hwnd, left_) << "the window is twice the screen's size";
  EXPECT_EQ(TapLog::got[0].x, 40 - 31);
  EXPECT_EQ(TapLog::got[0].y, 50 - 41);
  EXPECT_EQ(TapLog::got[1].message, static_cast<UINT>(WM_LBUTTONUP));
  CloseDisplay();
  EXPECT_FALSE(IsDisplayOpen());
}

}  // namespace
}  // namespace ce::user::testing
