/*
 * Tests menu bars that SHCreateMenuBar builds from program resources. A menu bar record names a
 * menu and lists buttons, and each button may open one of that menu's popups. The fixture
 * registers menus, records and strings before any bar is made, and the Bytes builder writes them
 * as the resource compiler lays them out, in little-endian words. Tests parse records directly,
 * then create bars and drive them only through toolbar and shell messages. They check buttons,
 * states, drop-down menus, placement, ownership, and the path of WM_COMMAND from a tap to the
 * owning dialog.
 */
#include <cstring>

#include "aygshell/menu_bar.h"
#include "aygshell/menu_bar_record.h"
#include "aygshell/tests/shell_fixture.h"
#include "ce/commctrl.h"
#include "commctrl/toolbar.h"
#include "kernel/resource_registry.h"

namespace ce::aygshell::testing {
namespace {

// The menu flags as WORDs, the width of a flags field in a menu resource.
constexpr WORD kMenuItemGrayed = MF_GRAYED;
constexpr WORD kMenuItemPopup = MF_POPUP;
constexpr WORD kMenuItemEnd = MF_END;
constexpr WORD kMenuItemSeparator = MF_SEPARATOR;

// Writes resources the way the resource compiler lays them out.
class Bytes {
 public:
  // Low byte first, as resources store words.
  Bytes& Word(WORD w) {
    bytes_.push_back(static_cast<BYTE>(w & 0xFF));
    bytes_.push_back(static_cast<BYTE>(w >> 8));
    return *this;
  }
  // Writes the UTF-16 code units, then a zero terminator. An empty text writes only the
  // terminator, which is how the separator item is written.
  Bytes& Text(std::u16string_view text) {
    for (char16_t c : text) Word(static_cast<WORD>(c));
    return Word(0);
  }
  // A normal item has flags, id and text. A popup has flags with MF_POPUP and text but no id, and
  // its children follow it until one carries MF_END.
  Bytes& Item(WORD flags, WORD id, std::u16string_view text) { return Word(flags).Word(id).Text(text); }
  Bytes& Popup(WORD flags, std::u16string_view text) { return Word(flags | kMenuItemPopup).Text(text); }
  // Moves the bytes out, which leaves the builder empty.
  std::vector<BYTE> Take() { return std::move(bytes_); }

 private:
  std::vector<BYTE> bytes_;
};

// Menu 109 of the applet: three popups; Advanced holds two submenus at positions 3 and 4.
std::vector<BYTE> AppletMenu() {
  // The two leading zero words form the menu header. MF_END marks the last entry of each level, so
  // 9600 and IrCOMM close their popups, the protocol popup closes Advanced, and Logo closes the
  // top level.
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
  // A single popup holding one item with command 1083, the same command the placeholder record's
  // button uses.
  return Bytes().Word(0).Word(0).Popup(kMenuItemEnd, u"Temp").Item(kMenuItemEnd, 1083, u"Temp").Take();
}

// Menu-bar record 109 exactly as the applet lays it out.
std::vector<BYTE> AppletMenuBarRecord() {
  // The menu id and the button count come first, then seven words per button: the image (0xFFFE,
  // read as -2), command, state, style, string id, a zero word, and the index of the popup in the
  // menu's top level.
  return Bytes()
      .Word(109).Word(3)
      .Word(0xFFFE).Word(40016).Word(4).Word(0x18).Word(40003).Word(0).Word(0)
      .Word(0xFFFE).Word(1051).Word(4).Word(0x18).Word(1053).Word(0).Word(1)
      .Word(0xFFFE).Word(1062).Word(4).Word(0x18).Word(1061).Word(0).Word(2)
      .Take();
}

std::vector<BYTE> TempMenuBarRecord() {
  // The last word of the one button is 0xFFFF, which the parser turns into kNoPopup.
  return Bytes().Word(111).Word(1).Word(0xFFFE).Word(1083).Word(4).Word(0x10).Word(1090).Word(0).Word(0xFFFF).Take();
}

class MenuBarTest : public ShellTest {
 protected:
  // Resources are registered before the dialog and any bar exist. Type 4 holds the menus, type 10
  // holds the records under the same ids, and the strings give the buttons their texts.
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

