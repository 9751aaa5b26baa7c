// Edit controls: typing with EN_UPDATE/EN_CHANGE, limits with EN_MAXTEXT, digits only, read
// only, selections set and read, stylus selection, lines of multi-line boxes.
#include "user/tests/controls_fixture.h"

namespace ce::user::testing {
namespace {

using EditTest = ControlsTest;

// Drives edit controls by sending characters and keys and by reading text and selections back.
// Typing raises EN_UPDATE then EN_CHANGE once per character, and a character past the limit brings
// EN_MAXTEXT. Style bits filter what typing may insert. EM_SETSEL's arguments are put in order and
// clamped. A stylus drag selects from where it went down. Multi-line boxes answer line queries in
// which CR LF ends a line. TextOf reads up to 255 characters of window text, Type sends one
// WM_CHAR per UTF-16 unit so each unit is its own edit, and Selection reads both ends of the
// selection through EM_GETSEL's out pointers.
std::u16string TextOf(HWND hwnd) {
  WCHAR buffer[256];
  GetWindowTextW(hwnd, buffer, 256);
  return buffer;
}

void Type(HWND hwnd, std::u16string_view text) {
  for (char16_t ch : text) SendMessageW(hwnd, WM_CHAR, ch, 0);
}

std::pair<DWORD, DWORD> Selection(HWND edit) {
  DWORD start = 0, end = 0;
  // The same message also returns both ends packed into one value, which SelectionsSetAndRead
  // checks too.
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return {start, end};
}

TEST_F(EditTest, TypingNotifiesUpdateThenChange) {
  HWND edit = Make(u"EDIT", ES_LEFT | WS_BORDER, 1036);
  WatchParent();
  // Two characters give two EN_UPDATE/EN_CHANGE pairs, each update before its change.
  Type(edit, u"ab");
  MessageLog::Current().Expect("typing", {Command(1036, EN_UPDATE), Command(1036, EN_CHANGE),
                                          Command(1036, EN_UPDATE), Command(1036, EN_CHANGE)});
  SendMessageW(edit, WM_CHAR, VK_BACK, 0);
  MessageLog::Current().Expect("backspace", {Command(1036, EN_UPDATE), Command(1036, EN_CHANGE)});
  EXPECT_EQ(TextOf(edit), u"a");
  // Typing by the user sets the modify flag.
  EXPECT_TRUE(SendMessageW(edit, EM_GETMODIFY, 0, 0));
}

TEST_F(EditTest, LimitStopsTypingWithMaxText) {
  HWND edit = Make(u"EDIT", ES_LEFT, 1);
  SendMessageW(edit, EM_LIMITTEXT, 3, 0);
  EXPECT_EQ(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0), 3);
  // "12" is typed before watching, so only "34" is logged: '3' fills the last place and notifies
  // as usual, and '4' is refused with EN_MAXTEXT alone.
  Type(edit, u"12");
  WatchParent();
  Type(edit, u"34");
  MessageLog::Current().Expect("at the limit", {Command(1, EN_UPDATE), Command(1, EN_CHANGE), Command(1, EN_MAXTEXT)});
  EXPECT_EQ(TextOf(edit), u"123");
  // Pasting over a selection keeps to the limit too.
  SendMessageW(edit, EM_SETSEL, 1, 2);
  // Removing the selected "2" leaves 2 characters and room for 1, so only "x" of "xyz" goes in,
  // giving "1x3".
  SendMessageW(edit, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(u"xyz"));
  EXPECT_EQ(TextOf(edit), u"1x3");
  // 0 lifts the limit to the largest there is.
  SendMessageW(edit, EM_LIMITTEXT, 0, 0);
  EXPECT_EQ(SendMessageW(edit, EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE);
}

TEST_F(EditTest, DigitsOnlyAndReadOnly) {
  struct Case {
    DWORD style;
    std::u16string typed, expected;
  };
  // ES_NUMBER drops both letters and '-'. Read-only refuses typed text even with ES_NUMBER added.
  // ES_UPPERCASE converts. A single-line box drops '\r'.
  const Case cases[] = {
      {ES_NUMBER, u"1a2-3", u"123"},
      {ES_READONLY, u"12", u""},
      {ES_READONLY | ES_NUMBER, u"7", u""},
      {ES_UPPERCASE, u"abc", u"ABC"},
      {0, u"a\rb", u"ab"},  // single-line boxes take no line breaks
  };
  int id = 1049;
  for (const Case& c : cases) {
    // The id is increased before use, so the boxes get 1050 to 1054.
    HWND edit = Make(u"EDIT", c.style, ++id);
    Type(edit, c.typed);
    EXPECT_EQ(TextOf(edit), c.expected) << "style " << c.style;
  }
  // Read-only boxes still take text from the program and can be selected.
  HWND shown = Make(u"EDIT", ES_READONLY | ES_NUMBER, 1060);
  // Text set by the program goes in despite ES_READONLY, and the Delete key below leaves it alone.
  SetWindowTextW(shown, u"255");
  SendMessageW(shown, WM_KEYDOWN, VK_DELETE, 0);
  EXPECT_EQ(TextOf(shown), u"255");
  SendMessageW(shown, EM_SETREADONLY, FALSE, 0);
  // Selecting 0 to -1 takes the whole text, so the typed "9" replaces "255".
  SendMessageW(shown, EM_SETSEL, 0, -1);
  Type(shown, u"9");
  EXPECT_EQ(TextOf(shown), u"9");
}

TEST_F(EditTest, SelectionsSetAndRead) {
  HWND edit = Make(u"EDIT", ES_LEFT, 1, u"Hello world");
  struct Case {
    int start, end;
    DWORD want_start, want_end;
  };
  // The start and end are put in order, an end of -1 or past the end clamps to the 11 characters
  // of "Hello world", and a start of -1 leaves an empty selection at 11 here.
  const Case cases[] = {
      {0, 5, 0, 5}, {5, 0, 0, 5}, {0, -1, 0, 11}, {3, 100, 3, 11}, {-1, 0, 11, 11},
  };
  SendMessageW(edit, EM_SETSEL, 11, 11);
  for (const Case& c : cases) {
    SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(c.start), c.end);
    auto [start, end] = Selection(edit);
    EXPECT_EQ(start, c.want_start) << c.start << "," << c.end;
    EXPECT_EQ(end, c.want_end) << c.start << "," << c.end;
    // The packed result holds the start in the low word and the end in the high word.
    EXPECT_EQ(SendMessageW(edit, EM_GETSEL, 0, 0), MAKELONG(c.want_start, c.want_end));
  }
  // Typing replaces the selection.
  SendMessageW(edit, EM_SETSEL, 0, 5);
  // "J" replaces the selected "Hello", and the caret ends after it at 1.
  Type(edit, u"J");
  EXPECT_EQ(TextOf(edit), u"J world");
  EXPECT_EQ(Selection(edit), std::make_pair(DWORD{1}, DWORD{1}));
}

TEST_F(EditTest, StylusSelectsFromWhereItWentDown) {
  HWND edit = Make(u"EDIT", ES_LEFT, 1, u"abcdefgh", {4, 4, 204, 24});
  // The button-down at x 0 focuses the box and puts the caret before 'a'.
  SendMessageW(edit, WM_LBUTTONDOWN, 1, MAKELONG(0, 5));
  EXPECT_EQ(GetFocus(), edit);
  EXPECT_EQ(Selection(edit), std::make_pair(DWORD{0}, DWORD{0}));
  // Dragging to x 190, past the end of the text, extends the selection to all 8 characters, and
  // the button-up releases the capture.
  SendMessageW(edit, WM_MOUSEMOVE, 1, MAKELONG(190, 5));
  SendMessageW(edit, WM_LBUTTONUP, 0, MAKELONG(190, 5));
  EXPECT_EQ(Selection(edit), std::make_pair(DWORD{0}, DWORD{8}));
  EXPECT_EQ(GetCapture(), nullptr);
  // A tap in the middle puts the caret between characters.
  Tap(edit, 2 + TextWidth(nullptr, u"abc"), 5);
  EXPECT_EQ(Selection(edit), std::make_pair(DWORD{3}, DWORD{3}));
}

TEST_F(EditTest, LinesOfMultilineBoxes) {
  HWND edit = Make(u"EDIT", ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | WS_VSCROLL, 1058, u"",
                   {0, 0, 200, 60});
  // Lines start at 0 ("one"), 5 ("two"), 10 (the empty line, only its CR LF), and 12 ("four"),
  // since each CR LF takes two offsets.
  SetWindowTextW(edit, u"one\r\ntwo\r\n\r\nfour");
  EXPECT_EQ(SendMessageW(edit, EM_GETLINECOUNT, 0, 0), 4);
  const int starts[] = {0, 5, 10, 12};
  for (int line = 0; line < 4; ++line) EXPECT_EQ(SendMessageW(edit, EM_LINEINDEX, line, 0), starts[line]);
  EXPECT_EQ(SendMessageW(edit, EM_LINEINDEX, 4, 0), -1);
  EXPECT_EQ(SendMessageW(edit, EM_LINEFROMCHAR, 6, 0), 1);
  // EM_LINELENGTH takes a character offset, and 12 starts "four".
  EXPECT_EQ(SendMessageW(edit, EM_LINELENGTH, 12, 0), 4);
  // EM_GETLINE reads the buffer size from its first element, so it is 4. The line comes back
  // without a terminator, hence the compare by length.
  WCHAR line[8] = {4};
  EXPECT_EQ(SendMessageW(edit, EM_GETLINE, 3, reinterpret_cast<LPARAM>(line)), 4);
  EXPECT_EQ(std::u16string(line, 4), u"four");
  // Return breaks the line; the caret steps over CR LF as one.
  SendMessageW(edit, EM_SETSEL, 3, 3);
  // At offset 3, Return inserts CR LF, making 5 lines and putting the caret at 5.
  Type(edit, u"\r");
  EXPECT_EQ(SendMessageW(edit, EM_GETLINECOUNT, 0, 0), 5);
  // A single Left step goes from 5 back to 3, across both CR and LF.
  SendMessageW(edit, WM_KEYDOWN, VK_LEFT, 0);
  EXPECT_EQ(Selection(edit).first, 3u);
  // A long text wraps when the box does not scroll sideways.
  HWND wrapping = Make(u"EDIT", ES_MULTILINE | ES_READONLY | WS_VSCROLL, 1078, u"", {0, 0, 80, 40});
  SetWindowTextW(wrapping, u"the quick brown fox jumps over the lazy dog");
  EXPECT_GT(SendMessageW(wrapping, EM_GETLINECOUNT, 0, 0), 2);
  // The vertical bar follows the lines; scrolling moves the first visible line.
  SCROLLINFO info{sizeof info, SIF_ALL};
  ASSERT_TRUE(GetScrollInfo(wrapping, SB_VERT, &info));
  // The vertical range runs from 0 to the last line index.
  EXPECT_EQ(info.nMax, SendMessageW(wrapping, EM_GETLINECOUNT, 0, 0) - 1);
  SendMessageW(wrapping, WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(SendMessageW(wrapping, EM_GETFIRSTVISIBLELINE, 0, 0), 1);
  SendMessageW(wrapping, WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(SendMessageW(wrapping, EM_GETFIRSTVISIBLELINE, 0, 0), 0);
}

}  // namespace
}  // namespace ce::user::testing
