// Pictures of the screen after repainting: a window's DC keeps out of its children and of
// the windows above it, what a closed popup uncovered paints again whole, and message boxes
// with their border and caption. A mismatch writes <name>-FAILED.png beside the golden file;
// CE_UPDATE_GOLDEN=1 writes the golden files anew.
#include <fstream>
#include <iterator>

#include "ce/gdi.h"
#include "ce/gdi_platform.h"
#include "rc/dialog_template.h"
#include "testing/golden.h"
#include "testing/test_device.h"
#include "user/idle_hook.h"
#include "user/screenshot.h"
#include "user/tests/user_fixture.h"

namespace ce::user::testing {
namespace {

// Golden pictures are read from, and rewritten in, the directory the build passes in as
// CE_GOLDEN_DIR.
const fs::path kGoldenDir = CE_GOLDEN_DIR;
constexpr COLORREF kBlack = RGB(0, 0, 0), kWhite = RGB(255, 255, 255);

// A control that paints a black picture with a white frame and a white cross: whatever
// covers it shows.
LRESULT CALLBACK ViewProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  // Every message but WM_PAINT goes to the default procedure, so this control differs from a plain
  // window only in what it draws.
  if (message != WM_PAINT) return DefWindowProcW(hwnd, message, wparam, lparam);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT client;
  GetClientRect(hwnd, &client);
  // The whole client area is filled black first, so the centre-pixel checks stay black unless
  // something else draws over the view.
  FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // The frame is inset 4 pixels on every side; for a 100 by 60 client it spans 4..96 across and
  // 4..56 down.
  RECT inner{client.left + 4, client.top + 4, client.right - 4, client.bottom - 4};
  SelectObject(dc, GetStockObject(WHITE_PEN));
  // With NULL_BRUSH, Rectangle draws only the white outline and leaves the black fill inside.
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, inner.left, inner.top, inner.right, inner.bottom);
  MoveToEx(dc, inner.left, inner.top, nullptr);
  LineTo(dc, inner.right, inner.bottom);
  // LineTo leaves out its end point, so this diagonal starts at right-1 and ends at left-1 to
  // mirror the first one within the columns Rectangle outlines.
  MoveToEx(dc, inner.right - 1, inner.top, nullptr);
  LineTo(dc, inner.left - 1, inner.bottom);
  EndPaint(hwnd, &ps);
  return 0;
}

// Returns TRUE only for WM_INITDIALOG, so the dialog manager sets the default focus; every other
// message gets default handling.
BOOL CALLBACK PlainDialog(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// Compares the two files as raw bytes, without decoding the PNG data.
bool SamePixels(const fs::path& a, const fs::path& b) {
  std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
  std::vector<char> da((std::istreambuf_iterator<char>(fa)), {}), db((std::istreambuf_iterator<char>(fb)), {});
  // An empty or unreadable first file counts as a mismatch, so two missing screenshots never
  // compare equal.
  return !da.empty() && da == db;
}

class RepaintScreenTest : public UserTest {
 protected:
  void SetUp() override {
    UserTest::SetUp();
    SetDisplayMode(DisplayMode::Headless);
    WNDCLASSW wc{};
    wc.lpfnWndProc = ViewProc;
    wc.lpszClassName = u"View";
    // A failed registration aborts SetUp, so no test runs without the View class that its
    // templates name.
    ASSERT_NE(RegisterClassW(&wc), 0);
    scratch_ = ce::testing::MakeScratchFolder("repaint");
    // Invalidating the whole screen with erase lets the desktop paint over anything earlier tests
    // left, before any picture is taken.
    InvalidateRect(nullptr, nullptr, TRUE);
  }
  // Builds a modeless dialog from template bytes, moves it to y 26 and paints it before returning,
  // so callers read a settled screen.
  HWND MakeDialog(const std::vector<BYTE>& bytes) {
    HWND hwnd = CreateDialogIndirectParamW(nullptr, rc::AsDialogTemplate(bytes), nullptr, PlainDialog, 0);
    // On failure the last error code is printed, and the null handle is still returned.
    EXPECT_NE(hwnd, nullptr) << GetLastError();
    SetWindowPos(hwnd, nullptr, 0, 26, 0, 0, SWP_NOSIZE | SWP_NOZORDER);  // below the taskbar
    // Pending paints are flushed so that pixels and screenshots read right after this call show
    // the moved dialog.
    PaintWaitingWindows();
    return hwnd;
  }
  // Gets and releases a screen DC on every call, so no DC stays open between reads.
  static COLORREF ScreenPixel(int x, int y) {
    HDC screen = GetDC(nullptr);
    COLORREF c = GetPixel(screen, x, y);
    ReleaseDC(nullptr, screen);
    return c;
  }
  // The point is 3 pixels below the true centre; for a window at 20..120 across and 30..90 down it
  // is (70, 63).
  static POINT CentreOf(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2 + 3};
  }
  // Per-test folder made in SetUp; screenshots are written here before they are compared with the
  // golden files.
  fs::path scratch_;
};

