/*
 * Paints the taskbar and the menu bar onto small off-screen canvases and checks each picture two
 * ways: against a stored golden image and by looking for expected colours inside fixed rectangles.
 * Each test first changes shell state through public calls: dialog initialisation, full-screen
 * flags, the Done button, the navigation text and toolbar messages. It then reads that state back
 * as a look or a bar object and passes it to the painting function. The taskbar test also proves
 * the changes undo cleanly by comparing the restored picture pixel for pixel with the first one.
 */
#include <filesystem>

#include "aygshell/bar_painting.h"
#include "aygshell/tests/shell_fixture.h"
#include "ce/commctrl.h"
#include "ce/gdi.h"
#include "ce/gdi_platform.h"
#include "gdi/png_files.h"
#include "testing/canvas.h"
#include "testing/golden.h"
#include "testing/test_device.h"

namespace ce::aygshell::testing {
namespace {

// A bar drawn on a canvas of its own, compared with its golden picture.
class BarPicture : public ce::testing::Canvas {
 public:
  // The canvas is 240 by 26 pixels, the size of a bar, so every rectangle below is in bar
  // coordinates.
  BarPicture() : Canvas(240, 26) {}
  // True when at least one pixel inside r has exactly this colour; a near shade does not count.
  bool Has(RECT r, COLORREF colour) const {
    return Count(r, [colour](COLORREF c) { return c == colour; }) > 0;
  }
  // Saves the canvas as a PNG in a scratch folder, compares that file with the golden picture of
  // the same name, then deletes the folder. The error_code overload keeps a failed cleanup from
  // throwing. A failed save returns from this helper before the comparison.
  void ExpectLooksAsBefore(const std::string& name) const {
    fs::path scratch = ce::testing::MakeScratchFolder("bar_painting");
    fs::path written = scratch / (name + ".png");
    ASSERT_TRUE(SaveBitmapPng(bitmap(), written).ok());
    ce::testing::ExpectMatchesGolden(written, CE_GOLDEN_DIR, name);
    std::error_code ec;
    fs::remove_all(scratch, ec);
  }
};

constexpr COLORREF kWhite = RGB(255, 255, 255);

using BarPaintingTest = ShellTest;

TEST_F(BarPaintingTest, TaskbarShowsTitleStartIconAndDone) {
  HWND dialog = MakeWindow(u"Vostrel ver 1.2");
  SetForegroundWindow(dialog);
  SHINITDLGINFO init{SHIDIM_FLAGS, dialog, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN};
  ASSERT_TRUE(SHInitDialog(&init));

  BarPicture normal;
  // CurrentTaskbarLook gathers what the taskbar shows from shell state; here its title is the
  // foreground dialog's text.
  TaskbarLook look = CurrentTaskbarLook();
  EXPECT_EQ(look.title, u"Vostrel ver 1.2");
  PaintTaskbar(normal.dc(), look);
  normal.ExpectLooksAsBefore("bar_taskbar_normal");
  EXPECT_TRUE(normal.Has(StartIconRect(), RGB(232, 56, 32))) << "the Start icon";
  EXPECT_TRUE(normal.Has(DoneButtonRect(), kWhite)) << "the Done button";
  // White pixels anywhere in x 28 to 200 show the title was drawn.
  EXPECT_TRUE(normal.Has(RECT{28, 0, 200, 26}, kWhite)) << "the title";

  // A busy stretch: taskbar disabled, Start icon and Done button hidden, the stage shown.
  HWND taskbar = FindWindowW(u"HHTaskBar", nullptr);
  // Each change goes through a different call, and CurrentTaskbarLook must gather all of them: the
  // enabled flag, the full-screen hide flags, the Done button state and the navigation text.
  EnableWindow(taskbar, FALSE);
  SHFullScreen(dialog, SHFS_HIDESTARTICON | SHFS_HIDESIPBUTTON);
  SHDoneButton(dialog, SHDB_HIDE);
  SHSetNavBarText(dialog, u"ORB-60:Connecting\u2026");
  BarPicture busy;
  look = CurrentTaskbarLook();
  EXPECT_FALSE(look.enabled);
  PaintTaskbar(busy.dc(), look);
  busy.ExpectLooksAsBefore("bar_taskbar_busy");
  EXPECT_FALSE(busy.Has(StartIconRect(), RGB(232, 56, 32)));
  EXPECT_FALSE(busy.Has(DoneButtonRect(), kWhite));
  // The strip now runs to x 240, so it also covers the Done button's place; no white there means a
  // grey title and no button.
  EXPECT_FALSE(busy.Has(RECT{28, 0, 240, 26}, kWhite)) << "a disabled title is grey";

  // And back.
  EnableWindow(taskbar, TRUE);
  // The show flags mirror the hide flags above; all four changes must be undone for the two
  // pictures to match.
  SHFullScreen(dialog, SHFS_SHOWSTARTICON | SHFS_SHOWSIPBUTTON);
  SHDoneButton(dialog, SHDB_SHOW);
  SHSetNavBarText(dialog, u"Vostrel ver 1.2");
  BarPicture restored;
  PaintTaskbar(restored.dc(), CurrentTaskbarLook());
  restored.ExpectLooksAsBefore("bar_taskbar_restored");
  // Any pixel left over from the busy state fails here and reports its coordinates.
  for (int y = 0; y < 26; ++y)
    for (int x = 0; x < 240; ++x) ASSERT_EQ(restored.At(x, y), normal.At(x, y)) << x << "," << y;
}

TEST_F(BarPaintingTest, TaskbarShowsXForAWindowWithoutTheCaptionsOk) {
  HWND main = MakeWindow(u"Vostrel ver 1.2");
  SetForegroundWindow(main);
  SHINITDLGINFO init{SHIDIM_FLAGS, main, SHIDIF_SIZEDLGFULLSCREEN};
  ASSERT_TRUE(SHInitDialog(&init));
  TaskbarLook look = CurrentTaskbarLook();
  // Without SHIDIF_DONEBUTTON the dialog gets Close, which is painted as an X in the same
  // rectangle as Done.
  EXPECT_EQ(look.done, DoneButton::Close);
  BarPicture picture;
  PaintTaskbar(picture.dc(), look);
  picture.ExpectLooksAsBefore("bar_taskbar_close");
  EXPECT_TRUE(picture.Has(DoneButtonRect(), kWhite)) << "the X button";
  EXPECT_TRUE(picture.Has(RECT{28, 0, 200, 26}, kWhite)) << "the title";
}

TEST_F(BarPaintingTest, MenuBarShowsButtonsAndTheInputPanelButton) {
  HWND owner = MakeWindow(u"Owner");
  // SHCMBF_EMPTYBAR makes a bar with no buttons and needs no resource, so the test fills the bar
  // itself.
  SHMENUBARINFO info{SHMENUBARINFO_HANDHELD_SIZE, owner, SHCMBF_EMPTYBAR, 0, nullptr, 0, 0, nullptr};
  ASSERT_TRUE(SHCreateMenuBar(&info));
  HWND window = info.hwndMB;
  SendMessageW(window, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  // The string list is double-null-terminated, and the call returns the index of its first string,
  // so the second string is first + 1.
  LRESULT first = SendMessageW(window, TB_ADDSTRINGW, 0, reinterpret_cast<LPARAM>(u"Advanced\0More printing\0"));
  // The second button has state 0, so it is disabled and its text should be painted grey.
  TBBUTTON buttons[2] = {{I_IMAGENONE, 40016, TBSTATE_ENABLED, 0x18, {}, 0, first},
                         {I_IMAGENONE, 1051, 0, 0x18, {}, 0, first + 1}};
  ASSERT_TRUE(SendMessageW(window, TB_ADDBUTTONSW, 2, reinterpret_cast<LPARAM>(buttons)));
  // FindMenuBar returns the shell's own record of the bar, so a field changed through it is seen
  // by the next paint.
  std::shared_ptr<MenuBar> bar = FindMenuBar(window);
  ASSERT_NE(bar, nullptr);

  BarPicture picture;
  PaintMenuBar(picture.dc(), window, *bar);
  picture.ExpectLooksAsBefore("bar_menubar");
  EXPECT_TRUE(picture.Has(RECT{0, 2, 60, 26}, RGB(0, 0, 0))) << "an enabled button's text";
  EXPECT_FALSE(picture.Has(RECT{70, 2, 150, 26}, RGB(0, 0, 0))) << "a disabled one is grey";
  EXPECT_TRUE(picture.Has(RECT{214, 0, 240, 26}, RGB(64, 64, 64))) << "the input panel's button";

  // Clearing the flag directly on the shared record, with no message, is enough to drop the input
  // panel's button from the next picture.
  bar->sip_button_shown = false;
  BarPicture without;
  PaintMenuBar(without.dc(), window, *bar);
  EXPECT_FALSE(without.Has(RECT{214, 0, 240, 26}, RGB(64, 64, 64)));
}

}  // namespace
}  // namespace ce::aygshell::testing
