// Menus: a popup menu from a resource template, check marks and enabling by command and by
// position, item queries, building and removing items, and TrackPopupMenu answered by keys
// and taps posted before it runs.
#include "kernel/resource_registry.h"
#include "user/tests/controls_fixture.h"

namespace ce::user::testing {
namespace {

// The "Other" menu of the main dialog, as its resource holds it (standard template).
std::vector<BYTE> OtherMenuTemplate() {
  std::vector<BYTE> bytes;
  auto word = [&](WORD w) {
    bytes.push_back(static_cast<BYTE>(w));
    bytes.push_back(static_cast<BYTE>(w >> 8));
  };
  auto text = [&](std::u16string_view s) {
    for (char16_t c : s) word(c);
    word(0);
  };
  word(0), word(0);
  word(MF_POPUP | MF_END), text(u"Other");
  struct Item {
    WORD id;
    const char16_t* text;
  };
  const Item items[] = {{32775, u"Text Formatting..."}, {32776, u"Screen Capture..."}, {32777, u"Print Barcode..."},
                        {32779, u"Magstripe Card Reader..."}, {0, u""}, {32781, u"Printer Settings"},
                        {32782, u"Printer Properties"}, {32786, u"Auto start with PDA"}, {0, u""}, {32780, u"Exit"}};
  for (size_t i = 0; i < std::size(items); ++i) {
    word(i + 1 == std::size(items) ? MF_END : 0);
    word(items[i].id);
    text(items[i].text);
  }
  return bytes;
}

class MenuTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    ce::ResourceTable table;
    table.Add(ResourceId(4), ResourceId(156), OtherMenuTemplate());
    std::vector<BYTE> damaged = OtherMenuTemplate();
    damaged.resize(damaged.size() - 7);
    table.Add(ResourceId(4), ResourceId(157), damaged);
    ce::RegisterProgramResources(std::move(table));
  }
  void TearDown() override {
    ce::RegisterProgramResources({});
    ControlsTest::TearDown();
  }
};

TEST_F(MenuTest, LoadedFromTheResource) {
  HMENU bar = LoadMenuW(nullptr, MAKEINTRESOURCEW(156));
  ASSERT_NE(bar, nullptr) << GetLastError();
  EXPECT_EQ(GetMenuItemCount(bar), 1);
  HMENU other = GetSubMenu(bar, 0);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(GetMenuItemCount(other), 10);
  EXPECT_EQ(GetMenuItemID(other, 0), 32775u);
  EXPECT_EQ(GetMenuItemID(bar, 0), static_cast<UINT>(-1)) << "a popup item has no command";
  EXPECT_EQ(GetMenuState(other, 4, MF_BYPOSITION) & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR));
  WCHAR text[32];
  MENUITEMINFOW info{sizeof info, MIIM_TYPE | MIIM_ID | MIIM_STATE};
  info.dwTypeData = text;
  info.cch = 32;
  ASSERT_TRUE(GetMenuItemInfoW(bar, 32780, FALSE, &info)) << "by command, found in the popup";
  EXPECT_EQ(std::u16string(text), u"Exit");
  EXPECT_EQ(info.cch, 4u);
  EXPECT_EQ(info.fState, 0u);
  EXPECT_EQ(GetSubMenu(other, 0), nullptr);
  EXPECT_EQ(LoadMenuW(nullptr, MAKEINTRESOURCEW(157)), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
  EXPECT_EQ(LoadMenuW(nullptr, MAKEINTRESOURCEW(999)), nullptr);
  EXPECT_TRUE(DestroyMenu(bar));
  EXPECT_EQ(GetMenuItemCount(other), -1) << "popups go with their menu";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_MENU_HANDLE));
}

