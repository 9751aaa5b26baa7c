// Pictures of the screen compared with golden files: windows in Z order with children,
// frames, the default white look with Tahoma 8 text. A mismatch writes <name>-FAILED.png
// beside the golden file; CE_UPDATE_GOLDEN=1 writes the golden files anew.
#include <cstdlib>
#include <cstring>

#include "ce/gdi.h"
#include "ce/gdi_platform.h"
#include "gdi/png_files.h"
#include "rc/dialog_template.h"
#include "testing/golden.h"
#include "testing/test_device.h"
#include "user/screenshot.h"
#include "user/tests/user_fixture.h"

namespace ce::user::testing {
namespace {

const fs::path kGoldenDir = CE_GOLDEN_DIR;

// Rows are packed at 3 bytes per pixel with no padding, so a 140 by 140 picture holds 58,800
// bytes.
struct Pixels {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;
};

// Loads the PNG as a DIB section and copies out its rows; a load failure returns early through
// CE_TRY.
Result<Pixels> ReadPng(const fs::path& file) {
  HBITMAP bitmap = CE_TRY(LoadPngBitmap(file));
  DIBSECTION section{};
  Pixels pixels;
  // If GetObjectW does not fill a whole DIBSECTION or the bitmap has no bits, an empty Pixels with
  // width and height 0 is returned rather than an error.
  if (GetObjectW(bitmap, sizeof section, &section) == sizeof section && section.dsBm.bmBits) {
    pixels.width = section.dsBm.bmWidth;
    // bmHeight is negative for a top-down DIB, so its absolute value is the row count.
    pixels.height = std::abs(section.dsBm.bmHeight);
    for (int y = 0; y < pixels.height; ++y) {
      // Rows are stepped by bmWidthBytes, which includes the padding to 4 bytes; at width 10, 30
      // bytes of pixels sit in a 32-byte row.
      const auto* row = static_cast<const uint8_t*>(section.dsBm.bmBits) + static_cast<size_t>(y) * section.dsBm.bmWidthBytes;
      // Only width times 3 bytes are copied from each row, which drops the padding.
      pixels.rgb.insert(pixels.rgb.end(), row, row + pixels.width * 3);
    }
  }
  // The bitmap is deleted on both the filled and the empty path.
  DeleteObject(bitmap);
  return pixels;
}

void ExpectGolden(const fs::path& written, const std::string& name) {
  ce::testing::ExpectMatchesGolden(written, kGoldenDir, name);
}

struct TextWindow {
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_PAINT) {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT client;
      GetClientRect(hwnd, &client);
      // A length of -1 means the text ends at its terminator; DT_VCENTER takes effect only
      // together with DT_SINGLELINE.
      DrawTextW(dc, u"Screen capture", -1, &client, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
      EndPaint(hwnd, &ps);
      return 0;
    }
    return DefWindowProcW(hwnd, message, wparam, lparam);
  }
};

class ScreenTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    SetDisplayMode(DisplayMode::Headless);
    struct ColouredClass {
      const char16_t* name;
      COLORREF color;
    };
    for (const ColouredClass& coloured : {ColouredClass{u"Red", RGB(200, 40, 40)}, ColouredClass{u"Blue", RGB(40, 40, 200)},
                                          ColouredClass{u"Green", RGB(40, 160, 40)}, ColouredClass{u"Gray", RGB(160, 160, 160)}}) {
      // Each brush is kept because its class uses it as the background; brushes are deleted only
      // in TearDown.
      HBRUSH brush = CreateSolidBrush(coloured.color);
      brushes_.push_back(brush);
      WNDCLASSW wc{};
      // The default procedure erases with hbrBackground, so windows of these classes show as solid
      // colour.
      wc.lpfnWndProc = DefWindowProcW;
      wc.hbrBackground = brush;
      wc.lpszClassName = coloured.name;
      ASSERT_NE(RegisterClassW(&wc), 0);
    }
    WNDCLASSW wc{};
    wc.lpfnWndProc = TextWindow::Proc;
    // COLOR_WINDOW + 1 makes the class background the system window colour.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = u"Text";
    ASSERT_NE(RegisterClassW(&wc), 0);
    scratch_ = ce::testing::MakeScratchFolder("screen");
    // Whatever earlier tests left on the screen is painted over by the desktop.
    InvalidateRect(nullptr, nullptr, TRUE);
  }
  void TearDown() override {
    UserTest::TearDown();
    for (HBRUSH brush : brushes_) DeleteObject(brush);
  }
  // Turns a RECT into origin and size, always adding WS_VISIBLE; {10, 20, 150, 180} gives a 140 by
  // 160 window at (10, 20).
  static HWND Make(const char16_t* cls, DWORD style, DWORD ex_style, RECT r, HWND parent = nullptr) {
    HWND hwnd = CreateWindowExW(ex_style, cls, u"", style | WS_VISIBLE, r.left, r.top, r.right - r.left,
                                r.bottom - r.top, parent, nullptr, nullptr, nullptr);
    EXPECT_NE(hwnd, nullptr);
    return hwnd;
  }

  std::vector<HBRUSH> brushes_;
  fs::path scratch_;
};

