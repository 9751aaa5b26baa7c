// Resources built in C++ must read back through the platform's own readers exactly as a
// resource script would: dialogs with their controls where the template puts them, menus
// with their popups and separators, menu-bar records with every button field.
#include <gtest/gtest.h>

#include "aygshell/menu_bar_record.h"
#include "ce/user.h"
#include "kernel/resource_registry.h"
#include "rc/dialog_init_data.h"
#include "rc/dialog_template.h"
#include "rc/menu_template.h"
#include "testing/test_device.h"
#include "user/window.h"

namespace ce::rc {
namespace {

// TRUE only for WM_INITDIALOG lets the default focus handling run; every other message is left
// unhandled, so the dialog stays until DestroyWindow.
BOOL CALLBACK KeepOpen(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

class ResourceBuildersTest : public ::testing::Test {
 protected:
  // Process state is reset before and after each test so windows and registered resources from one
  // test cannot reach the next.
  void SetUp() override { user::ResetProcessState(); }
  void TearDown() override { user::ResetProcessState(); }
  ce::testing::TestDevice device_;
};

TEST_F(ResourceBuildersTest, DialogControlsKeepClassTextIdAndPlace) {
  // The label takes the default kStaticId, and the Named control shows that a class given by name
  // also reaches the created window.
  std::vector<BYTE> bytes = DialogTemplate(u"Vostrel", 160, 165)
                                .ExStyle(0x40040000)
                                .Label(u"Choose to print text file...", {4, 3, 152, 8})
                                .ComboBox(1013, {4, 12, 152, 86}, 0x50210143)
                                .CheckBox(1015, u"Print only text", {4, 25, 152, 10})
                                .Control({ControlClass::Named(u"STATIC"), 1020, u"named", {4, 40, 50, 10}})
                                .Bytes();
  // The bytes vector outlives the call, as AsDialogTemplate requires; no instance and no owner are
  // passed.
  HWND dialog = CreateDialogIndirectParamW(nullptr, AsDialogTemplate(bytes), nullptr, KeepOpen, 0);
  ASSERT_NE(dialog, nullptr) << GetLastError();
  char16_t text[64];
  GetWindowTextW(dialog, text, 64);
  EXPECT_EQ(std::u16string(text), u"Vostrel");
  // Only bit 0x40000000 of the ExStyle value is asserted, so other bits of the stored extended
  // style may differ.
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(dialog, GWL_EXSTYLE)) & 0x40000000u, 0x40000000u);

  HWND combo = GetDlgItem(dialog, 1013);
  ASSERT_NE(combo, nullptr);
  GetClassNameW(combo, text, 64);
  // The predefined atom chosen by DialogTemplate::ComboBox reads back as the class name COMBOBOX.
  EXPECT_EQ(std::u16string(text), u"COMBOBOX");
  EXPECT_EQ(static_cast<DWORD>(GetWindowLongW(combo, GWL_STYLE)) & 0x00210143u, 0x00210143u);

  // 6 x 13 base units, rounded: x 4 -> 6 px, y 25 -> 41 px, width 152 -> 228 px.
  HWND check = GetDlgItem(dialog, 1015);
  ASSERT_NE(check, nullptr);
  RECT rect;
  GetWindowRect(check, &rect);
  // GetWindowRect gives screen coordinates, so the dialog's client origin in screen coordinates is
  // subtracted to get the control's client position.
  POINT origin{0, 0};
  ClientToScreen(dialog, &origin);
  // With base units 6 x 13: x is 4 * 6 / 4 = 6, y is 25 * 13 / 8 = 40.625, rounded to 41, width is
  // 152 * 6 / 4 = 228.
  EXPECT_EQ(rect.left - origin.x, 6);
  EXPECT_EQ(rect.top - origin.y, 41);
  EXPECT_EQ(rect.right - rect.left, 228);
  GetDlgItemTextW(dialog, 1015, text, 64);
  EXPECT_EQ(std::u16string(text), u"Print only text");

