#include <cstring>

#include "aygshell/menu_bar.h"
#include "aygshell/menu_bar_record.h"
#include "aygshell/tests/shell_fixture.h"
#include "kernel/resource_registry.h"

namespace ce::aygshell::testing {
namespace {

constexpr UINT kEnableButton = WM_USER + 1;
constexpr UINT kSetState = WM_USER + 17;
constexpr UINT kGetState = WM_USER + 18;
constexpr UINT kDeleteButton = WM_USER + 22;
constexpr UINT kButtonCount = WM_USER + 24;

// Writes resources the way the resource compiler lays them out.
class Bytes {
 public:
  Bytes& Word(WORD w) {
    bytes_.push_back(static_cast<BYTE>(w & 0xFF));
    bytes_.push_back(static_cast<BYTE>(w >> 8));
    return *this;
  }
  Bytes& Text(std::u16string_view text) {
    for (char16_t c : text) Word(static_cast<WORD>(c));
    return Word(0);
  }
  Bytes& Item(WORD flags, WORD id, std::u16string_view text) { return Word(flags).Word(id).Text(text); }
  Bytes& Popup(WORD flags, std::u16string_view text) { return Word(flags | kMenuItemPopup).Text(text); }
  std::vector<BYTE> Take() { return std::move(bytes_); }

 private:
  std::vector<BYTE> bytes_;
};

// Menu 109 of the applet: three popups; Advanced holds two submenus at positions 3 and 4.
std::vector<BYTE> AppletMenu() {
  return Bytes()
      .Word(0).Word(0)
      .Popup(0, u"Advanced")
        .Item(0, 40020, u"&Reset Printer")
        .Item(kMenuItemSeparator, 0, u"")
        .Item(0, 40021, u"Change &Baud Rate")
        .Popup(0, u"&Change IrDA Speed to:")
          .Item(kMenuItemEnd, 40030, u"9600")
        .Popup(kMenuItemEnd, u"Change &IrDA Protocol to:")
          .Item(kMenuItemEnd, 40040, u"IrCOMM")
      .Popup(0, u"More printing")
        .Item(kMenuItemEnd, 1052, u"Test Print")
      .Popup(kMenuItemEnd, u"Logo")
        .Item(0, 1063, u"Print Logo")
        .Item(kMenuItemEnd | kMenuItemGrayed, 1064, u"Delete Logo")
      .Take();
}

std::vector<BYTE> TempMenu() {
  return Bytes().Word(0).Word(0).Popup(kMenuItemEnd, u"Temp").Item(kMenuItemEnd, 1083, u"Temp").Take();
}

// Menu-bar record 109 exactly as the applet lays it out.
std::vector<BYTE> AppletMenuBarRecord() {
  return Bytes()
      .Word(109).Word(3)
      .Word(0xFFFE).Word(40016).Word(4).Word(0x18).Word(40003).Word(0).Word(0)
      .Word(0xFFFE).Word(1051).Word(4).Word(0x18).Word(1053).Word(0).Word(1)
      .Word(0xFFFE).Word(1062).Word(4).Word(0x18).Word(1061).Word(0).Word(2)
      .Take();
}

std::vector<BYTE> TempMenuBarRecord() {
  return Bytes().Word(111).Word(1).Word(0xFFFE).Word(1083).Word(4).Word(0x10).Word(1090).Word(0).Word(0xFFFF).Take();
}

class MenuBarTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ResourceTable table;
    table.Add(ResourceId(4), ResourceId(109), AppletMenu());
    table.Add(ResourceId(4), ResourceId(111), TempMenu());
    table.Add(ResourceId(10), ResourceId(109), AppletMenuBarRecord());
    table.Add(ResourceId(10), ResourceId(111), TempMenuBarRecord());
    table.AddStrings({{40003, u"Advanced"}, {1053, u"More printing"}, {1061, u"Logo"}, {1090, u"Temp"}});
    RegisterProgramResources(std::move(table));
    dialog_ = MakeWindow(u"Printer ORB-60");
  }

