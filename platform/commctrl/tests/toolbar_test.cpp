// Toolbar as menu bars use it: a bar built from a menu-bar record (strings from the string
// table, buttons, states), the placeholder bar whose button 0 is deleted, the standard
// images with the Help button, disabling every button as a busy operation does, and taps.
#include "commctrl/toolbar.h"

#include "ce/modules.h"
#include "ce/resources.h"
#include "commctrl/tests/commctrl_fixture.h"
#include "kernel/resource_registry.h"

namespace ce::commctrl::testing {
namespace {

// A menu-bar record: 16-bit words; menu id, button count, then seven words a button: image
// (0xFFFE none), command, state, style, string id, 0, popup index (0xFFFF none).
std::vector<WORD> MenuBarRecord(WORD menu, std::vector<std::array<WORD, 7>> buttons) {
  // A two-word header, then each button's seven words in order; three buttons give 2 + 21 = 23
  // words.
  std::vector<WORD> words{menu, static_cast<WORD>(buttons.size())};
  for (const auto& button : buttons) words.insert(words.end(), button.begin(), button.end());
  return words;
}

// Each test gets a string table for the program and a 240 by 26 bar with id 1 at the bottom of the
// parent. CCS_NOPARENTALIGN and CCS_NORESIZE keep the bar at the place and size it was created
// with.
class ToolbarTest : public CommonControlsTest {
 protected:
  void SetUp() override {
    CommonControlsTest::SetUp();
    // The strings the bar loads by id through TB_ADDSTRINGW, using the program's instance.
    RegisterProgramResources(ResourceTable().AddStrings({
        {40003, u"Advanced"},
        {1053, u"More printing"},
        {1061, u"Logo"},
        {1090, u"Temp"},
        {1078, u"Help"},
        {1081, u"  X  Cancel"},
    }));
    // The program module's handle. Passed as wparam, it makes TB_ADDSTRINGW treat lparam as a
    // string id in this module.
    instance_ = GetModuleHandleW(nullptr);
    bar_ = CreateWindowExW(0, TOOLBARCLASSNAMEW, u"", WS_CHILD | WS_VISIBLE | CCS_NOPARENTALIGN | CCS_NORESIZE, 0, 294,
                           240, 26, parent_, reinterpret_cast<HMENU>(1), nullptr, nullptr);
    ASSERT_NE(bar_, nullptr);
  }
  void TearDown() override {
    // Registering an empty table drops these strings, so they cannot reach the next test.
    RegisterProgramResources(ResourceTable());
    CommonControlsTest::TearDown();
  }

  // What the shell does with a record: one string and one button record per button.
  void Build(const std::vector<WORD>& record) {
    // Sent before any button is added, so the bar reads each TBBUTTON at this size.
    SendMessageW(bar_, TB_BUTTONSTRUCTSIZE, TBBUTTON_HANDHELD_SIZE, 0);
    std::vector<TBBUTTON> buttons;
    // record[1] is the button count, and button i starts at word 2 + 7i; the third button starts
    // at word 16.
    for (size_t i = 0; i < record[1]; ++i) {
      const WORD* w = &record[2 + 7 * i];
      TBBUTTON button{};
      // 0xFFFE read as SHORT becomes -2, which MenuBarFromARecord expects to equal I_IMAGENONE.
      button.iBitmap = static_cast<SHORT>(w[0]);
      button.idCommand = w[1];
      // State and style are cut to bytes: 4 is TBSTATE_ENABLED, and 0x18 is TBSTYLE_DROPDOWN with
      // TBSTYLE_AUTOSIZE, as the tests check.
      button.fsState = static_cast<BYTE>(w[2]);
      button.fsStyle = static_cast<BYTE>(w[3]);
      // Each string id adds one entry, and the index returned goes into iString. Words 5 and 6,
      // including the popup index, are not read.
      button.iString = SendMessageW(bar_, TB_ADDSTRINGW, reinterpret_cast<WPARAM>(instance_), w[4]);
      buttons.push_back(button);
    }
    // All buttons go in with one message: the count in wparam and the array in lparam.
    ASSERT_TRUE(SendMessageW(bar_, TB_ADDBUTTONSW, buttons.size(), reinterpret_cast<LPARAM>(buttons.data())));
  }

