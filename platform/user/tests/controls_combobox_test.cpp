// Combo boxes: sorted insertion and searches, item data, selection results, the drop-down
// with its notifications (the parent filling the list inside CBN_DROPDOWN), and the dropped
// width.
#include "user/controls_listbox.h"
#include "user/tests/controls_fixture.h"

namespace ce::user::testing {
namespace {

using ComboBoxTest = ControlsTest;

// Checks a combo box through the messages a program sends it and the notifications its parent gets
// back. Sorted insertion orders texts without regard to case and keeps equal texts in the order
// they came in. Searches start after a given index and wrap round to the top. A failed selection
// or a bad index leaves or clears the selection. On the drop-down, the parent refills the list
// inside its CBN_DROPDOWN handler. The dropped list is never narrower than the box and is moved or
// cut to stay on a 240-pixel screen. kPickerStyle adds WS_TABSTOP to the style bits named in its
// comment.
constexpr DWORD kPickerStyle = 0x00210143 | WS_TABSTOP;  // drop-down list, sorted, scroll bar

std::u16string ItemText(HWND combo, int index) {
  // The buffer starts zeroed, so when CB_GETLBTEXT fails for a bad index and writes nothing, the
  // result is an empty string.
  WCHAR buffer[128] = {};
  SendMessageW(combo, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(buffer));
  return buffer;
}

TEST_F(ComboBoxTest, SortedInsertAndSearches) {
  HWND combo = Make(u"COMBOBOX", kPickerStyle, 1013, u"", {4, 4, 152, 140});
  // The texts arrive unsorted, with "\\A.txt" before "\\a.txt", so the expected order also shows
  // that texts equal under case keep their arrival order.
  for (const char16_t* text : {u"\\b.txt", u"\\A.txt", u"\\c.txt", u"\\a.txt"})
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  // Letter case does not order; equal texts keep the order they came in.
  const char16_t* order[] = {u"\\A.txt", u"\\a.txt", u"\\b.txt", u"\\c.txt"};
  ASSERT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(ItemText(combo, i), order[i]);

  struct Case {
    UINT message;
    int start;
    const char16_t* text;
    LRESULT expected;
  };
  // A start of -1 searches from the top; any other start searches the items after it and wraps
  // round. For example, "\\a" from 0 skips item 0 and finds 1, while from 1 nothing after matches,
  // so the search wraps to 0. CB_FINDSTRINGEXACT wants the whole text, but without case, so
  // "\\C.TXT" finds 3 and "\\c" finds nothing. An empty prefix matches item 0.
  const Case cases[] = {
      {CB_FINDSTRING, -1, u"\\B", 2},        {CB_FINDSTRING, -1, u"\\a", 0},
      {CB_FINDSTRING, 0, u"\\a", 1},          {CB_FINDSTRING, 1, u"\\a", 0},  // goes round
      {CB_FINDSTRING, -1, u"\\d", CB_ERR},    {CB_FINDSTRINGEXACT, -1, u"\\C.TXT", 3},
      {CB_FINDSTRINGEXACT, -1, u"\\c", CB_ERR}, {CB_FINDSTRING, -1, u"", 0},
      {CB_SELECTSTRING, -1, u"\\c", 3},       {CB_SELECTSTRING, -1, u"\\zz", CB_ERR},
  };
  // On failure the message number is printed in hex, then the start index in decimal.
  for (const Case& c : cases)
    EXPECT_EQ(SendMessageW(combo, c.message, static_cast<WPARAM>(c.start), reinterpret_cast<LPARAM>(c.text)),
              c.expected)
        << std::hex << c.message << " from " << std::dec << c.start;
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 3) << "a failed CB_SELECTSTRING keeps the selection";
  WCHAR text[32];
  // In a drop-down list the window text follows the selected item.
  GetWindowTextW(combo, text, 32);
  EXPECT_EQ(std::u16string(text), u"\\c.txt");
}

TEST_F(ComboBoxTest, ItemDataAndSelectionResults) {
  // Without CBS_SORT, CB_ADDSTRING appends, giving indices 0 and 1. CB_INSERTSTRING at 0 then
  // shifts them, so the order becomes "First", "Darker 50%", "Normal brightness".
  HWND combo = Make(u"COMBOBOX", CBS_DROPDOWNLIST, 1015, u"", {4, 4, 152, 140});
  EXPECT_EQ(SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Darker 50%")), 0);
  EXPECT_EQ(SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Normal brightness")), 1);
  EXPECT_EQ(SendMessageW(combo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(u"First")), 0);
  // The data goes on "Darker 50%", now at index 1. Reading it back through an int cast shows the
  // negative value survives.
  EXPECT_EQ(SendMessageW(combo, CB_SETITEMDATA, 1, static_cast<LPARAM>(-50)), CB_OKAY);
  EXPECT_EQ(static_cast<int>(SendMessageW(combo, CB_GETITEMDATA, 1, 0)), -50);
  EXPECT_EQ(SendMessageW(combo, CB_GETITEMDATA, 7, 0), CB_ERR);
  EXPECT_EQ(SendMessageW(combo, CB_SETITEMDATA, 7, 1), CB_ERR);
  // "Normal brightness" is 6 + 1 + 10 = 17 characters. Index 3 equals the count, so it is out of
  // range.
  EXPECT_EQ(SendMessageW(combo, CB_GETLBTEXTLEN, 2, 0), 17);
  EXPECT_EQ(SendMessageW(combo, CB_GETLBTEXTLEN, 3, 0), CB_ERR);

  EXPECT_EQ(SendMessageW(combo, CB_SETCURSEL, 2, 0), 2);
  // An out-of-range CB_SETCURSEL fails and also drops the selection made just before, which
  // empties the window text.
  EXPECT_EQ(SendMessageW(combo, CB_SETCURSEL, 9, 0), CB_ERR);
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), CB_ERR) << "a bad index clears the selection";
  EXPECT_EQ(GetWindowTextLengthW(combo), 0);
  // The result is the number of items left: 3 - 1 = 2.
  EXPECT_EQ(SendMessageW(combo, CB_DELETESTRING, 0, 0), 2);
  EXPECT_EQ(SendMessageW(combo, CB_DELETESTRING, 5, 0), CB_ERR);
  // The result is at least the 2 items present plus the 224 asked for.
  EXPECT_GE(SendMessageW(combo, CB_INITSTORAGE, 224, 10), 226);
  SendMessageW(combo, CB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 0);
}

// The parent fills the list when it drops down, as the file pickers do.
LRESULT CALLBACK FillingParent(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // For WM_COMMAND the notification code is in the high word of wparam, and lparam carries the
  // combo box's handle.
  if (message == WM_COMMAND && HIWORD(wparam) == CBN_DROPDOWN) {
    HWND combo = reinterpret_cast<HWND>(lparam);
    // Emptying the list first makes each drop-down rebuild it, rather than add three more items
    // each time.
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    // In the sorted picker "\\c.txt" comes first, since 'c' sorts before 'M' without case, so
    // "\\My Documents\\a.txt" lands at index 1.
    for (const char16_t* text : {u"\\My Documents\\b.txt", u"\\My Documents\\a.txt", u"\\c.txt"})
      SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  }
  // Every message, the handled command included, still goes through DefWindowProcW.
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

TEST_F(ComboBoxTest, DropDownPickAndCloseUp) {
  // Swaps the fixture parent's window procedure so that this combo box's drop-down notifications
  // reach FillingParent.
  SetWindowLongPtrW(parent_, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&FillingParent));
  // The requested rectangle is 140 pixels tall, but only the field keeps a window of its own
  // height. The rest is room for the dropped list.
  HWND combo = Make(u"COMBOBOX", kPickerStyle, 1013, u"", {6, 127, 234, 267});
  RECT field;
  GetWindowRect(combo, &field);
  EXPECT_LT(field.bottom - field.top, 30) << "the box keeps the height of its field";
  // Watching starts after creation, so the creation traffic is not part of any expectation.
  WatchParent();

  Tap(combo, 5, 5);
  // CBN_SETFOCUS is flagged kOptional, and CBN_DROPDOWN must follow.
  MessageLog::Current().Expect("drop down", {Command(1013, CBN_SETFOCUS, kOptional), Command(1013, CBN_DROPDOWN)});
  EXPECT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
  HWND list = DroppedListOf(combo);
  ASSERT_TRUE(IsWindowVisible(list));
  RECT dropped;
  GetWindowRect(list, &dropped);
  // The list hangs straight below the field, lined up with its left edge.
  EXPECT_EQ(dropped.top, field.bottom);
  EXPECT_EQ(dropped.left, field.left);

  // The stylus goes down on the second item and up there ("\c.txt" sorts first).
  RECT item;
  // The item rectangle is in the list's own client coordinates, which is what Tap needs for the
  // list window.
  SendMessageW(list, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&item));
  Tap(list, item.left + 3, item.top + 2);
  // A pick is reported in the order selection change, end with OK, close up.
  MessageLog::Current().Expect("pick", {Command(1013, CBN_SELCHANGE), Command(1013, CBN_SELENDOK),
                                        Command(1013, CBN_CLOSEUP)});
  EXPECT_FALSE(IsWindowVisible(list));
  // Index 1 holds "\\My Documents\\a.txt" only because FillingParent refilled and sorted the list.
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 1);
  WCHAR text[64];
  GetWindowTextW(combo, text, 64);
  EXPECT_EQ(std::u16string(text), u"\\My Documents\\a.txt");

  // Dropped again, the list is rebuilt; a tap outside closes it without a pick.
  SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  // Dropping by message also sends CBN_DROPDOWN, so the parent rebuilds the list again.
  SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
  // The point (-20, -20) is outside the list's client area, so this counts as a tap outside: the
  // list closes with CBN_SELENDCANCEL and nothing is picked.
  SendMessageW(list, WM_LBUTTONDOWN, 1, MAKELONG(-20, -20));
  MessageLog::Current().Expect("tap outside", {Command(1013, CBN_DROPDOWN), Command(1013, CBN_SELENDCANCEL),
                                               Command(1013, CBN_CLOSEUP)});
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), CB_ERR);
  // Still 3, because the handler empties the list before refilling it.
  EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 3);

  // Keys: down moves the selection of a closed list and tells the parent at once.
  SendMessageW(combo, WM_KEYDOWN, VK_DOWN, 0);
  // With the list closed and nothing selected, Down selects item 0 and sends only CBN_SELCHANGE,
  // with no drop-down.
  MessageLog::Current().Expect("key down", {Command(1013, CBN_SELCHANGE)});
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 0);
}

