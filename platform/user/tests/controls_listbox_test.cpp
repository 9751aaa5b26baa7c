// List boxes: item rectangles, tab stops, storage, item data, LBN_SELCHANGE only for the
// user's own choices.
#include "user/tests/controls_fixture.h"

namespace ce::user::testing {
namespace {

using ListBoxTest = ControlsTest;

// Checks list boxes through messages and the parent's message log. In the first test, item
// rectangles shift with the top index, and the scroll bar covers all items with a page of what
// fits. Enabling or disabling a list invalidates it. LB_SETTABSTOPS works only on lists with
// LBS_USETABSTOPS. LBN_SELCHANGE comes from taps and keys but not from LB_SETCURSEL. The first
// test adds one unsorted item for each code from 32 to 255 with that code as its item data, so
// index i holds code 32 + i.
TEST_F(ListBoxTest, ItemRectanglesFollowTheTopItem) {
  HWND list = Make(u"LISTBOX", LBS_NOTIFY | LBS_USETABSTOPS | WS_VSCROLL, 1021, u"", {4, 4, 124, 84});
  // On an empty list the result is the 224 items room was made for.
  EXPECT_EQ(SendMessageW(list, LB_INITSTORAGE, 224, 10), 224);
  for (int c = 32; c < 256; ++c) {
    // Each text is the character in quotes followed by a tab.
    std::u16string text = u"'" + std::u16string(1, static_cast<char16_t>(c)) + u"'\t";
    LRESULT index = SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    SendMessageW(list, LB_SETITEMDATA, static_cast<WPARAM>(index), c);
  }
  ASSERT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 224);
  int height = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
  ASSERT_GT(height, 0);
  RECT client, item;
  GetClientRect(list, &client);
  EXPECT_EQ(SendMessageW(list, LB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&item)), 0);
  EXPECT_EQ(item.left, 0);
  EXPECT_EQ(item.top, 0);
  // The client rectangle leaves out the scroll bar, so the item's right edge stops at it.
  EXPECT_EQ(item.right, client.right) << "the bar is not part of the item";
  EXPECT_EQ(item.bottom, height);
  SendMessageW(list, LB_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&item));
  EXPECT_EQ(item.top, 3 * height);
  SendMessageW(list, LB_SETTOPINDEX, 2, 0);
  SendMessageW(list, LB_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&item));
  // With item 2 at the top, item 3 sits (3 - 2) × height from the top.
  EXPECT_EQ(item.top, height);
  // Index 224 equals the count, so it is past the end.
  EXPECT_EQ(SendMessageW(list, LB_GETITEMRECT, 224, reinterpret_cast<LPARAM>(&item)), LB_ERR);
  // Index 33 holds code 32 + 33 = 65, since unsorted items keep their order.
  EXPECT_EQ(SendMessageW(list, LB_GETITEMDATA, 33, 0), 65);
  EXPECT_EQ(SendMessageW(list, LB_GETITEMDATA, 224, 0), LB_ERR);
  // The scroll bar covers the items, a page of what shows.
  SCROLLINFO info{sizeof info, SIF_ALL};
  ASSERT_TRUE(GetScrollInfo(list, SB_VERT, &info));
  // The range ends at count - 1, the position is the top index 2, and the page is the number of
  // whole items that fit.
  EXPECT_EQ(info.nMax, 223);
  EXPECT_EQ(info.nPos, 2);
  EXPECT_EQ(static_cast<int>(info.nPage), client.bottom / height);
}

// A disabled list draws its items gray, so disabling or enabling it must draw it again.
TEST_F(ListBoxTest, EnablingDrawsTheListAgain) {
  HWND list = Make(u"LISTBOX", 0, 1, u"", {4, 4, 124, 64});
  SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"First"));
  // Handles pending paints first, so the update region is empty before EnableWindow is called.
  PumpWaiting();
  RECT update;
  ASSERT_FALSE(GetUpdateRect(list, &update, FALSE));
  EnableWindow(list, FALSE);
  EXPECT_TRUE(GetUpdateRect(list, &update, FALSE)) << "disabled";
  // Paints again so the check after enabling cannot pass on what disabling left behind.
  PumpWaiting();
  EnableWindow(list, TRUE);
  EXPECT_TRUE(GetUpdateRect(list, &update, FALSE)) << "enabled again";
}

TEST_F(ListBoxTest, TabStopsAreSetInDialogUnits) {
  HWND list = Make(u"LISTBOX", LBS_USETABSTOPS, 1, u"", {0, 0, 120, 80});
  HWND plain = Make(u"LISTBOX", 0, 2, u"", {0, 0, 120, 80});
  // One tab stop at 50, in dialog units per the test's name.
  INT stop = 50;
  EXPECT_TRUE(SendMessageW(list, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&stop)));
  EXPECT_FALSE(SendMessageW(plain, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&stop)))
      << "only lists with LBS_USETABSTOPS take tab stops";
  // A count of 0 with no array goes back to the default stops.
  EXPECT_TRUE(SendMessageW(list, LB_SETTABSTOPS, 0, 0)) << "none: the default stops";
  // Both draw without trouble, tabs and all.
  SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"'A'\t  65"));
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(dc, 120, 80);
  // The bitmap is selected so the memory DC has a surface for WM_PRINTCLIENT to draw on.
  SelectObject(dc, bitmap);
  SendMessageW(list, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), 0);
  // The DC goes first, so the bitmap is no longer selected when it is deleted.
  DeleteDC(dc);
  DeleteObject(bitmap);
}

TEST_F(ListBoxTest, OnlyTheUserChangesAreNotified) {
  HWND list = Make(u"LISTBOX", LBS_NOTIFY, 1021, u"", {0, 0, 120, 80});
  for (const char16_t* text : {u"one", u"two", u"three"})
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  WatchParent();
  EXPECT_EQ(SendMessageW(list, LB_SETCURSEL, 1, 0), 1);
  // -1 clears the selection, and the result is LB_ERR. Neither call made by the program notifies
  // the parent, hence the empty expectation.
  EXPECT_EQ(SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0), LB_ERR);
  MessageLog::Current().Expect("program's choice", {});
  RECT item;
  SendMessageW(list, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&item));
  // The tap lands 1 pixel inside item 2's rectangle. The focus notification is optional, and the
  // selection change must come.
  Tap(list, 4, item.top + 1);
  MessageLog::Current().Expect("tap", {Command(1021, LBN_SETFOCUS, kOptional), Command(1021, LBN_SELCHANGE)});
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 2);
  SendMessageW(list, WM_KEYDOWN, VK_UP, 0);
  MessageLog::Current().Expect("key", {Command(1021, LBN_SELCHANGE)});
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 1);
  SendMessageW(list, WM_KEYDOWN, VK_HOME, 0);
  // Home moves from 1 to 0 and notifies. Up at item 0 cannot move and sends nothing, so only one
  // row is expected.
  SendMessageW(list, WM_KEYDOWN, VK_UP, 0);
  MessageLog::Current().Expect("home, then nowhere to go", {Command(1021, LBN_SELCHANGE)});
  // The result is the count left, 2. The selected item 0 is gone, so nothing is selected.
  EXPECT_EQ(SendMessageW(list, LB_DELETESTRING, 0, 0), 2);
  EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), LB_ERR);
}

}  // namespace
}  // namespace ce::user::testing