  // EXPECT rather than ASSERT lets the helper still return hwndMB, which is null on failure, so
  // callers check it themselves.
  HWND MakeBar(UINT id, DWORD flags = 0, DWORD size = SHMENUBARINFO_HANDHELD_SIZE) {
    SHMENUBARINFO info{};
    info.cbSize = size;
    info.hwndParent = dialog_;
    info.dwFlags = flags;
    info.nToolBarId = id;
    EXPECT_TRUE(SHCreateMenuBar(&info)) << "error " << GetLastError();
    return info.hwndMB;
  }

  // Reads each item's text by position into a 64-character buffer. Popups are listed too, and a
  // separator reads as an empty string.
  static std::vector<std::u16string> ItemTexts(HMENU menu) {
    std::vector<std::u16string> texts;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
      WCHAR text[64] = {};
      MENUITEMINFOW info{};
      info.cbSize = sizeof info;
      info.fMask = MIIM_TYPE;
      info.dwTypeData = text;
      info.cch = 64;
      GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
      texts.push_back(text);
    }
    return texts;
  }

  static std::vector<std::u16string> ButtonTexts(HWND bar) {
    std::vector<std::u16string> texts;
    for (const commctrl::ToolbarButton& button : commctrl::ToolbarButtons(bar)) texts.push_back(button.text);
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
  // Every button must read back the same image, state and style, its own command and string, and
  // popup index i.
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

TEST_F(MenuBarTest, BarFromTheRecordHasItsButtonsAndDropDowns) {
  // Both the handheld and the full SHMENUBARINFO sizes must build the same bar.
  for (DWORD size : {DWORD{SHMENUBARINFO_HANDHELD_SIZE}, DWORD{sizeof(SHMENUBARINFO)}}) {
    SCOPED_TRACE(size);
    HWND bar = MakeBar(109, 0, size);
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(SendMessageW(bar, TB_BUTTONCOUNT, 0, 0), 3);
    EXPECT_EQ(ButtonTexts(bar), (std::vector<std::u16string>{u"Advanced", u"More printing", u"Logo"}));
    for (int i = 0; i < 3; ++i) {
      TBBUTTON button{};
      ASSERT_TRUE(SendMessageW(bar, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&button)));
      EXPECT_EQ(button.fsStyle, 0x18);
      EXPECT_EQ(button.iBitmap, I_IMAGENONE);
      EXPECT_EQ(button.iString, i) << "the record's texts are the bar's strings 0, 1, 2";
    }
    // TB_GETSTATE takes a command id, not a position; 4 is the record's state word.
    EXPECT_EQ(SendMessageW(bar, TB_GETSTATE, 40016, 0), 4);

    // SHCMBM_GETSUBMENU takes the button's command in lparam and returns the popup the record
    // points that button at.
    auto advanced = reinterpret_cast<HMENU>(SendMessageW(bar, SHCMBM_GETSUBMENU, 0, 40016));
    EXPECT_EQ(ItemTexts(advanced), (std::vector<std::u16string>{u"&Reset Printer", u"", u"Change &Baud Rate",
                                                                 u"&Change IrDA Speed to:", u"Change &IrDA Protocol to:"}));
    auto more = reinterpret_cast<HMENU>(SendMessageW(bar, SHCMBM_GETSUBMENU, 0, 1051));
    EXPECT_EQ(ItemTexts(more), std::vector<std::u16string>{u"Test Print"});
    auto logo = reinterpret_cast<HMENU>(SendMessageW(bar, SHCMBM_GETSUBMENU, 0, 1062));
    EXPECT_EQ(ItemTexts(logo), (std::vector<std::u16string>{u"Print Logo", u"Delete Logo"}));
    EXPECT_EQ(GetMenuState(logo, 1, MF_BYPOSITION) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
    // The submenus of the Advanced popup, found by position as the applet does.
    HMENU speed = GetSubMenu(advanced, 3);
    ASSERT_NE(speed, nullptr);
    EXPECT_EQ(GetMenuItemID(speed, 0), 40030u);
    // A command that no button has gives 0.
    EXPECT_EQ(SendMessageW(bar, SHCMBM_GETSUBMENU, 0, 4242), 0) << "no such button";
    DestroyWindow(bar);
  }
}

TEST_F(MenuBarTest, BarSitsAtTheBottomOwnedByItsWindow) {
  HWND bar = MakeBar(109);
  RECT place{};
  GetWindowRect(bar, &place);
  EXPECT_EQ(place.left, 0);
  // The bar takes the bottom 26 pixels of the 240 by 320 screen.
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
  ASSERT_EQ(SendMessageW(bar, TB_BUTTONCOUNT, 0, 0), 1);
  EXPECT_EQ(SendMessageW(bar, SHCMBM_GETSUBMENU, 0, 1083), 0) << "the button has no popup";
  EXPECT_EQ(ButtonTexts(bar), std::vector<std::u16string>{u"Temp"});
  // Deleting position 0 removes the only button, and a second delete on the empty bar fails.
  EXPECT_TRUE(SendMessageW(bar, TB_DELETEBUTTON, 0, 0));
  EXPECT_EQ(SendMessageW(bar, TB_BUTTONCOUNT, 0, 0), 0);
  EXPECT_FALSE(SendMessageW(bar, TB_DELETEBUTTON, 0, 0));
}

TEST_F(MenuBarTest, ButtonsAreDisabledAndEnabledByCommand) {
  HWND bar = MakeBar(109);
  // Buttons are found by command; disabling 1051 drops its state from 4 to 0 and leaves the other
  // buttons alone.
  EXPECT_TRUE(SendMessageW(bar, TB_ENABLEBUTTON, 1051, FALSE));
  EXPECT_EQ(SendMessageW(bar, TB_GETSTATE, 1051, 0), 0);
  EXPECT_EQ(SendMessageW(bar, TB_GETSTATE, 40016, 0), 4) << "the others keep their state";
  // TB_SETSTATE stores the given state as it is.
  EXPECT_TRUE(SendMessageW(bar, TB_SETSTATE, 1062, 0x40));
  EXPECT_EQ(SendMessageW(bar, TB_GETSTATE, 1062, 0), 0x40);
  EXPECT_TRUE(SendMessageW(bar, TB_ENABLEBUTTON, 1051, TRUE));
  EXPECT_EQ(SendMessageW(bar, TB_GETSTATE, 1051, 0), 4);
  // An unknown command fails, and its state reads as -1.
  EXPECT_FALSE(SendMessageW(bar, TB_ENABLEBUTTON, 9999, TRUE));
  EXPECT_EQ(SendMessageW(bar, TB_GETSTATE, 9999, 0), -1);
}

TEST_F(MenuBarTest, BarFromAMenuMakesAButtonPerPopup) {
  // With SHCMBF_HMENU the id names a menu rather than a record, so one drop-down button is made
  // per top-level popup and carries the popup's text.
  HWND bar = MakeBar(109, SHCMBF_HMENU);
  EXPECT_EQ(ButtonTexts(bar), (std::vector<std::u16string>{u"Advanced", u"More printing", u"Logo"}));
  std::vector<commctrl::ToolbarButton> buttons = commctrl::ToolbarButtons(bar);
  ASSERT_EQ(buttons.size(), 3u);
  EXPECT_EQ(buttons[2].style, kButtonDropDown | kButtonAutoSize);
}

TEST_F(MenuBarTest, EmptyBarNeedsNoResource) {
  // 4711 has no resource at all. SHCMBF_EMPTYBAR makes the bar without looking for one, so it has
  // no buttons and no menu.
  HWND bar = MakeBar(4711, SHCMBF_EMPTYBAR);
  EXPECT_EQ(SendMessageW(bar, TB_BUTTONCOUNT, 0, 0), 0);
  EXPECT_EQ(SendMessageW(bar, SHCMBM_GETMENU, 0, 0), 0);
}

TEST_F(MenuBarTest, BadRequestsFailWithoutABar) {
  SHMENUBARINFO info{};
  info.cbSize = SHMENUBARINFO_HANDHELD_SIZE;
  info.hwndParent = dialog_;
  info.nToolBarId = 4711;
  // hwndMB starts non-null to show that a failure clears it.
  info.hwndMB = reinterpret_cast<HWND>(1);
  EXPECT_FALSE(SHCreateMenuBar(&info));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
  EXPECT_EQ(info.hwndMB, nullptr);

  // 20 is neither accepted size.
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
  ASSERT_TRUE(IsMenu(logo));
  ASSERT_TRUE(IsMenu(whole));
  // The bar is owned by the dialog, so destroying the dialog destroys the bar, and both the whole
  // menu and its popup go with it.
  DestroyWindow(dialog_);  // takes its owned bar along
  EXPECT_FALSE(IsWindow(bar));
  EXPECT_FALSE(IsMenu(logo));
  EXPECT_FALSE(IsMenu(whole));
}

// A dialog fills its bar with toolbar messages, as every dialog adds its Help and Cancel.
TEST_F(MenuBarTest, DialogsAddButtonsAndStringsThroughToolbarMessages) {
  HWND bar = MakeBar(111);
  // The placeholder button is removed first, so the dialog's buttons start at position 0.
  EXPECT_TRUE(SendMessageW(bar, TB_DELETEBUTTON, 0, 0));
  // Loads the standard small images, so the Help button's image index 11 refers to one of them.
  SendMessageW(bar, TB_LOADIMAGES, IDB_STD_SMALL_COLOR, reinterpret_cast<LPARAM>(HINST_COMMCTRL));
  LRESULT help = SendMessageW(bar, TB_ADDSTRINGW, 0, reinterpret_cast<LPARAM>(u"Help\0"));
  // Each TB_ADDSTRINGW returns the index of the string it added, so consecutive calls give
  // consecutive indexes.
  LRESULT cancel = SendMessageW(bar, TB_ADDSTRINGW, 0, reinterpret_cast<LPARAM>(u"  X  Cancel\0"));
  EXPECT_EQ(cancel, help + 1);
  TBBUTTON buttons[2] = {{11, 32783, TBSTATE_ENABLED, TBSTYLE_AUTOSIZE, {}, 0, help},
                         {I_IMAGENONE, IDCANCEL, TBSTATE_ENABLED, TBSTYLE_AUTOSIZE, {}, 0, cancel}};
  ASSERT_TRUE(SendMessageW(bar, TB_ADDBUTTONSW, 2, reinterpret_cast<LPARAM>(buttons)));
  EXPECT_EQ(ButtonTexts(bar), (std::vector<std::u16string>{u"Help", u"  X  Cancel"}));
  TBBUTTON first{};
  ASSERT_TRUE(SendMessageW(bar, TB_GETBUTTON, 0, reinterpret_cast<LPARAM>(&first)));
  EXPECT_EQ(first.iBitmap, 11);
  EXPECT_EQ(first.idCommand, 32783);
}

// Commands of the bar reach its owner: a plain button's at once, a drop-down's through the
// popup it opens above the bar.
std::vector<WPARAM>& OwnerCommands() {
  // One list shared by every test, because a window procedure takes no context; each test clears
  // it before use.
  static std::vector<WPARAM> commands;
  return commands;
}

LRESULT CALLBACK CommandRecorder(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // Only WM_COMMAND is recorded, by its low word, the command id, and every message still reaches
  // DefWindowProcW.
  if (message == WM_COMMAND) OwnerCommands().push_back(LOWORD(wparam));
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

TEST_F(MenuBarTest, TapsOnButtonsReachTheOwner) {
  OwnerCommands().clear();
  // Replaces the dialog's window procedure, so commands the bar sends to its owner are recorded.
  SetWindowLongPtrW(dialog_, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(CommandRecorder));
  HWND placeholder = MakeBar(111);
  RECT place{};
  ASSERT_TRUE(SendMessageW(placeholder, TB_GETRECT, 1083, reinterpret_cast<LPARAM>(&place)));
  // A press and a release two pixels inside the button's rectangle make a tap. A plain button's
  // command is recorded with no message pumping, so it is sent before the release call returns.
  SendMessageW(placeholder, WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(place.left + 2, place.top + 2));
  SendMessageW(placeholder, WM_LBUTTONUP, 0, MAKELONG(place.left + 2, place.top + 2));
  EXPECT_EQ(OwnerCommands(), std::vector<WPARAM>{1083});
  DestroyWindow(placeholder);

  OwnerCommands().clear();
  HWND bar = MakeBar(109);
  ASSERT_TRUE(SendMessageW(bar, TB_GETRECT, 1051, reinterpret_cast<LPARAM>(&place)));
  // The popup's loop takes the keys posted before it opens: the first item, chosen.
  PostMessageW(dialog_, WM_KEYDOWN, VK_DOWN, 0);
  PostMessageW(dialog_, WM_KEYDOWN, VK_RETURN, 0);
  // Tapping the drop-down opens its popup. The popup's loop reads VK_DOWN to select the first
  // item, Test Print, and VK_RETURN to choose it.
  SendMessageW(bar, WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(place.left + 2, place.top + 2));
  SendMessageW(bar, WM_LBUTTONUP, 0, MAKELONG(place.left + 2, place.top + 2));
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
  EXPECT_EQ(OwnerCommands(), std::vector<WPARAM>{1052});
}

}  // namespace
}  // namespace ce::aygshell::testing