  std::u16string TextOf(int command) {
    WCHAR text[64] = {};
    // The command id picks the button, not its position.
    SendMessageW(bar_, TB_GETBUTTONTEXTW, command, reinterpret_cast<LPARAM>(text));
    return text;
  }

  HINSTANCE instance_ = nullptr;
  HWND bar_ = nullptr;
};

// Three drop-down buttons with commands 40016, 1051 and 1062, labelled by strings 40003, 1053 and
// 1061.
const std::vector<WORD> kMainBar = MenuBarRecord(109, {
                                                          {0xFFFE, 40016, 4, 0x18, 40003, 0, 0},
                                                          {0xFFFE, 1051, 4, 0x18, 1053, 0, 1},
                                                          {0xFFFE, 1062, 4, 0x18, 1061, 0, 2},
                                                      });
// One button with style 0x10, TBSTYLE_AUTOSIZE without the drop-down bit, labelled by string 1090;
// the tests delete it.
const std::vector<WORD> kPlaceholderBar = MenuBarRecord(111, {{0xFFFE, 1083, 4, 0x10, 1090, 0, 0xFFFF}});

TEST_F(ToolbarTest, MenuBarFromARecord) {
  auto& log = MessageLog::Current();
  log.Watch(bar_);
  // The parent is logged as well, so any notification sent during Build would show up in the
  // table.
  log.Watch(parent_, kParent);
  Build(kMainBar);
  // The table is exactly Build's own sends, with nothing sent to the parent in between.
  log.Expect("bar 109",
             {
                 {TB_BUTTONSTRUCTSIZE, kSent | kWparam, TBBUTTON_HANDHELD_SIZE},
                 {TB_ADDSTRINGW, kSent | kLparam, 0, 40003},
                 {TB_ADDSTRINGW, kSent | kLparam, 0, 1053},
                 {TB_ADDSTRINGW, kSent | kLparam, 0, 1061},
                 {TB_ADDBUTTONSW, kSent | kWparam, 3},
             });
  ASSERT_EQ(SendMessageW(bar_, TB_BUTTONCOUNT, 0, 0), 3);
  const struct {
    int command;
    const char16_t* text;
  } expected[] = {{40016, u"Advanced"}, {1051, u"More printing"}, {1062, u"Logo"}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    TBBUTTON button{};
    ASSERT_TRUE(SendMessageW(bar_, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&button)));
    EXPECT_EQ(button.idCommand, expected[i].command);
    EXPECT_EQ(button.iBitmap, I_IMAGENONE);
    EXPECT_EQ(button.fsState, TBSTATE_ENABLED);
    EXPECT_EQ(button.fsStyle, TBSTYLE_DROPDOWN | TBSTYLE_AUTOSIZE);
    // The strings were added in button order to an empty bar, so button i holds string i.
    EXPECT_EQ(button.iString, i) << "the index TB_ADDSTRINGW gave";
    EXPECT_EQ(TextOf(expected[i].command), expected[i].text);
    EXPECT_EQ(SendMessageW(bar_, TB_COMMANDTOINDEX, expected[i].command, 0), i);
  }
  // Auto-sized buttons sit side by side, wider for longer labels.
  auto buttons = ToolbarButtons(bar_);
  ASSERT_EQ(buttons.size(), 3u);
  EXPECT_EQ(buttons[0].rect.left, 0);
  EXPECT_EQ(buttons[1].rect.left, buttons[0].rect.right);
  // "More printing" (13 characters) must make a wider button than "Logo" (4).
  EXPECT_GT(buttons[1].rect.right - buttons[1].rect.left, buttons[2].rect.right - buttons[2].rect.left);
  EXPECT_EQ(buttons[1].text, u"More printing");
}

TEST_F(ToolbarTest, StatesSetByCommandIncludingPosted) {
  Build(kMainBar);
  struct {
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
    LRESULT result;
  } script[] = {
      {TB_GETSTATE, 1051, 0, TBSTATE_ENABLED},
      {TB_SETSTATE, 1051, 0x40, TRUE},  // shown, not enabled
      {TB_GETSTATE, 1051, 0, 0x40},
      {TB_ISBUTTONENABLED, 1051, 0, FALSE},
      {TB_SETSTATE, 4242, 4, FALSE},  // no such command
      {TB_GETSTATE, 4242, 0, -1},
      {TB_ENABLEBUTTON, 1051, TRUE, TRUE},
      {TB_GETSTATE, 1051, 0, 0x44},
      {TB_ENABLEBUTTON, 4242, TRUE, FALSE},
      {TB_CHECKBUTTON, 1062, TRUE, TRUE},
      {TB_ISBUTTONCHECKED, 1062, 0, TRUE},
      {TB_HIDEBUTTON, 1062, TRUE, TRUE},
      {TB_ISBUTTONHIDDEN, 1062, 0, TRUE},
  };
  // Each row is sent and its result compared, and later rows depend on earlier ones. 1051 is set
  // to 0x40, then TB_ENABLEBUTTON adds TBSTATE_ENABLED (4) to make 0x44. Command 4242 is on no
  // button, so setting it fails and reading it gives -1.
  for (const auto& row : script) {
    // The trace shows the message in hex and the command in decimal.
    SCOPED_TRACE(::testing::Message() << std::hex << row.message << " " << std::dec << row.wparam);
    EXPECT_EQ(SendMessageW(bar_, row.message, row.wparam, row.lparam), row.result);
  }
  // The applet posts its state changes.
  for (int command : {40016, 1051, 1062}) PostMessageW(bar_, TB_SETSTATE, command, 0x40);
  // Delivers the three queued TB_SETSTATE messages before the checks read them back.
  ce::user::testing::PumpWaiting();
  for (int command : {40016, 1051, 1062}) EXPECT_EQ(SendMessageW(bar_, TB_GETSTATE, command, 0), 0x40) << command;
}

TEST_F(ToolbarTest, PlaceholderBarLosesItsButton) {
  auto& log = MessageLog::Current();
  log.Watch(bar_);
  log.Watch(parent_, kParent);
  Build(kPlaceholderBar);
  EXPECT_EQ(SendMessageW(bar_, TB_BUTTONCOUNT, 0, 0), 1);
  EXPECT_EQ(TextOf(1083), u"Temp");
  // TB_DELETEBUTTON takes a position, so 0 removes the only button.
  EXPECT_TRUE(SendMessageW(bar_, TB_DELETEBUTTON, 0, 0));
  EXPECT_EQ(SendMessageW(bar_, TB_BUTTONCOUNT, 0, 0), 0);
  EXPECT_FALSE(SendMessageW(bar_, TB_DELETEBUTTON, 0, 0)) << "nothing left to delete";
  TBBUTTON button{};
  EXPECT_FALSE(SendMessageW(bar_, TB_GETBUTTON, 0, reinterpret_cast<LPARAM>(&button)));
  // Besides Build's sends, the table holds each query made above, including the one inside TextOf,
  // in order. No notification reaches the parent.
  log.Expect("bar 111",
             {
                 {TB_BUTTONSTRUCTSIZE, kSent | kWparam, TBBUTTON_HANDHELD_SIZE},
                 {TB_ADDSTRINGW, kSent | kLparam, 0, 1090},
                 {TB_ADDBUTTONSW, kSent | kWparam, 1},
                 {TB_BUTTONCOUNT, kSent},
                 {TB_GETBUTTONTEXTW, kSent | kWparam, 1083},
                 {TB_DELETEBUTTON, kSent | kWparam, 0},
                 {TB_BUTTONCOUNT, kSent},
                 {TB_DELETEBUTTON, kSent | kWparam, 0},
                 {TB_GETBUTTON, kSent | kWparam, 0},
             });
}

TEST_F(ToolbarTest, StandardImagesAndTheHelpButton) {
  Build(kPlaceholderBar);
  // The bar is now empty, but the placeholder's string stays at index 0.
  SendMessageW(bar_, TB_DELETEBUTTON, 0, 0);
  // Returns 15, the number of images in the small standard set. An unknown set id gives 0.
  EXPECT_EQ(SendMessageW(bar_, TB_LOADIMAGES, IDB_STD_SMALL_COLOR, reinterpret_cast<LPARAM>(HINST_COMMCTRL)), 15);
  EXPECT_EQ(SendMessageW(bar_, TB_LOADIMAGES, 77, reinterpret_cast<LPARAM>(HINST_COMMCTRL)), 0) << "no such set";
  LRESULT help = SendMessageW(bar_, TB_ADDSTRINGW, reinterpret_cast<WPARAM>(instance_), 1078);
  LRESULT cancel = SendMessageW(bar_, TB_ADDSTRINGW, reinterpret_cast<WPARAM>(instance_), 1081);
  // String indexes carry on after the placeholder's text at 0.
  EXPECT_EQ(help, 1) << "after the placeholder's text";
  EXPECT_EQ(cancel, 2);
  // An id that is not in the table gives -1 and adds nothing.
  EXPECT_EQ(SendMessageW(bar_, TB_ADDSTRINGW, reinterpret_cast<WPARAM>(instance_), 9999), -1) << "no such string";
  TBBUTTON buttons[2] = {};
  // Aggregate order: image, command, state, style, padding, data, string index.
  buttons[0] = TBBUTTON{STD_HELP, 1076, TBSTATE_ENABLED, TBSTYLE_AUTOSIZE, {}, 0, help};
  buttons[1] = TBBUTTON{I_IMAGENONE, IDCANCEL, TBSTATE_ENABLED, TBSTYLE_AUTOSIZE, {}, 0, cancel};
  ASSERT_TRUE(SendMessageW(bar_, TB_ADDBUTTONSW, 2, reinterpret_cast<LPARAM>(buttons)));
  EXPECT_EQ(TextOf(1076), u"Help");
  EXPECT_EQ(TextOf(IDCANCEL), u"  X  Cancel");
  // The bar's image list, filled by the TB_LOADIMAGES call above.
  auto list = reinterpret_cast<HIMAGELIST>(SendMessageW(bar_, TB_GETIMAGELIST, 0, 0));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(ImageList_GetImageCount(list), 15);
  HICON print = ImageList_GetIcon(list, STD_PRINT, ILD_TRANSPARENT);
  EXPECT_NE(print, nullptr);
  DestroyIcon(print);
  // The help button is wider than its label alone: it shows the image too.
  auto shown = ToolbarButtons(bar_);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].image, STD_HELP);
  // The button must be wider than the 16-pixel image alone, since it shows the label as well.
  EXPECT_GT(shown[0].rect.right - shown[0].rect.left, 16);
}

