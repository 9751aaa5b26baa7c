// Pictures of the screen with the shell's bars, compared with golden files. A mismatch
// writes <name>-FAILED.png beside the golden file; CE_UPDATE_GOLDEN=1 writes them anew.
#include <cstdlib>
#include <cstring>

#include "testing/golden.h"
#include "aygshell/tests/shell_fixture.h"
#include "ce/gdi.h"
#include "ce/gdi_platform.h"
#include "kernel/resource_registry.h"
#include "user/screenshot.h"

namespace ce::aygshell::testing {
namespace {

// Taken from the CE_GOLDEN_DIR build setting, so golden files are found wherever the test binary
// runs from.
const fs::path kGoldenDir = CE_GOLDEN_DIR;

// Saves the screen as name.png in the scratch folder, then compares it with the golden file of the
// same name. An ASSERT failure here returns only from this helper; the calling test carries on.
void ExpectScreen(const fs::path& scratch, const std::string& name) {
  fs::path written = scratch / (name + ".png");
  ASSERT_TRUE(SaveScreenshot(written).ok());
  ce::testing::ExpectMatchesGolden(written, kGoldenDir, name);
}

// Packs each 16-bit word as two bytes, low byte first: 0x1234 becomes 0x34, 0x12, and a character
// such as 'O' becomes 'O', 0.
std::vector<BYTE> Words(std::initializer_list<WORD> words) {
  std::vector<BYTE> bytes;
  for (WORD w : words) {
    bytes.push_back(static_cast<BYTE>(w & 0xFF));
    bytes.push_back(static_cast<BYTE>(w >> 8));
  }
  return bytes;
}

class ShellScreenTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // Each test gets its own scratch folder, which TearDown removes.
    scratch_ = ce::testing::MakeScratchFolder("aygshell_screen");
    ResourceTable table;
    // Menu 156 with the "Other" popup, and the bar record: one drop-down button.
    table.Add(ResourceId(4), ResourceId(156),
              Words({0, 0, 0x90, 'O', 't', 'h', 'e', 'r', 0, 0x80, 32780, 'E', 'x', 'i', 't', 0}));
    // The bar record uses the same id, 156, that SHCreateMenuBar is given in the test body.
    table.Add(ResourceId(10), ResourceId(156), Words({156, 1, 0xFFFE, 32771, 4, 0x18, 32773, 0, 0}));
    table.AddStrings({{32773, u"Other"}});
    // Registered in SetUp so the resources exist before any test body creates the menu bar.
    RegisterProgramResources(std::move(table));
  }
  void TearDown() override {
    // The error_code overload keeps a failed removal from throwing during teardown.
    std::error_code ec;
    fs::remove_all(scratch_, ec);
    ShellTest::TearDown();
  }

  fs::path scratch_;
};

TEST_F(ShellScreenTest, BusyStretchDisablesTheTaskbarAndShowsTheStage) {
  HWND dialog = MakeWindow(u"Vostrel ver 1.2");
  SetForegroundWindow(dialog);
  // Sizes the dialog to full screen, gives it a Done button and lowers the input panel, so the
  // first picture shows the bars in their normal state.
  SHINITDLGINFO init{SHIDIM_FLAGS, dialog, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLG | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN};
  ASSERT_TRUE(SHInitDialog(&init));
  SHMENUBARINFO info{SHMENUBARINFO_HANDHELD_SIZE, dialog, 0, 156, nullptr, 0, 0, nullptr};
  ASSERT_TRUE(SHCreateMenuBar(&info));
  NOTIFYICONDATAW icon{};
  icon.cbSize = NOTIFYICONDATAW_HANDHELD_SIZE;
  icon.hWnd = dialog;
  icon.uID = 1001;
  icon.uFlags = NIF_MESSAGE;
  icon.uCallbackMessage = 0x8064;
  ASSERT_TRUE(Shell_NotifyIconW(NIM_ADD, &icon));
  // The same golden file is compared again at the end, so undoing the busy stretch must bring back
  // exactly this picture.
  ExpectScreen(scratch_, "shell_normal");

  // What the busy indicator does at its start ...
  HWND taskbar = FindWindowW(u"HHTaskBar", nullptr);
  EnableWindow(taskbar, FALSE);
  SendMessageW(info.hwndMB, WM_USER + 1 /* TB_ENABLEBUTTON */, 32771, FALSE);
  SHFullScreen(dialog, SHFS_HIDESTARTICON | SHFS_HIDESIPBUTTON);
  SHDoneButton(dialog, SHDB_HIDE);
  EnableWindow(dialog, FALSE);
  // The title is read before the navigation text changes so that it can be put back afterwards.
  std::u16string saved = TextOf(dialog);
  SHSetNavBarText(dialog, u"ORB-60:Connecting\u2026");
  ExpectScreen(scratch_, "shell_busy");

  // ... and at its end.
  SHSetNavBarText(dialog, saved.c_str());
  EnableWindow(taskbar, TRUE);
  SendMessageW(info.hwndMB, WM_USER + 1, 32771, TRUE);
  EnableWindow(dialog, TRUE);
  SetForegroundWindow(dialog);
  SHFullScreen(dialog, SHFS_SHOWSTARTICON | SHFS_SHOWSIPBUTTON);
  SHDoneButton(dialog, SHDB_SHOW);
  ExpectScreen(scratch_, "shell_normal");
}

TEST_F(ShellScreenTest, TaskbarShowsTheMainWindowAgainAfterADialogCloses) {
  HWND main = MakeWindow(u"Vostrel ver 1.2");
  SetForegroundWindow(main);
  SHINITDLGINFO init{SHIDIM_FLAGS, main, SHIDIF_SIZEDLGFULLSCREEN};
  ASSERT_TRUE(SHInitDialog(&init));
  // The dialog has the caption's OK and is given busy text before it is destroyed. The picture
  // then checks that neither outlives it in the bar.
  HWND dialog = MakeWindow(u"Picture printing preview", WS_EX_CAPTIONOKBTN);
  SetActiveWindow(dialog);
  SHSetNavBarText(dialog, u"ORB-60:Disconnecting\u2026");
  DestroyWindow(dialog);
  // The main window's title, and no Done button: it has none.
  ExpectScreen(scratch_, "taskbar_after_dialog_closes");
}

TEST_F(ShellScreenTest, FullScreenWindowHidesTheTaskbar) {
  HWND window = MakeWindow(u"Capture");
  SetForegroundWindow(window);
  // The window is made to cover the whole 240 by 320 screen before the taskbar is hidden.
  MoveWindow(window, 0, 0, 240, 320, FALSE);
  ASSERT_TRUE(SHFullScreen(window, SHFS_HIDETASKBAR | SHFS_HIDESIPBUTTON | SHFS_HIDESTARTICON));
  ExpectScreen(scratch_, "shell_full_screen");
  // Showing the taskbar again has to make it visible.
  ASSERT_TRUE(SHFullScreen(window, SHFS_SHOWTASKBAR));
  EXPECT_TRUE(IsWindowVisible(FindWindowW(u"HHTaskBar", nullptr)));
}

}  // namespace
}  // namespace ce::aygshell::testing
