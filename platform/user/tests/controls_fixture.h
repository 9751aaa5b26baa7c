// A parent window for controls under test, watched by the message log, and small helpers to
// make controls and tap them.
#pragma once

#include "ce/gdi.h"
#include "user/control_support.h"
#include "user/tests/user_fixture.h"

namespace ce::user::testing {

// ControlsTest gives each test a visible 240 by 268 popup parent at (0, 26) on top of UserTest's
// setup. Make creates child controls in that parent, passing the control id through the HMENU
// argument. WatchParent has the message log record what reaches the parent, ignoring painting,
// colour, focus, activation and position traffic. Command builds the WM_COMMAND row a test expects
// the parent to get. Tests usually make their controls, then call WatchParent, then act, then
// check the rows with MessageLog::Current().Expect. Tap sends a button-down and button-up at one
// client point.
class ControlsTest : public UserTest {
 protected:
  void SetUp() override {
    // The base setup runs first, so the window class can be registered and the parent created on
    // top of it.
    UserTest::SetUp();
    RegisterPlainClass(u"ControlParent");
    parent_ = CreateWindowExW(0, u"ControlParent", u"Parent", WS_POPUP | WS_VISIBLE, 0, 26, 240, 268, nullptr,
                              nullptr, nullptr, nullptr);
    ASSERT_NE(parent_, nullptr);
  }

  // The rectangle is in the parent's client coordinates. It becomes a position plus width and
  // height, and the default is 120 by 20 pixels at (4, 4).
  HWND Make(const char16_t* cls, DWORD style, int id, const char16_t* text = u"", RECT rect = {4, 4, 124, 24}) {
    HWND hwnd = CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, rect.left, rect.top,
                                rect.right - rect.left, rect.bottom - rect.top, parent_,
                                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
    // EXPECT rather than ASSERT because the helper returns a value, and the last error is printed
    // on failure.
    EXPECT_NE(hwnd, nullptr) << "error " << GetLastError();
    return hwnd;
  }

  // Watches the parent only, without the traffic every change brings.
  void WatchParent() {
    MessageLog& log = MessageLog::Current();
    log.Watch(parent_, kParent);
    for (UINT message : {WM_PAINT, WM_DRAWITEM, WM_CTLCOLORBTN, WM_CTLCOLOREDIT, WM_CTLCOLORSTATIC,
                         WM_CTLCOLORLISTBOX, WM_CAPTURECHANGED, WM_PARENTNOTIFY, WM_WINDOWPOSCHANGING,
                         WM_WINDOWPOSCHANGED, WM_ACTIVATE, WM_SETFOCUS, WM_KILLFOCUS, WM_NCACTIVATE, WM_MOUSEACTIVATE,
                         WM_GETDLGCODE, WM_MOVE, WM_SIZE})
      log.Ignore(message);
  }

  static void Tap(HWND hwnd, int x, int y) {
    // The button-down carries 1 and the button-up 0 in wparam. Both are sent, so the control has
    // handled the tap when Tap returns.
    SendMessageW(hwnd, WM_LBUTTONDOWN, 1, MAKELONG(x, y));
    SendMessageW(hwnd, WM_LBUTTONUP, 0, MAKELONG(x, y));
  }

  static MessageRow Command(int id, int code, unsigned flags = 0) {
    // The wparam is MAKELONG(id, code), as the parent receives it. kWparam is set, and flags such
    // as kOptional are ORed in.
    return {WM_COMMAND, kSent | kParent | kWparam | flags, static_cast<WPARAM>(MAKELONG(id, code)), 0};
  }

  HWND parent_ = nullptr;
};

}  // namespace ce::user::testing
