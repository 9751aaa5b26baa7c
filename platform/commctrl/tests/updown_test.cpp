// Up-down: the messages of a step (UDN_DELTAPOS, the buddy's new text, the scroll report),
// the parent's refusal and change of a step, 16- and 32-bit ranges including reversed ones,
// positions read back from the buddy, and the buddy's placement and keys.
#include "commctrl/tests/commctrl_fixture.h"

namespace ce::commctrl::testing {
namespace {

class UpDownTest : public CommonControlsTest {
 protected:
  void SetUp() override {
    CommonControlsTest::SetUp();
    // ES_NUMBER starts the buddy empty. UDS_SETBUDDYINT makes the up-down write each new position
    // into it as text.
    edit_ = Child(u"EDIT", ES_NUMBER, 1001, 10, 10, 60, 20, u"");
    updown_ = Child(UPDOWN_CLASSW, UDS_SETBUDDYINT | UDS_ARROWKEYS, 1002, 70, 10, 12, 20);
    ASSERT_NE(updown_, nullptr);
    // The buddy is set explicitly, since the up-down is created without UDS_AUTOBUDDY.
    SendMessageW(updown_, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit_), 0);
  }

  // Reads up to 63 characters, enough for any position these tests produce.
  std::u16string BuddyText() {
    WCHAR text[64] = {};
    GetWindowTextW(edit_, text, 64);
    return text;
  }
  // A tap on the upper or the lower arrow, stylus down and up.
  void Tap(bool up) {
    RECT r;
    GetClientRect(updown_, &r);
    // Points 2 pixels below the top or 3 above the bottom, so each tap lands well inside one arrow
    // half.
    LPARAM where = up ? Point(r.right / 2, 2) : Point(r.right / 2, r.bottom - 3);
    SendMessageW(updown_, WM_LBUTTONDOWN, 0, where);
    SendMessageW(updown_, WM_LBUTTONUP, 0, where);
  }