TEST_F(MenuTest, CheckAndEnableByCommandAndPosition) {
  HMENU bar = LoadMenuW(nullptr, MAKEINTRESOURCEW(156));
  HMENU other = GetSubMenu(bar, 0);
  EXPECT_EQ(CheckMenuItem(bar, 32786, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(MF_UNCHECKED));
  EXPECT_EQ(CheckMenuItem(other, 7, MF_BYPOSITION | MF_UNCHECKED), static_cast<DWORD>(MF_CHECKED));
  EXPECT_EQ(CheckMenuItem(other, 40000, MF_BYCOMMAND | MF_CHECKED), static_cast<DWORD>(-1));
  EXPECT_EQ(EnableMenuItem(other, 32782, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
  EXPECT_EQ(EnableMenuItem(other, 6, MF_BYPOSITION | MF_ENABLED), MF_GRAYED);
  EXPECT_EQ(EnableMenuItem(other, 99, MF_BYPOSITION | MF_GRAYED), -1);
  // A popup item is enabled by its position, as the applet does with its IrDA submenus.
  EXPECT_EQ(EnableMenuItem(bar, 0, MF_BYPOSITION | MF_GRAYED), MF_ENABLED);
  EXPECT_EQ(GetMenuState(bar, 0, MF_BYPOSITION) & (MF_GRAYED | MF_POPUP), static_cast<UINT>(MF_GRAYED | MF_POPUP));

  // The state query of the applet: 0 for an enabled item without a check mark, 8 with one.
  CheckMenuItem(other, 32779, MF_CHECKED);
  MENUITEMINFOW info{sizeof info, MIIM_STATE};
  ASSERT_TRUE(GetMenuItemInfoW(other, 32779, FALSE, &info));
  EXPECT_EQ(info.fState, static_cast<UINT>(MFS_CHECKED));
  info.cbSize = 44;  // the handheld's record
  info.fState = 99;
  ASSERT_TRUE(GetMenuItemInfoW(other, 32775, FALSE, &info));
  EXPECT_EQ(info.fState, 0u);
  info.cbSize = 8;
  EXPECT_FALSE(GetMenuItemInfoW(other, 32775, FALSE, &info));
  DestroyMenu(bar);
}

TEST_F(MenuTest, BuildingAndRemovingItems) {
  HMENU popup = CreatePopupMenu();
  HMENU speeds = CreatePopupMenu();
  ASSERT_TRUE(AppendMenuW(speeds, MF_STRING, 1091, u"Max &115200 bps"));
  ASSERT_TRUE(AppendMenuW(speeds, MF_STRING | MF_CHECKED, 1092, u"Max &57600 bps"));
  ASSERT_TRUE(AppendMenuW(popup, MF_STRING, 40005, u"&Font Editor..."));
  ASSERT_TRUE(AppendMenuW(popup, MF_SEPARATOR, 0, nullptr));
  ASSERT_TRUE(AppendMenuW(popup, MF_POPUP, reinterpret_cast<UINT_PTR>(speeds), u"&Change IrDA Speed to:"));
  ASSERT_TRUE(InsertMenuW(popup, 0, MF_BYPOSITION | MF_STRING, 40019, u"&About..."));
  MENUITEMINFOW item{sizeof item, MIIM_TYPE | MIIM_ID};
  item.fType = MFT_STRING;
  item.wID = 40018;
  item.dwTypeData = const_cast<LPWSTR>(u"&Reset Printer (like off/on)");
  ASSERT_TRUE(InsertMenuItemW(popup, 40005, FALSE, &item)) << "before the item with that command";
  EXPECT_EQ(GetMenuItemCount(popup), 5);
  EXPECT_EQ(GetMenuItemID(popup, 1), 40018u);
  EXPECT_EQ(GetSubMenu(popup, 4), speeds);
  ASSERT_TRUE(CheckMenuRadioItem(speeds, 1091, 1092, 1091, MF_BYCOMMAND));
  EXPECT_EQ(GetMenuState(popup, 1091, MF_BYCOMMAND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED));
  EXPECT_EQ(GetMenuState(popup, 1092, MF_BYCOMMAND) & MF_CHECKED, 0u);
  EXPECT_FALSE(AppendMenuW(popup, MF_POPUP, 12345, u"bad"));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_MENU_HANDLE));

  ASSERT_TRUE(RemoveMenu(popup, 4, MF_BYPOSITION));
  EXPECT_EQ(GetMenuItemCount(speeds), 2) << "a removed popup lives on";
  ASSERT_TRUE(AppendMenuW(popup, MF_POPUP, reinterpret_cast<UINT_PTR>(speeds), u"again"));
  ASSERT_TRUE(DeleteMenu(popup, 4, MF_BYPOSITION));
  EXPECT_EQ(GetMenuItemCount(speeds), -1) << "a deleted popup is destroyed";
  EXPECT_FALSE(DeleteMenu(popup, 40000, MF_BYCOMMAND));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MENU_ITEM_NOT_FOUND));
  EXPECT_TRUE(DestroyMenu(popup));
  EXPECT_FALSE(DestroyMenu(popup));
}