TEST_F(ScreenTest, WindowsInZOrderWithChildrenAndFrames) {
  HWND back = Make(u"Red", WS_POPUP | WS_BORDER, 0, {10, 20, 150, 180});
  Make(u"Green", WS_CHILD, WS_EX_CLIENTEDGE, {10, 10, 70, 60}, back);
  // Below the green child (made later), and cut off by its parent's right edge.
  Make(u"Gray", WS_CHILD | WS_VSCROLL, 0, {50, 40, 200, 100}, back);
  HWND front = Make(u"Blue", WS_POPUP, 0, {90, 120, 230, 260});
  HWND inner = Make(u"Text", WS_CHILD | WS_BORDER, 0, {10, 10, 130, 50}, front);
  ASSERT_NE(inner, nullptr);
  // The back window comes up: its children paint over the front window, the front window's
  // child is covered where they overlap.
  SetWindowPos(back, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  // Front is raised again right after back, so it ends on top before back moves.
  SetWindowPos(front, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  // Back keeps its 140 by 160 size and moves from (10, 20) to (20, 30).
  MoveWindow(back, 20, 30, 140, 160, TRUE);

  fs::path shot = scratch_ / "z_order.png";
  ASSERT_TRUE(SaveScreenshot(shot));
  ExpectGolden(shot, "z_order");

  fs::path window_shot = scratch_ / "front_window.png";
  ASSERT_TRUE(SaveWindowScreenshot(front, window_shot));
  auto pixels = ReadPng(window_shot);
  ASSERT_TRUE(pixels);
  // 140 is 230 minus 90, the front window's width; its height is 260 minus 120, also 140.
  EXPECT_EQ(pixels->width, 140);
  EXPECT_EQ(pixels->height, 140);
  ExpectGolden(window_shot, "front_window");
}

TEST_F(ScreenTest, DialogLookIsWhiteWithBlackTahomaText) {
  // Starts at y 26, the same offset the dialogs use, and is 240 by 268 pixels.
  HWND hwnd = Make(u"Text", WS_POPUP, 0, {0, 26, 240, 294});
  ASSERT_NE(hwnd, nullptr);
  fs::path shot = scratch_ / "white_text.png";
  ASSERT_TRUE(SaveScreenshot(shot));
  ExpectGolden(shot, "white_text");
}

BOOL CALLBACK FillControls(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message != WM_INITDIALOG) return FALSE;
  CheckDlgButton(dialog, 13, BST_CHECKED);
  // Checks 15 and clears the other button in the range 14..15.
  CheckRadioButton(dialog, 14, 15, 15);
  // The lines are separated by \r\n for the multiline edit control.
  SetDlgItemTextW(dialog, 21, u"First line\r\nSecond line\r\nThird line\r\nFourth line\r\nFifth");
  HWND combo = GetDlgItem(dialog, 30);
  for (const char16_t* text : {u"COM1: 9600", u"VIRTUAL:", u"NET:printer:9100"})
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  SendMessageW(combo, CB_SETCURSEL, 1, 0);
  HWND list = GetDlgItem(dialog, 31);
  for (const char16_t* text : {u"receipt.txt", u"page.htm", u"logo.bmp", u"notes.txt", u"card.txt", u"more.txt"})
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  // Index 2 selects the third item.
  SendMessageW(list, LB_SETCURSEL, 2, 0);
  // The fields are size, mask, range 0..100, page 20, position 40 and track position 0.
  SCROLLINFO info{sizeof info, SIF_ALL, 0, 100, 20, 40, 0};
  SetScrollInfo(GetDlgItem(dialog, 32), SB_CTL, &info, TRUE);
  return TRUE;
}

// Every kind of standard control in one dialog, as the flat handheld look draws them.
TEST_F(ScreenTest, EveryControlKind) {
  using rc::ControlClass;
  std::vector<BYTE> dialog =
      rc::DialogTemplate(u"Controls", 160, 165)
          .Style(WS_POPUP | WS_VISIBLE)
          .Label(u"Left label", {4, 2, 70, 8}, 1)
          .Label(u"Centred", {80, 2, 76, 8}, 2, SS_CENTER)
          .PushButton(10, u"Push", {4, 12, 48, 14})
          .DefPushButton(11, u"Default", {56, 12, 48, 14})
          .Control({ControlClass::Button(), 12, u"Disabled", {108, 12, 48, 14}, BS_PUSHBUTTON | WS_DISABLED})
          .GroupBox(u"Group", {4, 28, 152, 36}, 40)
          .CheckBox(13, u"Checked box", {8, 38, 70, 10})
          .Control({ControlClass::Button(), 16, u"Plain box", {80, 38, 70, 10}, BS_AUTOCHECKBOX})
          .RadioButton(14, u"Radio one", {8, 50, 70, 10}, WS_GROUP)
          .RadioButton(15, u"Radio two", {80, 50, 70, 10})
          .Control({ControlClass::Edit(), 20, u"Single line", {4, 68, 74, 12}, WS_BORDER | ES_LEFT})
          .Control({ControlClass::Edit(), 22, u"384", {82, 68, 74, 12}, WS_BORDER | ES_RIGHT | ES_NUMBER})
          .Control({ControlClass::Edit(), 21, u"", {4, 84, 74, 36}, WS_BORDER | ES_MULTILINE | ES_READONLY | WS_VSCROLL})
          .ComboBox(30, {82, 84, 74, 60}, CBS_DROPDOWNLIST | WS_VSCROLL)
          .ListBox(31, {82, 100, 74, 36}, WS_BORDER | WS_VSCROLL | LBS_NOTIFY)
          .Control({ControlClass::ScrollBar(), 32, u"", {4, 124, 74, 10}, SBS_HORZ})
          .Label(u"Right label", {4, 150, 152, 8}, 3, SS_RIGHT)
          .Bytes();
  // FillControls runs at WM_INITDIALOG during creation, so the controls are filled before the
  // first paint.
  HWND hwnd = CreateDialogIndirectParamW(nullptr, rc::AsDialogTemplate(dialog), nullptr, FillControls, 0);
  ASSERT_NE(hwnd, nullptr) << GetLastError();
  RECT outer;
  GetWindowRect(hwnd, &outer);
  // 240 pixels for 160 units is 1.5 pixels per horizontal dialog unit.
  EXPECT_EQ(outer.right - outer.left, 240) << "160 dialog units across";
  EXPECT_EQ(outer.bottom - outer.top, 268) << "165 dialog units down";
  SetWindowPos(hwnd, nullptr, 0, 26, 0, 0, SWP_NOSIZE | SWP_NOZORDER);  // below the taskbar
  PaintWaitingWindows();
  fs::path shot = scratch_ / "every_control.png";
  ASSERT_TRUE(SaveScreenshot(shot));
  ExpectGolden(shot, "every_control");
  DestroyWindow(hwnd);
}

TEST_F(ScreenTest, HidingAWindowShowsWhatWasBelow) {
  HWND back = Make(u"Red", WS_POPUP, 0, {0, 0, 120, 120});
  HWND front = Make(u"Blue", WS_POPUP, 0, {60, 60, 180, 180});
  ASSERT_TRUE(SaveScreenshot(scratch_ / "before.png"));
  ShowWindow(front, SW_HIDE);
  PaintWaitingWindows();
  HDC screen = GetDC(nullptr);
  // (100, 100) lay inside both windows, so once front is hidden it must show the same red as (10,
  // 10), which only back covers.
  EXPECT_EQ(GetPixel(screen, 100, 100), GetPixel(screen, 10, 10)) << "the back window again";
  // (150, 150) lay only inside front, so the white desktop shows there again.
  EXPECT_EQ(GetPixel(screen, 150, 150), RGB(255, 255, 255)) << "the desktop again";
  ReleaseDC(nullptr, screen);
  DestroyWindow(back);
  PaintWaitingWindows();
  screen = GetDC(nullptr);
  // With back destroyed, its corner shows the white desktop.
  EXPECT_EQ(GetPixel(screen, 10, 10), RGB(255, 255, 255));
  ReleaseDC(nullptr, screen);
}

TEST_F(ScreenTest, ScreenshotOfAStaleWindowFails) {
  HWND hwnd = Make(u"Red", WS_POPUP, 0, {0, 0, 10, 10});
  // The handle is kept after the window is gone, so the screenshot call is given a stale handle.
  DestroyWindow(hwnd);
  EXPECT_FALSE(SaveWindowScreenshot(hwnd, scratch_ / "none.png"));
}

}  // namespace
}  // namespace ce::user::testing