  HWND edit_ = nullptr;
  HWND updown_ = nullptr;
};

TEST_F(UpDownTest, StepAsksTheParentUpdatesTheBuddyAndReports) {
  // The 16-bit range packs the upper bound in the low word and the lower bound in the high word,
  // so this is 1 to 60.
  SendMessageW(updown_, UDM_SETRANGE, 0, MAKELONG(60, 1));
  SendMessageW(updown_, UDM_SETPOS, 0, MAKELONG(10, 0));
  EXPECT_EQ(BuddyText(), u"10");
  auto& log = MessageLog::Current();
  log.Watch(updown_);
  log.Watch(parent_, kParent);
  log.Watch(edit_, kOther);
  // Timers, text reads and capture changes vary between runs, so they are dropped and only the
  // step's own messages are compared.
  log.Ignore(WM_TIMER);
  log.Ignore(WM_GETTEXT);
  log.Ignore(WM_GETTEXTLENGTH);
  log.Ignore(WM_CAPTURECHANGED);
  Tap(true);
  // The order is fixed: the parent is asked first; only then does the buddy get its text, which
  // makes the edit send EN_UPDATE and EN_CHANGE; the new position follows in WM_VSCROLL, and
  // SB_ENDSCROLL follows on release.
  log.Expect("up arrow",
             {
                 {WM_LBUTTONDOWN, kSent},
                 {WM_NOTIFY, kSent | kParent | kWparam, 1002},
                 {WM_SETTEXT, kSent | kOther},
                 {WM_COMMAND, kSent | kParent | kWparam, MAKELONG(1001, EN_UPDATE)},
                 {WM_COMMAND, kSent | kParent | kWparam, MAKELONG(1001, EN_CHANGE)},
                 {WM_VSCROLL, kSent | kParent | kWparam | kLparam, MAKELONG(SB_THUMBPOSITION, 11),
                  reinterpret_cast<LPARAM>(updown_)},
                 {WM_LBUTTONUP, kSent},
                 {WM_VSCROLL, kSent | kParent | kWparam, MAKELONG(SB_ENDSCROLL, 11)},
             });
  ASSERT_EQ(ParentWindow::Notices().size(), 1u);
  EXPECT_EQ(ParentWindow::Notices()[0].code, UDN_DELTAPOS);
  // iPos carries the position before the step (10). The new one is iPos + iDelta = 11.
  EXPECT_EQ(ParentWindow::Notices()[0].item, 10) << "iPos: the position before the step";
  EXPECT_EQ(ParentWindow::Notices()[0].delta, 1);
  EXPECT_EQ(BuddyText(), u"11");
  EXPECT_EQ(LOWORD(SendMessageW(updown_, UDM_GETPOS, 0, 0)), 11);
}

TEST_F(UpDownTest, RefusedStepLeavesPositionAndBuddyButStillReports) {
  // UDM_SETRANGE32 takes the lower bound in wParam and the upper in lParam: 0 to 500.
  SendMessageW(updown_, UDM_SETRANGE32, 0, 500);
  SendMessageW(updown_, UDM_SETPOS32, 0, 30);
  // A nonzero answer to UDN_DELTAPOS refuses the step. All other notices are answered 0.
  ParentWindow::Answer() = [](NMHDR* header) -> LRESULT { return header->code == UDN_DELTAPOS; };
  auto& log = MessageLog::Current();
  log.Watch(updown_);
  log.Watch(parent_, kParent);
  log.Watch(edit_, kOther);
  log.Ignore(WM_TIMER);
  log.Ignore(WM_GETTEXT);
  log.Ignore(WM_GETTEXTLENGTH);
  log.Ignore(WM_CAPTURECHANGED);
  Tap(false);
  // No WM_SETTEXT and no EN_ messages appear, yet both scroll reports still come, carrying the
  // unchanged 30.
  log.Expect("refused down arrow",
             {
                 {WM_LBUTTONDOWN, kSent},
                 {WM_NOTIFY, kSent | kParent},
                 {WM_VSCROLL, kSent | kParent | kWparam, MAKELONG(SB_THUMBPOSITION, 30)},
                 {WM_LBUTTONUP, kSent},
                 {WM_VSCROLL, kSent | kParent | kWparam, MAKELONG(SB_ENDSCROLL, 30)},
             });
  EXPECT_EQ(BuddyText(), u"30");
}

TEST_F(UpDownTest, ParentMayChangeTheStep) {
  SendMessageW(updown_, UDM_SETRANGE32, 0, 384);
  SendMessageW(updown_, UDM_SETPOS32, 0, 100);
  ParentWindow::Answer() = [](NMHDR* header) -> LRESULT {
    // The parent may rewrite iDelta before answering. Times 8 turns the step of 1 into 8, so 100
    // becomes 108.
    reinterpret_cast<NMUPDOWN*>(header)->iDelta *= 8;
    return 0;
  };
  Tap(true);
  EXPECT_EQ(SendMessageW(updown_, UDM_GETPOS32, 0, 0), 108);
  EXPECT_EQ(BuddyText(), u"108");
}

struct RangeCase {
  const char* name;
  // Chooses which range message sets lower and upper, and so how they are packed.
  bool wide;  // UDM_SETRANGE32 rather than UDM_SETRANGE
  int lower, upper, start;
  bool up;
  // ORed into the style for that case only, since the style is reset for each case.
  DWORD extra_style;
  int expected;
  // The text expected in the buddy, which is formatted separately from the numeric position.
  const char16_t* text;
};

TEST_F(UpDownTest, StepsWithinRanges) {
  const RangeCase cases[] = {
      {"16-bit up", false, 1, 60, 10, true, 0, 11, u"11"},
      {"16-bit stops at the upper end", false, 0, 255, 255, true, 0, 255, u"255"},
      {"16-bit down stops at the lower end", false, 0, 63, 0, false, 0, 0, u"0"},
      {"16-bit reversed: up moves towards the upper bound", false, 10, 0, 5, true, 0, 4, u"4"},
      {"16-bit reversed: down moves away from it", false, 10, 0, 5, false, 0, 6, u"6"},
      {"16-bit negative", false, -20, -5, -5, false, 0, -6, u"-6"},
      {"32-bit beyond 16 bits, thousands", true, 0, 100000, 99999, true, 0, 100000, u"100,000"},
      {"32-bit without separators", true, 0, 100000, 99999, true, UDS_NOTHOUSANDS, 100000, u"100000"},
      {"32-bit reversed", true, 70000, -70000, -69999, true, 0, -70000, u"-70,000"},
      {"wraps past the upper end", false, 0, 3, 3, true, UDS_WRAP, 0, u"0"},
      {"wraps past the lower end", true, 0, 3, 0, false, UDS_WRAP, 3, u"3"},
  };
  for (const RangeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Replaces the whole style each time, so one case's UDS_WRAP or UDS_NOTHOUSANDS never carries
    // into the next. This also drops UDS_ARROWKEYS.
    SetWindowLongW(updown_, GWL_STYLE, static_cast<LONG>(WS_CHILD | WS_VISIBLE | UDS_SETBUDDYINT | c.extra_style));
    if (c.wide)
      SendMessageW(updown_, UDM_SETRANGE32, static_cast<WPARAM>(c.lower), c.upper);
    else
      SendMessageW(updown_, UDM_SETRANGE, 0, MAKELONG(c.upper, c.lower));
    SendMessageW(updown_, UDM_SETPOS32, 0, c.start);
    Tap(c.up);
    // Starts as TRUE so that the check below proves UDM_GETPOS32 wrote FALSE, not that it left the
    // value alone.
    BOOL error = TRUE;
    EXPECT_EQ(SendMessageW(updown_, UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&error)), c.expected);
    EXPECT_FALSE(error);
    EXPECT_EQ(BuddyText(), c.text);
  }
}