TEST_F(ToolbarTest, TextsListedInOneBlock) {
  // With wparam 0, lparam is text: a block of strings, each ended by a null, with an empty string
  // closing the block. "One" and "Two" get 0 and 1 and the call returns the first index, 0;
  // "Three" then gets 2.
  EXPECT_EQ(SendMessageW(bar_, TB_ADDSTRINGW, 0, reinterpret_cast<LPARAM>(u"One\0Two\0\0")), 0);
  EXPECT_EQ(SendMessageW(bar_, TB_ADDSTRINGW, 0, reinterpret_cast<LPARAM>(u"Three\0\0")), 2);
  // A block with no string in it, or no block at all, gives -1.
  EXPECT_EQ(SendMessageW(bar_, TB_ADDSTRINGW, 0, reinterpret_cast<LPARAM>(u"\0")), -1);
  EXPECT_EQ(SendMessageW(bar_, TB_ADDSTRINGW, 0, 0), -1);
  WCHAR text[8] = {};
  // The low word of wparam is the buffer length (8) and the high word the string index (1). The
  // result is the text's length, 3.
  EXPECT_EQ(SendMessageW(bar_, TB_GETSTRINGW, MAKELONG(8, 1), reinterpret_cast<LPARAM>(text)), 3);
  EXPECT_EQ(std::u16string(text), u"Two");
  // A button may name its text directly; the bar keeps its own copy.
  std::u16string label = u"Direct";
  // Here iString holds a pointer to the text instead of a string index.
  TBBUTTON button{I_IMAGENONE, 7, TBSTATE_ENABLED, TBSTYLE_AUTOSIZE, {}, 0, reinterpret_cast<INT_PTR>(label.c_str())};
  ASSERT_TRUE(SendMessageW(bar_, TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&button)));
  // Changing the caller's string after the add must leave the button's text as it was.
  label = u"Changed";
  EXPECT_EQ(TextOf(7), u"Direct");
  // A null array and a count of 100000 are both refused.
  EXPECT_FALSE(SendMessageW(bar_, TB_ADDBUTTONSW, 1, 0));
  EXPECT_FALSE(SendMessageW(bar_, TB_ADDBUTTONSW, 100000, reinterpret_cast<LPARAM>(&button)));
}