  HWND MakeBar(UINT id, DWORD flags = 0, DWORD size = SHMENUBARINFO_HANDHELD_SIZE) {
    SHMENUBARINFO info{};
    info.cbSize = size;
    info.hwndParent = dialog_;
    info.dwFlags = flags;
    info.nToolBarId = id;
    EXPECT_TRUE(SHCreateMenuBar(&info)) << "error " << GetLastError();
    return info.hwndMB;
  }

  static std::vector<std::u16string> ItemTexts(HMENU handle) {
    std::vector<std::u16string> texts;
    if (auto menu = LookupMenu(handle))
      for (const MenuItem& item : menu->items) texts.push_back(item.text);
    return texts;
  }

  HWND dialog_ = nullptr;
};

TEST(MenuBarRecordTest, ReadsTheRecordWordByWord) {
  Result<MenuBarRecord> record = ParseMenuBarRecord(AppletMenuBarRecord());
  ASSERT_TRUE(record.ok());
  EXPECT_EQ(record->menu_id, 109);
  ASSERT_EQ(record->buttons.size(), 3u);
  const WORD commands[] = {40016, 1051, 1062};
  const WORD strings[] = {40003, 1053, 1061};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(record->buttons[i].image, -2);
    EXPECT_EQ(record->buttons[i].command, commands[i]);
    EXPECT_EQ(record->buttons[i].state, 4);
    EXPECT_EQ(record->buttons[i].style, 0x18);
    EXPECT_EQ(record->buttons[i].string_id, strings[i]);
    EXPECT_EQ(record->buttons[i].popup, i);
  }
  Result<MenuBarRecord> temp = ParseMenuBarRecord(TempMenuBarRecord());
  ASSERT_TRUE(temp.ok());
  EXPECT_EQ(temp->buttons[0].popup, kNoPopup);
}