TEST_F(UpDownTest, RangeMessagesPackBoundsAsTheHandheldDoes) {
  SendMessageW(updown_, UDM_SETRANGE, 0, MAKELONG(60, 1));  // lower bound in the high word
  // UDM_GETRANGE answers in the same packing it was given: upper in the low word, lower in the
  // high word.
  EXPECT_EQ(SendMessageW(updown_, UDM_GETRANGE, 0, 0), MAKELONG(60, 1));
  int lower = 0, upper = 0;
  SendMessageW(updown_, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
  EXPECT_EQ(lower, 1);
  EXPECT_EQ(upper, 60);
  // The negative lower bound is carried through wParam's unsigned type and read back intact.
  SendMessageW(updown_, UDM_SETRANGE32, static_cast<WPARAM>(-100000), 200000);
  SendMessageW(updown_, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
  EXPECT_EQ(lower, -100000);
  EXPECT_EQ(upper, 200000);
}

TEST_F(UpDownTest, DefaultRangeRunsFromHundredDownToZero) {
  HWND plain = Child(UPDOWN_CLASSW, 0, 1003, 100, 10, 12, 20);
  int lower = -1, upper = -1;
  SendMessageW(plain, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
  // By default the lower bound is 100 and the upper is 0, so up counts towards 0.
  EXPECT_EQ(lower, 100);
  EXPECT_EQ(upper, 0);
  EXPECT_EQ(SendMessageW(plain, UDM_GETPOS, 0, 0), 0) << "no buddy: the position, no error";
}

TEST_F(UpDownTest, SetPosClampsAndAnswersThePreviousPosition) {
  SendMessageW(updown_, UDM_SETRANGE, 0, MAKELONG(60, 1));
  SendMessageW(updown_, UDM_SETPOS, 0, MAKELONG(10, 0));
  // UDM_SETPOS answers the position before the call, 10. The new value 99 is clamped to the upper
  // bound 60.
  EXPECT_EQ(SendMessageW(updown_, UDM_SETPOS, 0, MAKELONG(99, 0)), 10);
  EXPECT_EQ(LOWORD(SendMessageW(updown_, UDM_GETPOS, 0, 0)), 60);
  EXPECT_EQ(BuddyText(), u"60");
  // The 32-bit message also answers the previous position, and clamps -5 up to the lower bound 1.
  EXPECT_EQ(SendMessageW(updown_, UDM_SETPOS32, 0, -5), 60);
  EXPECT_EQ(SendMessageW(updown_, UDM_GETPOS32, 0, 0), 1);
}

TEST_F(UpDownTest, PositionIsReadFromTheBuddy) {
  SendMessageW(updown_, UDM_SETRANGE, 0, MAKELONG(255, 0));
  struct {
    const char16_t* text;
    WORD position;
    bool error;
  } cases[] = {
      {u"34", 34, false},
      {u"1,0", 10, false},
      {u"300", 255, true},  // out of range: brought in, and said so
      {u"abc", 255, true},  // not a number: the last position, and said so
      {u"", 255, true},
  };
  for (const auto& c : cases) {
    // The texts are plain ASCII, so narrowing each UTF-16 unit to char gives a readable trace
    // label.
    SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
    SetWindowTextW(edit_, c.text);
    LRESULT reply = SendMessageW(updown_, UDM_GETPOS, 0, 0);
    EXPECT_EQ(LOWORD(reply), c.position);
    // A nonzero high word of the reply signals that the buddy text was out of range or not a
    // number.
    EXPECT_EQ(HIWORD(reply) != 0, c.error);
  }
}

TEST_F(UpDownTest, HexadecimalBase) {
  SendMessageW(updown_, UDM_SETRANGE32, 0, 1000);
  // UDM_SETBASE answers the previous base, 10.
  EXPECT_EQ(SendMessageW(updown_, UDM_SETBASE, 16, 0), 10);
  SendMessageW(updown_, UDM_SETPOS32, 0, 255);
  // In base 16 the buddy shows a 0x prefix and four upper-case digits.
  EXPECT_EQ(BuddyText(), u"0x00FF");
  SetWindowTextW(edit_, u"0x10");
  EXPECT_EQ(SendMessageW(updown_, UDM_GETPOS32, 0, 0), 16);
  // A base other than 10 or 16 is refused with 0.
  EXPECT_EQ(SendMessageW(updown_, UDM_SETBASE, 7, 0), 0) << "only 10 and 16";
}

TEST_F(UpDownTest, ArrowKeysTypedIntoTheBuddyStep) {
  SendMessageW(updown_, UDM_SETRANGE, 0, MAKELONG(60, 1));
  SendMessageW(updown_, UDM_SETPOS, 0, MAKELONG(10, 0));
  // UDS_ARROWKEYS makes arrow keys sent to the buddy step the up-down instead of reaching the
  // edit.
  SendMessageW(edit_, WM_KEYDOWN, VK_UP, 0);
  SendMessageW(edit_, WM_KEYUP, VK_UP, 0);
  SendMessageW(edit_, WM_KEYDOWN, VK_UP, 0);
  // Repeated key-downs with no release each step and report SB_THUMBPOSITION. Only the one key
  // release adds SB_ENDSCROLL. The path runs 11, 12, 11, 10.
  SendMessageW(edit_, WM_KEYDOWN, VK_DOWN, 0);
  SendMessageW(edit_, WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(BuddyText(), u"10");
  std::vector<WPARAM> expected = {MAKELONG(SB_THUMBPOSITION, 11), MAKELONG(SB_ENDSCROLL, 11),
                                  MAKELONG(SB_THUMBPOSITION, 12), MAKELONG(SB_THUMBPOSITION, 11),
                                  MAKELONG(SB_THUMBPOSITION, 10)};
  EXPECT_EQ(ParentWindow::Scrolls(), expected);
  // Other keys still reach the edit.
  SendMessageW(edit_, WM_CHAR, u'5', 0);
  // Keys other than the arrows still reach the edit and change its text.
  EXPECT_NE(BuddyText(), u"10");
}

TEST_F(UpDownTest, AutoBuddyTakesThePreviousControlAndAlignsInsideIt) {
  HWND number = Child(u"EDIT", ES_NUMBER, 1010, 100, 50, 60, 20, u"");
  // Created right after the edit, with zero height, so it takes that edit as buddy and gets its
  // size from it.
  HWND spin = Child(UPDOWN_CLASSW, UDS_AUTOBUDDY | UDS_ALIGNRIGHT | UDS_SETBUDDYINT, 1011, 0, 0, 13, 0);
  ASSERT_NE(spin, nullptr);
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(spin, UDM_GETBUDDY, 0, 0)), number);
  RECT buddy, own;
  GetWindowRect(number, &buddy);
  GetWindowRect(spin, &own);
  // UDS_ALIGNRIGHT narrows the buddy by the up-down's width (60 - 13 = 47) and places the up-down
  // just past its right edge at the same height.
  EXPECT_EQ(buddy.right - buddy.left, 60 - 13);
  EXPECT_EQ(own.left, buddy.right);
  EXPECT_EQ(own.right - own.left, 13);
  EXPECT_EQ(own.top, buddy.top);
  EXPECT_EQ(own.bottom, buddy.bottom);
  // A new buddy replaces the old one, which is given back.
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(spin, UDM_SETBUDDY, reinterpret_cast<WPARAM>(edit_), 0)), number);
}

TEST_F(UpDownTest, DestroyedBuddyIsForgottenSafely) {
  SendMessageW(updown_, UDM_SETRANGE, 0, MAKELONG(60, 1));
  // The up-down keeps the handle of a buddy that no longer exists.
  DestroyWindow(edit_);
  Tap(true);
  // With no buddy to read, the stored position is 0, below the range 1-60, and one step up leaves
  // it at 1.
  EXPECT_EQ(SendMessageW(updown_, UDM_GETPOS32, 0, 0), 1) << "from 0, outside the range, one step up";
  // The test also destroys the up-down while it has no buddy.
  DestroyWindow(updown_);
}

}  // namespace
}  // namespace ce::commctrl::testing