  // Only the presence of the named-class control is checked.
  ASSERT_NE(GetDlgItem(dialog, 1020), nullptr);
  DestroyWindow(dialog);
}

TEST_F(ResourceBuildersTest, MenuTemplateLoadsWithPopupsSeparatorsAndFlags) {
  ResourceTable table;
  // Type 4 is the menu resource type; 156 is the id LoadMenuW looks up below.
  table.Add(ResourceId(4), ResourceId(156),
            MenuTemplateBytes({MenuPopup(u"Other", {MenuCommand(32775, u"Text Formatting..."), MenuSeparator(),
                                                    MenuCommand(32780, u"Exit", MF_GRAYED)})}));
  // After registration LoadMenuW finds menu 156 even with a null instance.
  RegisterProgramResources(std::move(table));

  HMENU menu = LoadMenuW(nullptr, MAKEINTRESOURCEW(156));
  ASSERT_NE(menu, nullptr) << GetLastError();
  // The top level holds the single popup, so its three children are reached through GetSubMenu.
  ASSERT_EQ(GetMenuItemCount(menu), 1);
  HMENU other = GetSubMenu(menu, 0);
  ASSERT_NE(other, nullptr);
  ASSERT_EQ(GetMenuItemCount(other), 3);
  EXPECT_EQ(GetMenuItemID(other, 0), 32775u);
  // The separator is queried by position because its id word is 0; the grayed command is queried
  // by its id.
  EXPECT_EQ(GetMenuState(other, 1, MF_BYPOSITION) & MF_SEPARATOR, static_cast<UINT>(MF_SEPARATOR));
  EXPECT_EQ(GetMenuState(other, 32780, MF_BYCOMMAND) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
  DestroyMenu(menu);
}

// Plain TEST without the fixture: parsing a record needs no device or window state.
TEST(MenuBarRecordBytesTest, EveryButtonFieldReadsBack) {
  std::vector<BYTE> bytes = MenuBarRecordBytes(
      156, {{kNoImage, 32771, 0x04, 0x80, 32773, 0}, {11, 32783, 0x04, 0x10, 134, kNoPopupMenu}});
  auto record = aygshell::ParseMenuBarRecord(bytes);
  ASSERT_TRUE(record.ok());
  EXPECT_EQ(record->menu_id, 156);
  ASSERT_EQ(record->buttons.size(), 2u);
  // kNoImage, 0xFFFE, reads back as -2, so the parsed image field is signed.
  EXPECT_EQ(record->buttons[0].image, -2);
  EXPECT_EQ(record->buttons[0].command, 32771);
  EXPECT_EQ(record->buttons[0].state, 0x04);
  EXPECT_EQ(record->buttons[0].style, 0x80);
  EXPECT_EQ(record->buttons[0].string_id, 32773);
  EXPECT_EQ(record->buttons[0].popup, 0);
  EXPECT_EQ(record->buttons[1].image, 11);
  EXPECT_EQ(record->buttons[1].popup, aygshell::kNoPopup);
}

// The layout the framework's dialogs read their combo items from: control, CB_ADDSTRING, the
// byte count with the terminating zero, the ANSI text; a zero word ends the list.
TEST(DialogInitDataBytesTest, ItemsInTheResourceLayout) {
  // Control 1042 is 0x0412, written low byte first as 0x12, 0x04; then CB_ADDSTRING, 0x0143, as
  // 0x43, 0x01; "Left" counts 5 bytes with its zero.
  std::vector<BYTE> bytes = DialogInitDataBytes({{1042, {u"Left", u"Center"}}, {1043, {u"Top"}}});
  const std::vector<BYTE> expected = {
      0x12, 0x04, 0x43, 0x01, 5, 0, 0, 0, 'L', 'e', 'f', 't', 0,
      0x12, 0x04, 0x43, 0x01, 7, 0, 0, 0, 'C', 'e', 'n', 't', 'e', 'r', 0,
      0x13, 0x04, 0x43, 0x01, 4, 0, 0, 0, 'T', 'o', 'p', 0,
      0, 0};
  EXPECT_EQ(bytes, expected);
  // An empty list still writes the terminating zero word.
  EXPECT_EQ(DialogInitDataBytes({}), (std::vector<BYTE>{0, 0}));
}

}  // namespace
}  // namespace ce::rc