TEST_F(RepaintScreenTest, DialogBackgroundRepaintedAfterItsViewLeavesTheViewVisible) {
  HWND dialog = MakeDialog(rc::DialogTemplate(u"Picture", 160, 120)
                               .Style(WS_POPUP | WS_VISIBLE)
                               .Label(u"The picture:", {4, 2, 100, 8})
                               .Control({rc::ControlClass::Named(u"View"), 100, u"", {10, 14, 140, 80}})
                               .Bytes());
  // 100 is the ID that the View control is given in the template.
  HWND view = GetDlgItem(dialog, 100);
  ASSERT_NE(view, nullptr);
  POINT centre = CentreOf(view);
  EXPECT_EQ(ScreenPixel(centre.x, centre.y), kBlack);

  // The view paints first, then the dialog's background is painted again, the view left
  // alone: the dialog's DC must not reach into it.
  InvalidateRect(view, nullptr, FALSE);
  // Painting the view now empties its update region before the dialog is invalidated.
  UpdateWindow(view);
  // Validating the view right after drops any part of the invalidation it received, so only the
  // dialog has anything to paint.
  InvalidateRect(dialog, nullptr, TRUE);
  ValidateRect(view, nullptr);
  UpdateWindow(dialog);
  RECT update;
  // FALSE shows that the view's update region stayed empty through the dialog's repaint.
  EXPECT_FALSE(GetUpdateRect(view, &update, FALSE)) << "the view did not paint again";
  EXPECT_EQ(ScreenPixel(centre.x, centre.y), kBlack);

  // Drawing through GetDC is clipped the same way.
  HDC dc = GetDC(dialog);
  // all is larger than the dialog's client area, so each fill covers every pixel that the DC's
  // clip region allows.
  RECT clip, all{0, 0, 240, 320};
  // COMPLEXREGION means the clip is not a single rectangle: the view's rectangle is cut out of the
  // client area.
  EXPECT_EQ(GetClipBox(dc, &clip), COMPLEXREGION) << "the client area less the view";
  // The fills use two colours; if either one reached the view, its centre pixel would no longer be
  // black.
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH)));
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  ReleaseDC(dialog, dc);
  EXPECT_EQ(ScreenPixel(centre.x, centre.y), kBlack);

  fs::path shot = scratch_ / "dialog_over_view.png";
  ASSERT_TRUE(SaveScreenshot(shot));
  ce::testing::ExpectMatchesGolden(shot, kGoldenDir, "dialog_over_view");
  DestroyWindow(dialog);
}

