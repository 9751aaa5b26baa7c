// Geometry, Z order, enabling and focus.
#include "user/tests/user_fixture.h"

namespace ce::user::testing {
namespace {

using GeometryTest = UserTest;

// Checks which messages SetWindowPos, MoveWindow, SetFocus, EnableWindow and ShowWindow send to
// watched windows, recorded with MessageLog. It also checks window and point positions, Z order
// among topmost and other top-level windows, and how focus and activation move. Each test
// registers the Plain class and builds its own windows.
TEST_F(GeometryTest, SetWindowPosFlagsDecideWhatChanges) {
  RegisterPlainClass(u"Plain");
  HWND top = CreateWindowExW(0, u"Plain", nullptr, WS_POPUP, 10, 20, 100, 80, nullptr, nullptr, nullptr, nullptr);
  HWND child = CreateWindowExW(0, u"Plain", nullptr, WS_CHILD | WS_VISIBLE, 5, 5, 30, 30, top, nullptr, nullptr, nullptr);
  auto& log = MessageLog::Current();
  log.Watch(child);
  // A move without a resize sends the position pair and WM_MOVE with the new client position (7,
  // 8), but no WM_SIZE.
  SetWindowPos(child, nullptr, 7, 8, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  log.Expect("move only", {{WM_WINDOWPOSCHANGING, kSent}, {WM_WINDOWPOSCHANGED, kSent},
                           {WM_MOVE, kSent | kLparam, 0, MAKELONG(7, 8)}});
  // The same position with a new size sends WM_SIZE with 40 by 50 and no WM_MOVE.
  MoveWindow(child, 7, 8, 40, 50, TRUE);
  log.Expect("size only", {{WM_WINDOWPOSCHANGING, kSent}, {WM_WINDOWPOSCHANGED, kSent},
                           {WM_SIZE, kSent | kLparam, 0, MAKELONG(40, 50)}});
  // Asking for the current position and size sends WM_WINDOWPOSCHANGING alone, with no
  // WM_WINDOWPOSCHANGED.
  SetWindowPos(child, nullptr, 7, 8, 40, 50, SWP_NOZORDER);
  log.Expect("nothing changes", {{WM_WINDOWPOSCHANGING, kSent}});

  RECT rect;
  GetWindowRect(child, &rect);
  // The borderless popup's client origin is its window origin (10, 20), so the child at (7, 8)
  // sits at screen (17, 28).
  EXPECT_EQ(rect.left, 17);
  EXPECT_EQ(rect.top, 28);
  POINT points[2] = {{0, 0}, {1, 1}};
  MapWindowPoints(child, top, points, 2);
  // Child point (1, 1) becomes (8, 9) in top's client coordinates.
  EXPECT_EQ(points[1].x, 8);
  EXPECT_EQ(points[1].y, 9);
  POINT screen{0, 0};
  ClientToScreen(child, &screen);
  ScreenToClient(top, &screen);
  EXPECT_EQ(screen.x, 7);

  SetWindowPos(child, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
  EXPECT_FALSE(IsWindowVisible(child));
  // top was created without WS_VISIBLE. A child counts as visible only when its parents are
  // visible too, so both must be shown.
  EXPECT_FALSE(IsWindowVisible(top));
  ShowWindow(top, SW_SHOW);
  ShowWindow(child, SW_SHOWNA);
  EXPECT_TRUE(IsWindowVisible(child));
}

TEST_F(GeometryTest, TopmostWindowsStayAboveTheOthers) {
  RegisterPlainClass(u"Plain");
  HWND low = CreateWindowExW(0, u"Plain", nullptr, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  HWND high = CreateWindowExW(WS_EX_TOPMOST, u"Plain", nullptr, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  HWND later = CreateWindowExW(0, u"Plain", nullptr, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  // The WS_EX_TOPMOST window ranks first, ahead of the later window. The order is high, later,
  // low.
  EXPECT_EQ(GetWindow(later, GW_HWNDFIRST), high);
  EXPECT_EQ(GetWindow(high, GW_HWNDNEXT), later);
  SetWindowPos(low, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // HWND_TOPMOST puts low at the head of the order.
  EXPECT_EQ(GetWindow(later, GW_HWNDFIRST), low);
  SetWindowPos(low, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(GetWindow(later, GW_HWNDFIRST), high);
  // HWND_NOTOPMOST puts low at the head of the non-topmost windows, below high: high, low, later.
  EXPECT_EQ(GetWindow(high, GW_HWNDNEXT), low);
  SetWindowPos(high, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // HWND_BOTTOM moves high after every other window and clears its WS_EX_TOPMOST.
  EXPECT_EQ(GetWindow(later, GW_HWNDLAST), high);
  EXPECT_FALSE(GetWindowLongW(high, GWL_EXSTYLE) & WS_EX_TOPMOST);
}

TEST_F(GeometryTest, FocusActivationAndEnabling) {
  RegisterPlainClass(u"Plain");
  HWND first = CreateWindowExW(0, u"Plain", nullptr, WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  HWND child = CreateWindowExW(0, u"Plain", nullptr, WS_CHILD | WS_VISIBLE, 0, 0, 5, 5, first, nullptr, nullptr, nullptr);
  HWND second = CreateWindowExW(0, u"Plain", nullptr, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  auto& log = MessageLog::Current();
  log.Watch(first);
  log.Watch(child, kOther);
  // SetFocus returns the old focus, first. first is told the new focus in wParam, and the child is
  // told the old one.
  EXPECT_EQ(SetFocus(child), first);
  log.Expect("focus to the child", {{WM_KILLFOCUS, kSent | kWparam, reinterpret_cast<WPARAM>(child)},
                                    {WM_SETFOCUS, kSent | kOther | kWparam, reinterpret_cast<WPARAM>(first)}});
  // EnableWindow returns nonzero only when the window was already disabled. Disabling the focus
  // window cancels its mode, takes its focus away and leaves no focus at all.
  EXPECT_FALSE(EnableWindow(child, FALSE));
  log.Expect("disabling the focus", {{WM_CANCELMODE, kSent | kOther},
                                     {WM_KILLFOCUS, kSent | kOther},
                                     {WM_ENABLE, kSent | kOther | kWparam, FALSE}});
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_EQ(SetFocus(child), nullptr) << "a disabled window takes no focus";
  EXPECT_TRUE(EnableWindow(child, FALSE)) << "it was disabled already";
  log.Clear();

  ShowWindow(second, SW_SHOW);
  // Showing second activates it and gives it focus. first gets WM_ACTIVATE with WA_INACTIVE and
  // second in lParam.
  EXPECT_EQ(GetActiveWindow(), second);
  EXPECT_EQ(GetFocus(), second);
  log.Expect("deactivated", {{WM_ACTIVATE, kSent | kWparam | kLparam, WA_INACTIVE, reinterpret_cast<LPARAM>(second)}});
  EXPECT_TRUE(SetForegroundWindow(first));
  EXPECT_EQ(GetForegroundWindow(), first);
  // Focus goes to first itself, not to its disabled child.
  EXPECT_EQ(GetFocus(), first);
  ShowWindow(first, SW_HIDE);
  EXPECT_EQ(GetActiveWindow(), second) << "hiding the active window activates another";
}

}  // namespace
}  // namespace ce::user::testing