TEST(MenuBarRecordTest, DamagedRecordsAreRefused) {
  std::vector<BYTE> whole = AppletMenuBarRecord();
  struct Case {
    const char* what;
    std::vector<BYTE> bytes;
  } cases[] = {
      {"empty", {}},
      {"only the menu id", {109, 0}},
      {"last button cut short", std::vector<BYTE>(whole.begin(), whole.end() - 2)},
      {"count larger than the buttons", Bytes().Word(109).Word(2).Word(0xFFFE).Word(1).Word(4).Word(0x10).Word(1).Word(0).Word(0xFFFF).Take()},
      {"absurd count", Bytes().Word(109).Word(0xFFFF).Take()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Result<MenuBarRecord> record = ParseMenuBarRecord(c.bytes);
    ASSERT_FALSE(record.ok());
    EXPECT_EQ(record.code(), static_cast<DWORD>(ERROR_INVALID_DATA));
  }
}

TEST(MenuTemplateTest, DamagedTemplatesAreRefused) {
  std::vector<BYTE> whole = AppletMenu();
  struct Case {
    const char* what;
    std::vector<BYTE> bytes;
  } cases[] = {
      {"empty", {}},
      {"cut in the middle", std::vector<BYTE>(whole.begin(), whole.begin() + static_cast<ptrdiff_t>(whole.size() / 2))},
      {"popup never ended", Bytes().Word(0).Word(0).Popup(kMenuItemEnd, u"A").Item(0, 1, u"x").Take()},
      {"unknown version", Bytes().Word(1).Word(0).Item(kMenuItemEnd, 1, u"x").Take()},
      {"text never ended", Bytes().Word(0).Word(0).Word(kMenuItemEnd).Word(1).Word('a').Take()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Result<std::shared_ptr<Menu>> menu = ReadMenuTemplate(c.bytes);
    EXPECT_FALSE(menu.ok());
  }
  // Popups nested deeper than any menu needs.
  Bytes deep;
  deep.Word(0).Word(0);
  for (int i = 0; i < 20; ++i) deep.Popup(kMenuItemEnd, u"p");
  deep.Item(kMenuItemEnd, 1, u"x");
  EXPECT_FALSE(ReadMenuTemplate(deep.Take()).ok());
}

TEST_F(MenuBarTest, BarFromTheRecordHasItsButtonsAndDropDowns) {
  for (DWORD size : {DWORD{SHMENUBARINFO_HANDHELD_SIZE}, DWORD{sizeof(SHMENUBARINFO)}}) {
    SCOPED_TRACE(size);
    HWND bar = MakeBar(109, 0, size);
    ASSERT_NE(bar, nullptr);
    auto model = FindMenuBar(bar);
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(SendMessageW(bar, kButtonCount, 0, 0), 3);
    const char16_t* texts[] = {u"Advanced", u"More printing", u"Logo"};
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(model->buttons[i].text, texts[i]);
      EXPECT_EQ(model->buttons[i].style, 0x18);
      EXPECT_EQ(model->buttons[i].image, -2);
    }
    EXPECT_EQ(SendMessageW(bar, kGetState, 40016, 0), 4);

    auto advanced = reinterpret_cast<HMENU>(SendMessageW(bar, SHCMBM_GETSUBMENU, 0, 40016));
    EXPECT_EQ(ItemTexts(advanced), (std::vector<std::u16string>{u"&Reset Printer", u"", u"Change &Baud Rate",
                                                                 u"&Change IrDA Speed to:", u"Change &IrDA Protocol to:"}));
    auto more = reinterpret_cast<HMENU>(SendMessageW(bar, SHCMBM_GETSUBMENU, 0, 1051));
    EXPECT_EQ(ItemTexts(more), std::vector<std::u16string>{u"Test Print"});
    auto logo = reinterpret_cast<HMENU>(SendMessageW(bar, SHCMBM_GETSUBMENU, 0, 1062));
    EXPECT_EQ(ItemTexts(logo), (std::vector<std::u16string>{u"Print Logo", u"Delete Logo"}));
    ASSERT_NE(LookupMenu(logo), nullptr);
    EXPECT_EQ(LookupMenu(logo)->items[1].flags & kMenuItemGrayed, kMenuItemGrayed);
    // The submenus of the Advanced popup, found by position as the applet does.
    auto speed = SubMenuAt(*LookupMenu(advanced), 3);
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(speed->items[0].id, 40030);
    EXPECT_EQ(SendMessageW(bar, SHCMBM_GETSUBMENU, 0, 4242), 0) << "no such button";
    DestroyWindow(bar);
  }
}

TEST_F(MenuBarTest, BarSitsAtTheBottomOwnedByItsWindow) {
  HWND bar = MakeBar(109);
  RECT place{};
  GetWindowRect(bar, &place);
  EXPECT_EQ(place.left, 0);
  EXPECT_EQ(place.top, 294);
  EXPECT_EQ(place.right, 240);
  EXPECT_EQ(place.bottom, 320);
  EXPECT_TRUE(IsWindowVisible(bar));
  EXPECT_EQ(GetWindow(bar, 4 /* GW_OWNER */), dialog_);
  EXPECT_EQ(GetForegroundWindow(), dialog_) << "the bar never takes the place in front";

  HWND hidden = MakeBar(109, SHCMBF_HIDDEN);
  EXPECT_FALSE(IsWindowVisible(hidden));
}

TEST_F(MenuBarTest, PlaceholderBarLosesItsOneButton) {
  HWND bar = MakeBar(111);
  ASSERT_EQ(SendMessageW(bar, kButtonCount, 0, 0), 1);
  EXPECT_EQ(SendMessageW(bar, SHCMBM_GETSUBMENU, 0, 1083), 0) << "the button has no popup";
  EXPECT_EQ(FindMenuBar(bar)->buttons[0].text, u"Temp");
  EXPECT_TRUE(SendMessageW(bar, kDeleteButton, 0, 0));
  EXPECT_EQ(SendMessageW(bar, kButtonCount, 0, 0), 0);
  EXPECT_FALSE(SendMessageW(bar, kDeleteButton, 0, 0));
}

TEST_F(MenuBarTest, ButtonsAreDisabledAndEnabledByCommand) {
  HWND bar = MakeBar(109);
  EXPECT_TRUE(SendMessageW(bar, kEnableButton, 1051, FALSE));
  EXPECT_EQ(SendMessageW(bar, kGetState, 1051, 0), 0);
  EXPECT_EQ(SendMessageW(bar, kGetState, 40016, 0), 4) << "the others keep their state";
  EXPECT_TRUE(SendMessageW(bar, kSetState, 1062, 0x40));
  EXPECT_EQ(SendMessageW(bar, kGetState, 1062, 0), 0x40);
  EXPECT_TRUE(SendMessageW(bar, kEnableButton, 1051, TRUE));
  EXPECT_EQ(SendMessageW(bar, kGetState, 1051, 0), 4);
  EXPECT_FALSE(SendMessageW(bar, kEnableButton, 9999, TRUE));
  EXPECT_EQ(SendMessageW(bar, kGetState, 9999, 0), -1);
}

TEST_F(MenuBarTest, BarFromAMenuMakesAButtonPerPopup) {
  HWND bar = MakeBar(109, SHCMBF_HMENU);
  auto model = FindMenuBar(bar);
  ASSERT_EQ(model->buttons.size(), 3u);
  EXPECT_EQ(model->buttons[2].text, u"Logo");
  EXPECT_EQ(model->buttons[2].style, kButtonDropDown | kButtonAutoSize);
  EXPECT_NE(model->buttons[2].popup, nullptr);
}

TEST_F(MenuBarTest, EmptyBarNeedsNoResource) {
  HWND bar = MakeBar(4711, SHCMBF_EMPTYBAR);
  EXPECT_EQ(SendMessageW(bar, kButtonCount, 0, 0), 0);
  EXPECT_EQ(SendMessageW(bar, SHCMBM_GETMENU, 0, 0), 0);
}

TEST_F(MenuBarTest, BadRequestsFailWithoutABar) {
  SHMENUBARINFO info{};
  info.cbSize = SHMENUBARINFO_HANDHELD_SIZE;
  info.hwndParent = dialog_;
  info.nToolBarId = 4711;
  info.hwndMB = reinterpret_cast<HWND>(1);
  EXPECT_FALSE(SHCreateMenuBar(&info));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
  EXPECT_EQ(info.hwndMB, nullptr);

  info.cbSize = 20;
  info.nToolBarId = 109;
  EXPECT_FALSE(SHCreateMenuBar(&info));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));

  info.cbSize = SHMENUBARINFO_HANDHELD_SIZE;
  info.hwndParent = reinterpret_cast<HWND>(0x1234);
  EXPECT_FALSE(SHCreateMenuBar(&info));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_WINDOW_HANDLE));
  EXPECT_FALSE(SHCreateMenuBar(nullptr));
}

TEST_F(MenuBarTest, MenusGoWithTheirBar) {
  HWND bar = MakeBar(109);
  auto logo = reinterpret_cast<HMENU>(SendMessageW(bar, SHCMBM_GETSUBMENU, 0, 1062));
  auto whole = reinterpret_cast<HMENU>(SendMessageW(bar, SHCMBM_GETMENU, 0, 0));
  ASSERT_NE(LookupMenu(logo), nullptr);
  ASSERT_NE(LookupMenu(whole), nullptr);
  DestroyWindow(dialog_);  // takes its owned bar along
  EXPECT_FALSE(IsWindow(bar));
  EXPECT_EQ(LookupMenu(logo), nullptr);
  EXPECT_EQ(LookupMenu(whole), nullptr);
}

}  // namespace
}  // namespace ce::aygshell::testing