TEST_F(RepaintScreenTest, WindowsBelowDrawAroundTheWindowsAbove) {
  // Made first, so the second dialog lies above it in Z order.
  HWND dialog = MakeDialog(rc::DialogTemplate(u"Below", 160, 120).Style(WS_POPUP | WS_VISIBLE).Bytes());
  // The View fills this dialog's whole client area, so its centre stays black unless the lower
  // dialog draws over it.
  HWND above = MakeDialog(rc::DialogTemplate(u"Above", 60, 40)
                              .Style(WS_POPUP | WS_VISIBLE | WS_BORDER)
                              .Control({rc::ControlClass::Named(u"View"), 100, u"", {0, 0, 60, 40}})
                              .Bytes());
  POINT centre = CentreOf(above);
  HDC dc = GetDC(dialog);
  RECT all{0, 0, 240, 320};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
  ReleaseDC(dialog, dc);
  EXPECT_EQ(ScreenPixel(centre.x, centre.y), kBlack) << "the window above is not drawn over";
  EXPECT_NE(ScreenPixel(200, 200), kWhite) << "the window below is drawn";
  RECT update;
  // The upper dialog stays whole through clipping, not through repainting: it is left with nothing
  // to paint again.
  EXPECT_FALSE(GetUpdateRect(above, &update, FALSE)) << "nothing above needs painting again";
  DestroyWindow(above);
  DestroyWindow(dialog);
}

TEST_F(RepaintScreenTest, ClosedDropDownListLeavesLabelsAndCheckBoxesWhole) {
  HWND dialog = MakeDialog(rc::DialogTemplate(u"Alignment", 160, 120)
                               .Style(WS_POPUP | WS_VISIBLE)
                               .Label(u"Horizontal:", {4, 4, 50, 8})
                               .ComboBox(30, {56, 2, 100, 80}, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP)
                               .Label(u"Vertical alignment of the picture", {4, 20, 152, 8})
                               .CheckBox(13, u"Print a border", {4, 32, 120, 10})
                               .CheckBox(14, u"Rotate", {4, 46, 120, 10})
                               .Label(u"Under the list", {60, 60, 96, 8}, 2, SS_RIGHT)
                               .Bytes());
  HWND combo = GetDlgItem(dialog, 30);
  for (const char16_t* text : {u"Left", u"Center", u"Right", u"Stretch", u"Fit"})
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  // Index 1 selects the second item, so the closed field shows text that the dropped list can
  // cover.
  SendMessageW(combo, CB_SETCURSEL, 1, 0);
  CheckDlgButton(dialog, 13, BST_CHECKED);
  // The added items, the selection and the check mark are painted before the reference screenshot
  // is taken.
  PaintWaitingWindows();
  fs::path before = scratch_ / "before.png", dropped = scratch_ / "dropped.png", after = scratch_ / "after.png";
  ASSERT_TRUE(SaveScreenshot(before));

  SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
  ASSERT_TRUE(SaveScreenshot(dropped));
  // A changed picture shows that the open list really covered part of the dialog.
  EXPECT_FALSE(SamePixels(before, dropped)) << "the list covers the labels";
  SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
  ASSERT_TRUE(SaveScreenshot(after));
  // Byte equality with the reference means that every uncovered pixel was painted again, with no
  // trace of the list left.
  EXPECT_TRUE(SamePixels(before, after)) << "everything the list covered painted again";
  // Golden comparisons come after the in-test checks, so all the failures are reported together.
  ce::testing::ExpectMatchesGolden(dropped, kGoldenDir, "list_dropped_over_labels");
  ce::testing::ExpectMatchesGolden(after, kGoldenDir, "list_closed_over_labels");
  DestroyWindow(dialog);
}

// A focused drop-down list highlights its text; with no text it shows a dotted focus
// rectangle, not a black bar.
TEST_F(RepaintScreenTest, FocusedDropDownListHighlightsTextOrShowsADottedFrame) {
  // The empty case runs first, then a combo with one item selected; each pass makes and destroys
  // its own dialog.
  for (bool with_text : {false, true}) {
    SCOPED_TRACE(with_text ? "with text" : "empty");
    HWND dialog = MakeDialog(rc::DialogTemplate(u"Pickers", 160, 60)
                                 .Style(WS_POPUP | WS_VISIBLE)
                                 .ComboBox(30, {4, 4, 100, 60}, CBS_DROPDOWNLIST | WS_TABSTOP)
                                 .Bytes());
    HWND combo = GetDlgItem(dialog, 30);
    if (with_text) {
      SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"Sample"));
      SendMessageW(combo, CB_SETCURSEL, 0, 0);
    }
    // Focus is set before painting, so the flushed paint draws the focused state.
    SetFocus(combo);
    PaintWaitingWindows();
    RECT r;
    GetWindowRect(combo, &r);
    int y = (r.top + r.bottom) / 2;
    int black = 0, dots = 0;
    // Samples 36 columns, starting 4 pixels in from the left edge, on two rows just inside the
    // field's top.
    for (int x = r.left + 4; x < r.left + 40; ++x) {
      black += ScreenPixel(x, r.top + 3) == kBlack;  // the field, above the text
      dots += ScreenPixel(x, r.top + 2) == kBlack;  // the field's top edge
    }
    if (with_text) {
      // More than 30 of the 36 sampled pixels being black counts as a highlight bar behind the
      // text.
      EXPECT_GT(black, 30) << "the field is highlighted";
    } else {
      EXPECT_EQ(black, 0) << "no bar across the field";
      // 18 is half of 36: the dotted frame alternates black with the background along its top
      // edge.
      EXPECT_EQ(dots, 18) << "every other pixel of the focus rectangle";
    }
    DestroyWindow(dialog);
  }
}

