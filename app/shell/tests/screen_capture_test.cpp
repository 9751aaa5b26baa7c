// The screen capture as a person uses it: the key chosen in the dialog, armed with
// "Activate", pressed on the display's keyboard (F1-F4 are the hardware keys); the picture
// read back from the clipboard and compared with a screenshot.
#include <cstring>

#include "app/res/main_dialog_ids.h"
#include "app/res/screen_capture_ids.h"
#include "app/shell/screen_capture_dialog.h"
#include "app/shell/tests/shell_fixture.h"
#include "automation/automation.h"
#include "ce/files.h"
#include "ce/sync.h"
#include "ce/user_clipboard.h"
#include "ce/user_hotkey.h"
#include "gdi/png_files.h"
#include "testing/child_test.h"
#include "testing/display_events.h"
#include "user/screenshot.h"

namespace vostrel::testing {
namespace {

using ce::automation::Script;

constexpr char16_t kCaptureCaption[] = u"Screen capture";
constexpr char kHolderRole[] = "key-holder";
constexpr char16_t kHolderReady[] = u"capture test: key held";
constexpr char16_t kHolderMayGo[] = u"capture test: let go";
// The key code the child process registers with MOD_WIN. The dialog is then expected to disable
// its fourth button.
constexpr int kHeld = 0xC4;

constexpr int kWidth = 240;
constexpr int kHeight = 319;  // the screen's bottom row is left out
// The size of a BITMAPINFOHEADER, which the test also expects in biSize. The colour masks begin at
// this offset.
constexpr size_t kHeader = 40;
// Three 4-byte colour masks follow the header, and the pixel rows begin after them.
constexpr size_t kMasks = 3 * 4;
// Two bytes per pixel: 240 × 319 × 2 = 153120. A 480-byte row is already a multiple of 4, so the
// rows carry no padding.
constexpr size_t kPixels = size_t{kWidth} * kHeight * 2;

// The clipboard's packed bitmap, copied out.
std::vector<BYTE> ClipboardDib() {
  // When the clipboard cannot be opened or holds no CF_DIB, the vector stays empty. The tests read
  // an empty result as "nothing captured".
  std::vector<BYTE> block;
  if (!OpenClipboard(nullptr)) return block;
  if (HANDLE data = GetClipboardData(CF_DIB)) {
    const auto* bytes = static_cast<const BYTE*>(data);
    // The handle is read directly as a pointer, and its LocalSize gives the length. The copy
    // therefore holds the header, the masks and the pixels as one block.
    block.assign(bytes, bytes + LocalSize(data));
  }
  CloseClipboard();
  return block;
}

void EmptyTheClipboard() {
  // A failed ASSERT here ends only this helper, not the calling test or SetUp.
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  CloseClipboard();
}

// Counts the zero bits below the mask's lowest set bit. For example, 0xF800 gives 11 and 0x07E0
// gives 5. A zero mask gives 0, because the loop stops as soon as the mask is 0.
int Shift(DWORD mask) {
  int shift = 0;
  while (mask && !(mask & 1)) mask >>= 1, ++shift;
  return shift;
}
// The length of the run of set bits once the mask is shifted down. For example, 0xF800 gives 5 and
// 0x07E0 gives 6.
int Bits(DWORD mask) {
  mask >>= Shift(mask);
  int bits = 0;
  while (mask & 1) mask >>= 1, ++bits;
  return bits;
}

// Pixels of the packed bitmap that differ from the screenshot, compared at the bitmap's
// precision.
int DifferingPixels(const std::vector<BYTE>& block, const fs::path& screenshot) {
  BITMAPINFOHEADER header;
  // This expects the block to hold at least the header and the masks. The test asserts the full
  // size before it calls this function.
  std::memcpy(&header, block.data(), sizeof header);
  DWORD masks[3];
  // Masks 0, 1 and 2 are compared with the screenshot's red, green and blue, in that order.
  std::memcpy(masks, block.data() + kHeader, sizeof masks);
  auto shot = ce::LoadPngBitmap(screenshot);
  // -1 means the screenshot could not be loaded. No pixels are compared in that case.
  if (!shot.ok()) return -1;
  DIBSECTION section{};
  // The DIBSECTION supplies the screenshot's bits pointer, its row stride in bytes and its
  // orientation.
  GetObjectW(*shot, sizeof section, &section);
  // A positive height means the rows are stored from the bottom up. Screen row 0 is then the
  // block's row 318.
  const bool bottom_up = header.biHeight > 0;
  const size_t stride = (size_t{kWidth} * 2 + 3) / 4 * 4;
  int differing = 0;
  for (int y = 0; y < kHeight; ++y) {
    // Each row starts after the header and the masks. The stride is rounded up to 4 bytes, which
    // stays 480 here.
    const BYTE* row = block.data() + kHeader + kMasks + stride * (bottom_up ? kHeight - 1 - y : y);
    // The screenshot's own orientation is handled on its own, using its own height. Only its first
    // 319 screen rows are read, so its bottom row never is.
    const int shot_y = section.dsBmih.biHeight > 0 ? section.dsBm.bmHeight - 1 - y : y;
    const BYTE* shot_row = static_cast<const BYTE*>(section.dsBm.bmBits) + size_t(shot_y) * section.dsBm.bmWidthBytes;
    for (int x = 0; x < kWidth; ++x) {
      // The pixel is little-endian, so the low byte comes first.
      const WORD pixel = static_cast<WORD>(row[x * 2] | row[x * 2 + 1] << 8);
      const BYTE* rgb = shot_row + x * 3;  // blue, green, red
      const BYTE shot_colour[3] = {rgb[2], rgb[1], rgb[0]};
      for (int c = 0; c < 3; ++c) {
        const DWORD value = (pixel & masks[c]) >> Shift(masks[c]);
        // The 8-bit channel is cut down to the mask's width before comparing. For example, a green
        // of 180 with a 6-bit mask becomes 180 >> 2 = 45.
        if (value != DWORD(shot_colour[c] >> (8 - Bits(masks[c])))) {
          ++differing;
          // A pixel counts once, however many of its channels differ.
          break;
        }
      }
    }
  }
  // This frees the bitmap loaded from the PNG. On the -1 path nothing was loaded.
  DeleteObject(*shot);
  return differing;
}

class ScreenCaptureTest : public ScreenShellTest {
 protected:
  void SetUp() override {
    ScreenShellTest::SetUp();
    // Each test that runs starts with no bitmap on the clipboard. SetUp may already have skipped
    // the test when there is no offscreen display.
    if (!IsSkipped()) EmptyTheClipboard();
  }
  // The hardware key as a person presses it: F1-F4 on the display's keyboard.
  static void PressOnDisplay(Script& script, int number) {
    script.Do("press F" + std::to_string(number), [number] {
      // For example, number 2 pushes SDLK_F1 + 1, which is F2.
      ce::testing::PushKey(SDLK_F1 + number - 1);
      return ce::Ok();
    });
  }
  // A 300 ms pause lets the application handle the key before the next step looks at anything.
  static void Settle(Script& script) { script.Sleep(300); }
};

TEST_F(ScreenCaptureTest, ActivatedKeyCapturesTheScreenAlsoMinimized) {
  const fs::path scratch = ce::testing::MakeScratchFolder("screen_capture");
  std::vector<BYTE> open_capture, minimized_capture;
  // This records the beep count after the first capture. The second capture waits until the count
  // grows past it, so it reads the result of the second press.
  size_t beeps_after_first = 0;
  Script script;
  script.Timeout(20000)
      .WaitForWindow({kMainCaption})
      .ChooseMenuCommand(res::kScreenCaptureCommand)
      .WaitForWindow({kCaptureCaption})
      .Tap(res::kKey2Radio)
      .Tap(res::kActivateButton)
      .WaitForWindow({kMainCaption});
  PressOnDisplay(script, 2);
  // The step waits until a beep has been recorded, then copies the clipboard. The beep marks that
  // a capture happened.
  script.Do("take the clipboard", [&] {
          open_capture = ClipboardDib();
          beeps_after_first = ce::RecordedBeeps().size();
          return ce::Ok();
        }, [] { return !ce::RecordedBeeps().empty(); })
      .SaveScreenshot(scratch / "screen.png")
      .Do("minimize the main dialog", [] {
        // The clipboard is emptied, so the second capture cannot be the first one left behind.
        EmptyTheClipboard();
        ShowWindow(ce::automation::FindWindowMatching({kMainCaption}), SW_MINIMIZE);
        return ce::Ok();
      });
  Settle(script);
  PressOnDisplay(script, 2);
  script.Do("take the clipboard again", [&] {
          minimized_capture = ClipboardDib();
          return ce::Ok();
        }, [&] { return ce::RecordedBeeps().size() > beeps_after_first; })
      .Quit();
  MainDialog* main = nullptr;
  RunApplication(u"", script, &main);

  // 40 + 12 + 153120 = 153172 bytes, with nothing more and nothing less.
  ASSERT_EQ(open_capture.size(), kHeader + kMasks + kPixels);
  BITMAPINFOHEADER header;
  std::memcpy(&header, open_capture.data(), sizeof header);
  EXPECT_EQ(header.biSize, kHeader);
  EXPECT_EQ(header.biWidth, kWidth);
  // Either row order is accepted, so only the magnitude of the height is checked.
  EXPECT_EQ(std::abs(header.biHeight), kHeight);
  EXPECT_EQ(header.biBitCount, 16);
  EXPECT_EQ(header.biClrUsed, 3u);
  EXPECT_EQ(header.biSizeImage, kPixels);
  EXPECT_EQ(DifferingPixels(open_capture, scratch / "screen.png"), 0);
  EXPECT_EQ(minimized_capture.size(), open_capture.size()) << "the key works with the dialog minimized";
  // One beep for each of the two captures.
  EXPECT_EQ(ce::RecordedBeeps().size(), 2u);
  // Activate also stored the chosen key under Main/HotKey.
  EXPECT_EQ(StoredProfile().GetInt(u"Main", u"HotKey", 0), 0xC2u);
  fs::remove_all(scratch);
}

TEST_F(ScreenCaptureTest, AKeyPressedInTheDialogSelectsItsButtonAndCapturesNothing) {
  Script script;
  script.Timeout(20000)
      .WaitForWindow({kMainCaption})
      .ChooseMenuCommand(res::kScreenCaptureCommand)
      .WaitForWindow({kCaptureCaption})
      .ExpectChecked(res::kKey1Radio, BST_UNCHECKED)  // "HotKey" 0: none selected
      .ExpectChecked(res::kKey3Radio, BST_UNCHECKED);
  PressOnDisplay(script, 3);
  // The action does nothing. The condition waits until pressing F3 with the dialog open has
  // checked Key 3's button.
  script.Do("wait for the selection", [] { return ce::Ok(); }, [] {
          HWND radio = ce::automation::FindControl(ce::automation::ActiveDialog(), res::kKey3Radio);
          return radio && SendMessageW(radio, BM_GETCHECK, 0, 0) == BST_CHECKED;
        })
      .ExpectChecked(res::kKey2Radio, BST_UNCHECKED)
      .ChooseMenuCommand(IDCANCEL)
      .WaitForWindow({kMainCaption})
      .ChooseMenuCommand(res::kExitCommand);
  RunApplication(u"", script);
  EXPECT_TRUE(ClipboardDib().empty());
  EXPECT_TRUE(ce::RecordedBeeps().empty());
  // The default 77 keeps a missing value from passing as 0.
  EXPECT_EQ(StoredProfile().GetInt(u"Main", u"HotKey", 77), 0u) << "cancelled: the key stays as it was";
}

TEST_F(ScreenCaptureTest, TheCaptionsOkStoresTheKeyWithoutArmingItAndARestartPreselectsIt) {
  Script first;
  first.Timeout(20000)
      .WaitForWindow({kMainCaption})
      .ChooseMenuCommand(res::kScreenCaptureCommand)
      .WaitForWindow({kCaptureCaption})
      .Tap(res::kKey1Radio)
      .ChooseMenuCommand(IDOK)
      .WaitForWindow({kMainCaption});
  PressOnDisplay(first, 1);
  Settle(first);
  first.ChooseMenuCommand(res::kExitCommand);
  RunApplication(u"", first);
  // OK stored Key 1, but the F1 press made no capture and no beep.
  EXPECT_TRUE(ClipboardDib().empty());
  EXPECT_TRUE(ce::RecordedBeeps().empty());
  EXPECT_EQ(StoredProfile().GetInt(u"Main", u"HotKey", 0), 0xC1u);

  // This resets the window and shell state as a restart would. The profile in the registry is kept
  // between the two runs.
  ce::user::ResetProcessState();
  ce::aygshell::ResetShellState();
  Script second;
  second.Timeout(20000).WaitForWindow({kMainCaption});
  PressOnDisplay(second, 1);  // stored, but not armed after a restart
  Settle(second);
  second.ChooseMenuCommand(res::kScreenCaptureCommand)
      .WaitForWindow({kCaptureCaption})
      .ExpectChecked(res::kKey1Radio, BST_CHECKED)
      .ChooseMenuCommand(IDCANCEL)
      .WaitForWindow({kMainCaption})
      .ChooseMenuCommand(res::kExitCommand);
  RunApplication(u"", second);
  EXPECT_TRUE(ClipboardDib().empty());
  EXPECT_TRUE(ce::RecordedBeeps().empty());
}

TEST_F(ScreenCaptureTest, AKeyAnotherProgramHoldsCannotBeChosen) {
  // Both events are manual-reset and named, so the child can open them by name. They are made
  // before the child starts.
  HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, kHolderReady);
  HANDLE may_go = CreateEventW(nullptr, TRUE, FALSE, kHolderMayGo);
  ce::testing::ChildTest holder("ScreenCaptureChild.HoldsKey4", kHolderRole);
  ASSERT_TRUE(holder.Started());
  // The test waits up to 10 s for the child to register the key, so the dialog opens only once Key
  // 4 is already taken.
  ASSERT_EQ(WaitForSingleObject(ready, 10000), WAIT_OBJECT_0);
  bool enabled[4] = {};
  Script script;
  script.Timeout(20000)
      .WaitForWindow({kMainCaption})
      .ChooseMenuCommand(res::kScreenCaptureCommand)
      .WaitForWindow({kCaptureCaption})
      .Do("look at the buttons",
          [&] {
            // This relies on the four radio button ids being consecutive from kKey1Radio.
            for (int row = 0; row < 4; ++row)
              enabled[row] = IsWindowEnabled(ce::automation::FindControl(ce::automation::ActiveDialog(),
                                                                          res::kKey1Radio + row)) != FALSE;
            return ce::Ok();
          })
      .ChooseMenuCommand(IDCANCEL)
      .WaitForWindow({kMainCaption})
      .ChooseMenuCommand(res::kExitCommand);
  RunApplication(u"", script);
  // The child is released only after the application has ended, so the key stays held for as long
  // as the dialog existed.
  SetEvent(may_go);
  EXPECT_TRUE(holder.WaitForEnd());
  EXPECT_TRUE(enabled[0] && enabled[1] && enabled[2]);
  EXPECT_FALSE(enabled[3]) << "Key 4 is held by the other program";
  CloseHandle(ready);
  CloseHandle(may_go);
}

// The other program: holds Key 4 until the test lets it go.
TEST(ScreenCaptureChild, HoldsKey4) {
  // This test runs only when it was started in the holder role.
  if (ce::testing::ChildRole() != kHolderRole) GTEST_SKIP() << "runs as the second process of another test";
  ce::SetDisplayMode(ce::DisplayMode::Headless);
  HWND window = CreateWindowExW(0, u"STATIC", u"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  // The key stays registered until the parent sets may_go and the window is destroyed.
  ASSERT_TRUE(RegisterHotKey(window, 1, MOD_WIN, kHeld));
  HANDLE ready = OpenEventW(EVENT_ALL_ACCESS, FALSE, kHolderReady);
  HANDLE may_go = OpenEventW(EVENT_ALL_ACCESS, FALSE, kHolderMayGo);
  ASSERT_TRUE(ready && may_go);
  SetEvent(ready);
  // The child waits up to 30 s for the parent's release.
  EXPECT_EQ(WaitForSingleObject(may_go, 30000), WAIT_OBJECT_0);
  DestroyWindow(window);
}

}  // namespace
}  // namespace vostrel::testing