class TrackTest : public MenuTest {
 protected:
  void SetUp() override {
    MenuTest::SetUp();
    bar_ = LoadMenuW(nullptr, MAKEINTRESOURCEW(156));
    other_ = GetSubMenu(bar_, 0);
    EnableMenuItem(other_, 32776, MF_GRAYED);
  }
  void TearDown() override {
    DestroyMenu(bar_);
    MenuTest::TearDown();
  }
  // Opens the menu above a menu-bar button at the bottom, as the shell's bar does.
  BOOL Open(UINT flags) {
    TPMPARAMS params{sizeof params, {0, 294, 60, 320}};
    return TrackPopupMenuEx(other_, flags | TPM_LEFTALIGN | TPM_BOTTOMALIGN, 0, 294, parent_, &params);
  }
  HMENU bar_ = nullptr;
  HMENU other_ = nullptr;
};

TEST_F(TrackTest, KeysChooseSkippingGrayedItems) {
  for (WPARAM key : {VK_DOWN, VK_DOWN, VK_RETURN}) PostMessageW(parent_, WM_KEYDOWN, key, 0);
  EXPECT_EQ(Open(TPM_RETURNCMD), 32777) << "the grayed second item is passed over";
  PostMessageW(parent_, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(Open(TPM_RETURNCMD), 0);
  EXPECT_EQ(FindWindowW(u"MENUPOPUP", nullptr), nullptr) << "the popup is gone";
}

TEST_F(TrackTest, ATapOnAnItemOrOutside) {
  // The parent's client area starts at y = 26; the popup ends on the bar at y = 294.
  // Items are laid out from the top of the popup; the last item ("Exit") lies just above it.
  PostMessageW(parent_, WM_LBUTTONDOWN, 1, MAKELONG(20, 294 - 26 - 5));
  PostMessageW(parent_, WM_LBUTTONUP, 0, MAKELONG(20, 294 - 26 - 5));
  // The parent repaints where the popup was: only what the menu tells it counts here.
  WatchParent();
  MessageLog::Current().Ignore(WM_ERASEBKGND);
  EXPECT_TRUE(Open(0));
  PumpWaiting();
  MessageLog::Current().Expect("chosen", {{WM_INITMENUPOPUP, kSent | kParent | kWparam, reinterpret_cast<WPARAM>(other_), 0},
                                          {WM_COMMAND, kPosted | kParent | kWparam, 32780, 0}});
  // A tap beside the menu closes it with nothing chosen; that tap goes no further.
  PostMessageW(parent_, WM_LBUTTONDOWN, 1, MAKELONG(200, 20));
  EXPECT_TRUE(Open(0));
  PumpWaiting();
  MessageLog::Current().Expect("outside", {{WM_INITMENUPOPUP, kSent | kParent}});
  // Without notifications the owner hears nothing before the choice.
  PostMessageW(parent_, WM_KEYDOWN, VK_UP, 0);
  PostMessageW(parent_, WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(Open(TPM_RETURNCMD | TPM_NONOTIFY), 32780);
  MessageLog::Current().Expect("no notify", {});
  EXPECT_FALSE(TrackPopupMenu(nullptr, 0, 0, 0, 0, parent_, nullptr));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_MENU_HANDLE));
}

}  // namespace
}  // namespace ce::user::testing