// Each kind of box the programs show, over a dialog, pictured once it is up.
TEST_F(RepaintScreenTest, MessageBoxesHaveTheirBorderAndCaption) {
  HWND owner = MakeDialog(rc::DialogTemplate(u"Vostrel", 160, 170)
                              .Style(WS_POPUP | WS_VISIBLE)
                              .Label(u"Choose a picture to print...", {4, 4, 152, 8})
                              .Bytes());
  // Each entry gives the golden name, the text, the MessageBox flags and the button ID that the
  // idle hook clicks, which MessageBoxW must then return.
  struct Kind {
    const char* golden;
    const char16_t* text;
    UINT type;
    int answer;
  };
  const Kind kinds[] = {
      {"message_box_exclamation", u"Error while printing!", MB_TOPMOST | MB_ICONEXCLAMATION, IDOK},
      {"message_box_exclamation_image", u"Not a valid image!", MB_TOPMOST | MB_ICONEXCLAMATION, IDOK},
      {"message_box_two_lines",
       u"Not enought memory for hold printing data!\nTry to free maximum memory or print smaller object.",
       MB_TOPMOST | MB_ICONEXCLAMATION, IDOK},
      {"message_box_question", u"Delete the logo from the printer?", MB_YESNO | MB_ICONQUESTION, IDNO},
      {"message_box_hand", u"Invalid picture file!", MB_ICONHAND | MB_SETFOREGROUND, IDOK},
      {"message_box_asterisk", u"The printer is ready.", MB_OKCANCEL | MB_ICONASTERISK, IDCANCEL},
      {"message_box_plain", u"Done", MB_OK, IDOK},
  };
  // Each box runs its own modal loop inside MessageBoxW; the observer and the idle hook are how
  // the test acts while the box is up.
  for (const Kind& kind : kinds) {
    SCOPED_TRACE(kind.golden);
    HWND box = nullptr;
    fs::path shot = scratch_ / (std::string(kind.golden) + ".png");
    // Captures by reference, so the idle hook sees the handle as soon as the box is recorded.
    SetMessageBoxObserver([&](const MessageBoxRecord& record) { box = record.box; });
    // Runs while the modal loop is idle; once the box is visible it takes the screenshot and posts
    // a click on the expected button.
    SetIdleHook([&]() -> DWORD {
      if (box && IsWindowVisible(box)) {
        EXPECT_TRUE(SaveScreenshot(shot));
        PostMessageW(box, WM_COMMAND, MAKELONG(kind.answer, BN_CLICKED), 0);
        // Clearing the handle stops further idle calls from taking a second screenshot or posting
        // a second click before the box closes.
        box = nullptr;
      }
      return INFINITE;
    });
    EXPECT_EQ(MessageBoxW(owner, kind.text, u"Vostrel", kind.type), kind.answer);
    // An empty hook replaces this one, whose captures refer to this iteration's locals.
    SetIdleHook({});
    // If the hook never fired, the shot was never written and this kind's golden comparison fails.
    ce::testing::ExpectMatchesGolden(shot, kGoldenDir, kind.golden);
  }
  DestroyWindow(owner);
}

}  // namespace
}  // namespace ce::user::testing