// The busy indicator disables the bar's buttons from the last to the first, fetching each
// and disabling it by its command; then enables them the same way.
TEST_F(ToolbarTest, BusyOperationDisablesAndEnablesEveryButton) {
  Build(kMainBar);
  auto walk = [&](BOOL enable) {
    // Walks from the last position down to 0 and stops at the first failure. It returns how many
    // buttons it changed, so 3 means all of them.
    LRESULT count = SendMessageW(bar_, TB_BUTTONCOUNT, 0, 0);
    int done = 0;
    for (LRESULT i = count - 1; i >= 0; --i) {
      TBBUTTON button{};
      if (!SendMessageW(bar_, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&button))) break;
      // MAKELONG(enable, 0) puts the flag in the low word.
      if (!SendMessageW(bar_, TB_ENABLEBUTTON, button.idCommand, MAKELONG(enable, 0))) break;
      ++done;
    }
    return done;
  };
  EXPECT_EQ(walk(FALSE), 3);
  for (const ToolbarButton& button : ToolbarButtons(bar_)) EXPECT_FALSE(button.state & TBSTATE_ENABLED);
  // A tap on a disabled button does nothing.
  auto buttons = ToolbarButtons(bar_);
  // Two pixels inside the first button's top-left corner.
  SendMessageW(bar_, WM_LBUTTONDOWN, 0, Point(buttons[0].rect.left + 2, buttons[0].rect.top + 2));
  SendMessageW(bar_, WM_LBUTTONUP, 0, Point(buttons[0].rect.left + 2, buttons[0].rect.top + 2));
  // Disabled, the drop-down button sends no TBN_DROPDOWN, which a tap on it otherwise sends.
  EXPECT_TRUE(ParentWindow::Notices().empty());
  EXPECT_EQ(walk(TRUE), 3);
  for (const ToolbarButton& button : ToolbarButtons(bar_)) EXPECT_TRUE(button.state & TBSTATE_ENABLED);
}