TEST_F(ComboBoxTest, DroppedWidthIsAtLeastTheBox) {
  HWND combo = Make(u"COMBOBOX", CBS_DROPDOWNLIST, 1052, u"", {4, 4, 104, 120});
  // The box is 104 - 4 = 100 pixels wide, which is the dropped width until one is set.
  EXPECT_EQ(SendMessageW(combo, CB_GETDROPPEDWIDTH, 0, 0), 100);
  EXPECT_EQ(SendMessageW(combo, CB_SETDROPPEDWIDTH, 180, 0), 180);
  EXPECT_EQ(SendMessageW(combo, CB_GETDROPPEDWIDTH, 0, 0), 180);
  // The result is the width now in effect, which is raised to the box's 100.
  EXPECT_EQ(SendMessageW(combo, CB_SETDROPPEDWIDTH, 50, 0), 100) << "never narrower than the box";
  SendMessageW(combo, CB_SETDROPPEDWIDTH, 180, 0);
  SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"1252 / ANSI - Latin I"));
  RECT rect;
  // The rectangle reflects the 180 set just before, with an item in the list.
  SendMessageW(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&rect));
  EXPECT_EQ(rect.right - rect.left, 180);
}

TEST_F(ComboBoxTest, DroppedListStaysOnTheScreen) {
  struct Case {
    const char* name;
    RECT box;  // in the parent's client area
    int dropped_width;
    int left, right;  // of the dropped list, relative to the box's left edge on the screen
  };
  // The code-page list asks for 318 pixels on a screen 240 wide.
  const Case cases[] = {
      {"fits", {4, 4, 104, 120}, 180, 0, 180},
      {"moved left to the screen's edge", {100, 4, 200, 120}, 180, -40, 140},
      {"wider than the screen", {100, 4, 200, 120}, 318, -100, 140},
  };
  for (const Case& c : cases) {
    // Labels failures with the case's name.
    SCOPED_TRACE(c.name);
    HWND combo = Make(u"COMBOBOX", CBS_DROPDOWNLIST, 1052, u"", c.box);
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"1252 / ANSI - Latin I"));
    // The width is set after the item goes in, matching the order in DroppedWidthIsAtLeastTheBox.
    SendMessageW(combo, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(c.dropped_width), 0);
    RECT box{};
    GetWindowRect(combo, &box);
    RECT dropped{};
    SendMessageW(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    EXPECT_EQ(dropped.left - box.left, c.left);
    EXPECT_EQ(dropped.right - box.left, c.right);
    EXPECT_GE(dropped.left, 0);
    EXPECT_LE(dropped.right, GetSystemMetrics(SM_CXSCREEN));
    // The list that really shows is compared with the rectangle the box reported before dropping.
    SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    RECT shown{};
    GetWindowRect(DroppedListOf(combo), &shown);
    EXPECT_EQ(shown.left, dropped.left) << "the list drops where the box says";
    EXPECT_EQ(shown.right, dropped.right);
    // Closing and destroying the box lets the next case reuse id 1052 on a fresh control.
    SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
    DestroyWindow(combo);
  }
}

}  // namespace
}  // namespace ce::user::testing
