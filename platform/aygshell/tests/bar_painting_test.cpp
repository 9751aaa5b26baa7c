#include <filesystem>

#include "aygshell/bar_painting.h"
#include "aygshell/tests/shell_fixture.h"
#include "ce/gdi.h"
#include "ce/gdi_platform.h"
#include "ce/commctrl.h"
#include "gdi/png_files.h"

namespace ce::aygshell::testing {
namespace {

// Draws a bar into a bitmap of its own and keeps the picture beside the test binary, so that
// the look can be checked by eye.
class BarPicture {
 public:
  BarPicture() {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 240;
    info.bmiHeader.biHeight = -26;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    dc_ = CreateCompatibleDC(nullptr);
    old_ = SelectObject(dc_, bitmap_);
  }
  ~BarPicture() {
    SelectObject(dc_, old_);
    DeleteDC(dc_);
    DeleteObject(bitmap_);
  }
  HDC dc() const { return dc_; }
  COLORREF At(int x, int y) const { return GetPixel(dc_, x, y); }
  bool Has(RECT r, COLORREF colour) const {
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x)
        if (At(x, y) == colour) return true;
    return false;
  }
  void Keep(const std::string& name) const {
    std::filesystem::path folder = std::filesystem::current_path() / "aygshell_pictures";
    std::filesystem::create_directories(folder);
    (void)SaveBitmapPng(bitmap_, folder / (name + ".png"));
  }

 private:
  HBITMAP bitmap_ = nullptr;
  HDC dc_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

constexpr COLORREF kWhite = RGB(255, 255, 255);

using BarPaintingTest = ShellTest;

TEST_F(BarPaintingTest, TaskbarShowsTitleStartIconAndDone) {
  HWND dialog = MakeWindow(u"Vostrel ver 1.2");
  SetForegroundWindow(dialog);
  SHINITDLGINFO init{SHIDIM_FLAGS, dialog, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN};
  ASSERT_TRUE(SHInitDialog(&init));

  BarPicture normal;
  TaskbarLook look = CurrentTaskbarLook();
  EXPECT_EQ(look.title, u"Vostrel ver 1.2");
  PaintTaskbar(normal.dc(), look);
  normal.Keep("taskbar_normal");
  EXPECT_TRUE(normal.Has(StartIconRect(), RGB(232, 56, 32))) << "the Start icon";
  EXPECT_TRUE(normal.Has(DoneButtonRect(), kWhite)) << "the Done button";
  EXPECT_TRUE(normal.Has(RECT{28, 0, 200, 26}, kWhite)) << "the title";

  // A busy stretch: taskbar disabled, Start icon and Done button hidden, the stage shown.
  HWND taskbar = FindWindowW(u"HHTaskBar", nullptr);
  EnableWindow(taskbar, FALSE);
  SHFullScreen(dialog, SHFS_HIDESTARTICON | SHFS_HIDESIPBUTTON);
  SHDoneButton(dialog, SHDB_HIDE);
  SHSetNavBarText(dialog, u"ORB-60:Connecting\u2026");
  BarPicture busy;
  look = CurrentTaskbarLook();
  EXPECT_FALSE(look.enabled);
  PaintTaskbar(busy.dc(), look);
  busy.Keep("taskbar_busy");
  EXPECT_FALSE(busy.Has(StartIconRect(), RGB(232, 56, 32)));
  EXPECT_FALSE(busy.Has(DoneButtonRect(), kWhite));
  EXPECT_FALSE(busy.Has(RECT{28, 0, 240, 26}, kWhite)) << "a disabled title is grey";

  // And back.
  EnableWindow(taskbar, TRUE);
  SHFullScreen(dialog, SHFS_SHOWSTARTICON | SHFS_SHOWSIPBUTTON);
  SHDoneButton(dialog, SHDB_SHOW);
  SHSetNavBarText(dialog, u"Vostrel ver 1.2");
  BarPicture restored;
  PaintTaskbar(restored.dc(), CurrentTaskbarLook());
  restored.Keep("taskbar_restored");
  for (int y = 0; y < 26; ++y)
    for (int x = 0; x < 240; ++x) ASSERT_EQ(restored.At(x, y), normal.At(x, y)) << x << "," << y;
}

TEST_F(BarPaintingTest, MenuBarShowsButtonsAndTheInputPanelButton) {
  HWND owner = MakeWindow(u"Owner");
  SHMENUBARINFO info{SHMENUBARINFO_HANDHELD_SIZE, owner, SHCMBF_EMPTYBAR, 0, nullptr, 0, 0, nullptr};
  ASSERT_TRUE(SHCreateMenuBar(&info));
  HWND window = info.hwndMB;
  SendMessageW(window, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
  LRESULT first = SendMessageW(window, TB_ADDSTRINGW, 0, reinterpret_cast<LPARAM>(u"Advanced\0More printing\0"));
  TBBUTTON buttons[2] = {{I_IMAGENONE, 40016, TBSTATE_ENABLED, 0x18, {}, 0, first},
                         {I_IMAGENONE, 1051, 0, 0x18, {}, 0, first + 1}};
  ASSERT_TRUE(SendMessageW(window, TB_ADDBUTTONSW, 2, reinterpret_cast<LPARAM>(buttons)));
  std::shared_ptr<MenuBar> bar = FindMenuBar(window);
  ASSERT_NE(bar, nullptr);

  BarPicture picture;
  PaintMenuBar(picture.dc(), window, *bar);
  picture.Keep("menubar");
  EXPECT_TRUE(picture.Has(RECT{0, 2, 60, 26}, RGB(0, 0, 0))) << "an enabled button's text";
  EXPECT_FALSE(picture.Has(RECT{70, 2, 150, 26}, RGB(0, 0, 0))) << "a disabled one is grey";
  EXPECT_TRUE(picture.Has(RECT{214, 0, 240, 26}, RGB(64, 64, 64))) << "the input panel's button";

  bar->sip_button_shown = false;
  BarPicture without;
  PaintMenuBar(without.dc(), window, *bar);
  EXPECT_FALSE(without.Has(RECT{214, 0, 240, 26}, RGB(64, 64, 64)));
}

}  // namespace
}  // namespace ce::aygshell::testing