TEST_F(ToolbarTest, TapsCommandAndDropDown) {
  Build(kMainBar);
  // iString -1 means no text. Added after the three menu buttons, it sits at position 3.
  TBBUTTON help{I_IMAGENONE, 1076, TBSTATE_ENABLED, TBSTYLE_AUTOSIZE, {}, 0, -1};
  SendMessageW(bar_, TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&help));
  auto buttons = ToolbarButtons(bar_);
  ASSERT_EQ(buttons.size(), 4u);
  // The centre of a button rectangle, packed as a mouse lparam.
  auto centre = [](const RECT& r) { return Point((r.left + r.right) / 2, (r.top + r.bottom) / 2); };
  auto& log = MessageLog::Current();
  log.Watch(bar_);
  log.Watch(parent_, kParent);
  log.Ignore(WM_CAPTURECHANGED);
  SendMessageW(bar_, WM_LBUTTONDOWN, 0, centre(buttons[3].rect));
  SendMessageW(bar_, WM_LBUTTONUP, 0, centre(buttons[3].rect));
  // A plain button sends WM_COMMAND on release: command 1076 with BN_CLICKED in wparam, and the
  // bar's handle in lparam.
  log.Expect("tap on Help",
             {
                 {WM_LBUTTONDOWN, kSent},
                 {WM_LBUTTONUP, kSent},
                 {WM_COMMAND, kSent | kParent | kWparam | kLparam, MAKELONG(1076, BN_CLICKED), reinterpret_cast<LPARAM>(bar_)},
             });
  SendMessageW(bar_, WM_LBUTTONDOWN, 0, centre(buttons[1].rect));
  SendMessageW(bar_, WM_LBUTTONUP, 0, centre(buttons[1].rect));
  // A drop-down button notifies on the press instead, and the release sends nothing.
  log.Expect("tap on More printing",
             {
                 {WM_LBUTTONDOWN, kSent},
                 {WM_NOTIFY, kSent | kParent | kWparam, 1},
                 {WM_LBUTTONUP, kSent},
             });
  ASSERT_EQ(ParentWindow::Notices().size(), 1u);
  EXPECT_EQ(ParentWindow::Notices()[0].code, TBN_DROPDOWN);
  // The notice's item is the command id, not the position 1.
  EXPECT_EQ(ParentWindow::Notices()[0].item, 1051);
  // Lifting the stylus off the button cancels it.
  SendMessageW(bar_, WM_LBUTTONDOWN, 0, centre(buttons[3].rect));
  // Pressed on Help but released over the first button.
  SendMessageW(bar_, WM_LBUTTONUP, 0, centre(buttons[0].rect));
  // Still just the one WM_COMMAND from the earlier tap.
  EXPECT_EQ(ParentWindow::Commands().size(), 1u);
  EXPECT_EQ(SendMessageW(bar_, TB_GETSTATE, 1076, 0), TBSTATE_ENABLED) << "not left pressed";
  // TB_SETPARENT sends them elsewhere.
  HWND other = CreateWindowExW(0, u"TestParent", u"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  // TB_SETPARENT returns the previous notify window.
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessageW(bar_, TB_SETPARENT, reinterpret_cast<WPARAM>(other), 0)), parent_);
  EXPECT_EQ(ToolbarNotifyWindow(bar_), other);
}

