// Every common-controls test starts from an empty process with the controls' classes
// registered, and a parent window that records what the controls tell it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "ce/commctrl.h"
#include "ce/gdi.h"
#include "testing/canvas.h"
#include "user/tests/user_fixture.h"

namespace ce::commctrl::testing {

using ce::user::testing::kLparam;
using ce::user::testing::kOptional;
using ce::user::testing::kOther;
using ce::user::testing::kParent;
using ce::user::testing::kPosted;
using ce::user::testing::kSent;
using ce::user::testing::kWparam;
using ce::user::testing::MessageLog;
using ce::user::testing::MessageRow;

using ce::testing::Canvas;

// One notification as the parent saw it.
struct Notice {
  // Always set, from the header's own code; the other fields keep their zero defaults unless
  // Describe knows the record that belongs to that code.
  UINT code;
  int item = 0;       // list view: iItem; up-down: iPos; toolbar: iItem
  int delta = 0;      // up-down: iDelta
  UINT new_state = 0; // list view
  UINT old_state = 0; // list view
};

// What the parent window saw and how it answers.
struct ParentWindow {
  // Function-local statics give one record for the whole process, so the free window procedure
  // Proc and the tests reach it without an instance. Reset empties it between tests.
  static std::vector<Notice>& Notices() {
    static std::vector<Notice> notices;
    return notices;
  }
  // Answers WM_NOTIFY; may change the record it was given.
  static std::function<LRESULT(NMHDR*)>& Answer() {
    // Empty by default. While it is empty, Proc answers 0 to every WM_NOTIFY.
    static std::function<LRESULT(NMHDR*)> answer;
    return answer;
  }
  // The wparam of every WM_HSCROLL and WM_VSCROLL, both directions mixed in the order they
  // arrived.
  static std::vector<WPARAM>& Scrolls() {
    static std::vector<WPARAM> scrolls;
    return scrolls;
  }
  // The wparam of each WM_COMMAND. For a toolbar tap this holds the command id in the low word and
  // BN_CLICKED in the high word.
  static std::vector<WPARAM>& Commands() {
    static std::vector<WPARAM> commands;
    return commands;
  }

  // Reads past the NMHDR only for codes whose record is known to extend it: the four list-view
  // item codes, UDN_DELTAPOS and TBN_DROPDOWN. Any other code returns just the code, so the casts
  // below never read beyond the record that was sent.
  static Notice Describe(const NMHDR* header) {
    Notice notice{header->code};
    UINT code = header->code;
    if (code == LVN_ITEMCHANGING || code == LVN_ITEMCHANGED || code == LVN_INSERTITEM || code == LVN_DELETEITEM) {
      auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
      notice.item = change->iItem;
      notice.new_state = change->uNewState;
      notice.old_state = change->uOldState;
    } else if (code == UDN_DELTAPOS) {
      auto* step = reinterpret_cast<const NMUPDOWN*>(header);
      notice.item = step->iPos;
      notice.delta = step->iDelta;
    } else if (code == TBN_DROPDOWN) {
      // For a drop-down, iItem carries the button's command id, not its position. The toolbar
      // tests expect 1051 for More printing.
      notice.item = reinterpret_cast<const NMTOOLBARW*>(header)->iItem;
    }
    return notice;
  }

  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
      case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lparam);
        // Recorded before Answer runs, so the notice shows the record as the control sent it, even
        // if Answer then changes it.
        Notices().push_back(Describe(header));
        // Whatever Answer returns becomes the WM_NOTIFY result that the control sees.
        return Answer() ? Answer()(header) : 0;
      }
      case WM_HSCROLL:
      case WM_VSCROLL:
        Scrolls().push_back(wparam);
        return 0;
      case WM_COMMAND:
        Commands().push_back(wparam);
        return 0;
      default:
        return DefWindowProcW(hwnd, message, wparam, lparam);
    }
  }

  // Called from both SetUp and TearDown, so one test's records and answer cannot reach the next
  // test through the statics.
  static void Reset() {
    Notices().clear();
    Answer() = nullptr;
    Scrolls().clear();
    Commands().clear();
  }
};

class CommonControlsTest : public ce::user::testing::UserTest {
 protected:
  void SetUp() override {
    // The base SetUp runs first, so the reset, the class registration and the parent window below
    // all happen in the process state it leaves.
    UserTest::SetUp();
    ParentWindow::Reset();
    // Painting is the window system's own sequence; the tables leave it out.
    MessageLog::Current().Ignore(WM_PAINT);
    MessageLog::Current().Ignore(WM_ERASEBKGND);
    // Registers the controls' classes before any test creates a control.
    InitCommonControls();
    WNDCLASSW wc{};
    wc.lpfnWndProc = ParentWindow::Proc;
    wc.lpszClassName = u"TestParent";
    // A fatal assertion here ends SetUp; gtest then skips the test body but still runs TearDown.
    ASSERT_NE(RegisterClassW(&wc), 0);
    // A visible 240 by 320 popup with no owner. The toolbar tests place their 26-pixel bar at y
    // 294, so it ends exactly at the bottom edge (294 + 26 = 320).
    parent_ = CreateWindowExW(0, u"TestParent", u"Parent", WS_POPUP | WS_VISIBLE, 0, 0, 240, 320, nullptr, nullptr,
                              nullptr, nullptr);
    ASSERT_NE(parent_, nullptr);
  }
  void TearDown() override {
    ParentWindow::Reset();
    UserTest::TearDown();
  }

  HWND Child(const char16_t* cls, DWORD style, int id, int x, int y, int cx, int cy, const char16_t* text = u"") {
    // A child window takes its id in the HMENU argument. The cast goes through INT_PTR so the int
    // is widened to pointer size first.
    return CreateWindowExW(0, cls, text, WS_CHILD | WS_VISIBLE | style, x, y, cx, cy, parent_,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), nullptr, nullptr);
  }

  static std::vector<UINT> Codes() {
    std::vector<UINT> codes;
    // Only the codes are kept, in arrival order, so a test can compare a whole sequence in one
    // expectation.
    for (const Notice& notice : ParentWindow::Notices()) codes.push_back(notice.code);
    return codes;
  }

  // Set by SetUp. Children made by Child and the toolbar report to it through ParentWindow::Proc.
  HWND parent_ = nullptr;
};

// Packs client coordinates into a mouse message's lparam, x in the low word and y in the high
// word; for example (10, 20) gives 0x0014000A.
inline LPARAM Point(int x, int y) { return MAKELONG(x, y); }

}  // namespace ce::commctrl::testing