TEST_F(ToolbarTest, BarDraws) {
  Build(kMainBar);
  // 0x40 without TBSTATE_ENABLED disables the third button, Logo.
  SendMessageW(bar_, TB_SETSTATE, 1062, 0x40);
  Canvas canvas(240, 26);
  PaintToolbar(bar_, canvas.dc());
  auto buttons = ToolbarButtons(bar_);
  // Pixels darker than `level` in red, green and blue (labels are smoothed).
  auto darker = [&](const RECT& r, int level) {
    return canvas.Count(r, [level](COLORREF c) {
      return GetRValue(c) < level && GetGValue(c) < level && GetBValue(c) < level;
    });
  };
  // Only the red channel of each system colour sets the thresholds.
  int face = GetRValue(GetSysColor(COLOR_BTNFACE));
  int gray = GetRValue(GetSysColor(COLOR_GRAYTEXT));
  EXPECT_GT(darker(buttons[0].rect, gray - 10), 10) << "the label of an enabled button, in dark ink";
  // Nothing in the disabled button may be darker than ten below grey, yet more than 10 pixels must
  // be darker than the face.
  EXPECT_EQ(darker(buttons[2].rect, gray - 10), 0) << "the label of a disabled one, in grey";
  EXPECT_GT(darker(buttons[2].rect, face - 10), 10);
}

}  // namespace
}  // namespace ce::commctrl::testing
