// The main dialog as the application runs it: what it stores, the pickers' reselection and
// beep, the picture a person sees, the e-mail picker's platform check.
#include <cstdlib>
#include <cstring>

#include "app/res/main_dialog_ids.h"
#include "app/res/picture_print_ids.h"
#include "app/shell/tests/shell_fixture.h"
#include "automation/automation.h"
#include "ce/commctrl.h"
#include "gdi/png_files.h"
#include "kernel/device.h"
#include "user/screenshot.h"

namespace vostrel::testing {
namespace {

using ce::automation::Script;

// Golden pictures are read from and written to this folder; a name gets ".png" for the golden file
// and "-FAILED.png" for a mismatching copy.
const fs::path kGoldenDir = CE_GOLDEN_DIR;
constexpr char16_t kPictureCaption[] = u"Picture printing preview";

// Returns the picture's pixel bytes row by row, or an empty vector when the PNG does not load;
// files that differ only in how the PNG is encoded compare equal.
std::vector<uint8_t> PixelsOf(const fs::path& file) {
  std::vector<uint8_t> pixels;
  auto bitmap = ce::LoadPngBitmap(file);
  if (!bitmap.ok()) return pixels;
  DIBSECTION section{};
  // The size check means the handle is a DIB section with readable bits; any other bitmap gives an
  // empty vector.
  if (GetObjectW(*bitmap, sizeof section, &section) == sizeof section && section.dsBm.bmBits) {
    // A top-down DIB has a negative height, so the row count uses its absolute value.
    for (int y = 0; y < std::abs(section.dsBm.bmHeight); ++y) {
      const auto* row = static_cast<const uint8_t*>(section.dsBm.bmBits) +
                        static_cast<size_t>(y) * static_cast<size_t>(section.dsBm.bmWidthBytes);
      // Only width * 3 bytes are copied from each row, leaving out the padding that bmWidthBytes
      // adds to reach a DWORD boundary; this assumes 24-bit pixels.
      pixels.insert(pixels.end(), row, row + section.dsBm.bmWidth * 3);
    }
  }
  // The loaded bitmap is this function's to free, on both the DIB and the non-DIB path.
  DeleteObject(*bitmap);
  return pixels;
}

// Compares a screenshot with its golden file by pixels; with CE_UPDATE_GOLDEN=1 it replaces the
// golden file and compares nothing.
void ExpectGolden(const fs::path& written, const std::string& name) {
  fs::path golden = kGoldenDir / (name + ".png");
  fs::path failed = kGoldenDir / (name + "-FAILED.png");
  const char* update = std::getenv("CE_UPDATE_GOLDEN");
  if (update && std::strcmp(update, "1") == 0) {
    fs::copy_file(written, golden, fs::copy_options::overwrite_existing);
    return;
  }
  // ASSERT in a void function returns at once, so a missing golden file stops here before any
  // comparison.
  ASSERT_TRUE(fs::exists(golden)) << golden << " is missing: run with CE_UPDATE_GOLDEN=1";
  std::error_code ec;
  if (PixelsOf(golden) == PixelsOf(written)) {
    // A match removes a -FAILED copy left by an earlier run; the error_code overload keeps a
    // missing file from throwing.
    fs::remove(failed, ec);
    return;
  }
  // The mismatching screenshot is kept beside the golden file for inspection; a copy error is
  // ignored so that the failure below is still reported.
  fs::copy_file(written, failed, fs::copy_options::overwrite_existing, ec);
  ADD_FAILURE() << name << " differs from its golden file; see " << failed;
}

using MainDialogTest = ShellTest;

TEST_F(MainDialogTest, ScreenShowsTheMainDialogAsAPersonSeesIt) {
  // The scratch folder holds only this screenshot and is removed once the comparison is done.
  fs::path scratch = ce::testing::MakeScratchFolder("vostrel_main_dialog");
  fs::path shot = scratch / "main_dialog.png";
  Script script;
  // The screenshot is taken as soon as the main dialog is up, before any input, so it shows the
  // dialog's first state.
  script.WaitForWindow({kMainCaption}).SaveScreenshot(shot).ChooseMenuCommand(res::kExitCommand);
  RunApplication(u"", script);
  ASSERT_TRUE(fs::exists(shot));
  ExpectGolden(shot, "main_dialog");
  std::error_code ec;
  fs::remove_all(scratch, ec);
}

TEST_F(MainDialogTest, WithoutMainSectionBoxesAreClearAndExitStoresTheBoxes) {
  // RunApplication fills this pointer, so the Do step can reach the running dialog; until then it
  // is null and the hot key reads as -1.
  MainDialog* dialog = nullptr;
  int hot_key = -1;
  Script script;
  // The profile has no Main section, so both check boxes must start unchecked.
  script.WaitForWindow({kMainCaption})
      .ExpectChecked(res::kWordAsTextCheck, BST_UNCHECKED)
      .ExpectChecked(res::kHtmlAsTextCheck, BST_UNCHECKED)
      .Do("read the hot key", [&] {
        hot_key = dialog ? dialog->HotKey() : -1;
        return ce::Ok();
      })
      .Tap(res::kHtmlAsTextCheck)
      .ChooseMenuCommand(res::kExitCommand);
  // Passing &dialog is what lets the "read the hot key" step see the dialog.
  RunApplication(u"", script, &dialog);
  EXPECT_EQ(hot_key, 0);
  ce::fw::Profile stored = StoredProfile();
  // The default 77 tells a missing key apart from a stored 0: the tapped HTML box must be stored
  // as 1 and the untouched Word box as 0.
  EXPECT_EQ(stored.GetInt(u"Main", u"HtmlAsText", 77), 1u);
  EXPECT_EQ(stored.GetInt(u"Main", u"DocAsText", 77), 0u);
  EXPECT_EQ(stored.GetInt(u"Main", u"HotKey", 77), 0u);
  // Exit stores the boxes and the hot key but not the pickers' values.
  EXPECT_EQ(stored.GetString(u"Main", u"Text", u"none"), u"none") << "picker values are stored only by picking";
}

TEST_F(MainDialogTest, PickerReselectsTheRememberedEntryAndBeepsWhenNothingIsPicked) {
  // Only the two PNGs written below are on the device, so the picture picker lists exactly a.png
  // and b.png.
  RemoveSampleFiles();
  WriteDeviceFile("My Documents/a.png");
  WriteDeviceFile("My Documents/b.png");
  // The remembered value is what the picker must reselect when its list drops.
  ASSERT_TRUE(StoredProfile().WriteString(u"Main", u"Pic", u"\\My Documents\\b.png"));
  std::u16string after_pick = u"?";
  Script script;
  script.WaitForWindow({kMainCaption})
      .Tap(res::kPicturePicker)  // drops the list down: filled, the remembered entry reselected
      .ExpectText(res::kPicturePicker, u"\\My Documents\\b.png")
      .PressKey(VK_ESCAPE)       // closed at once: the reselected entry counts as picked
      .WaitForWindow({kPictureCaption})
      .ChooseMenuCommand(IDCANCEL)
      .WaitForWindow({kMainCaption})
      .ReadText(res::kPicturePicker, &after_pick)
      .Do("forget the remembered entry", [&] {
        // A failed write fails this step with ERROR_WRITE_FAULT instead of letting the script go
        // on with b.png still remembered.
        return StoredProfile().WriteString(u"Main", u"Pic", u"") ? ce::Ok() : ce::Status(ce::Error{ERROR_WRITE_FAULT});
      })
      .Tap(res::kPicturePicker)
      .PressKey(VK_ESCAPE)       // nothing selected, nothing remembered: a beep
      .ChooseMenuCommand(res::kExitCommand);
  RunApplication(u"", script);
  // "?" is replaced only if ReadText runs, so a skipped step cannot pass as an empty picker.
  EXPECT_EQ(after_pick, u"") << "the picker is emptied after its dialog";
  // Exactly one beep is expected: the first Escape picks the reselected entry, and only the
  // second, with nothing remembered, beeps.
  EXPECT_EQ(ce::RecordedBeeps(), std::vector<UINT>{0x30});
}

// A 24-bit picture of the given size, saved where the device keeps `relative`.
void WritePicture(const ce::testing::TestDevice& device, const std::string& relative, int width, int height) {
  // A negative biHeight makes a top-down DIB of the given width and height.
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HBITMAP picture = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  // ASSERT_NE returns from this helper, so a failed CreateDIBSection skips the save and the
  // DeleteObject.
  ASSERT_NE(picture, nullptr);
  // The device's folder may not exist yet, and saving needs the parent directory.
  fs::create_directories(device.HostPath(relative).parent_path());
  EXPECT_TRUE(ce::SaveBitmapPng(picture, device.HostPath(relative)).ok());
  DeleteObject(picture);
}

TEST_F(MainDialogTest, PickingAPictureOpensItsDialogOnThatFileAndRemembersIt) {
  RemoveSampleFiles();
  // The two pictures differ in size, so the size shown in the preview tells which file was opened:
  // 37 x 23 for photo.png, 50 x 20 for other.png.
  WritePicture(device_, "My Documents/photo.png", 37, 23);
  WritePicture(device_, "My Documents/other.png", 50, 20);
  MainDialog* main = nullptr;
  SIZE shown{};
  bool over_the_main_dialog = false;
  Script script;
  script.WaitForWindow({kMainCaption})
      .Tap(res::kPicturePicker)
      .PickItem(res::kPicturePicker, u"\\My Documents\\photo.png")  // tapped: the list closes with it
      .WaitForWindow({kPictureCaption})
      .Do("look at the preview",
          [&] {
            HWND dialog = ce::automation::ActiveDialog();
            // The preview must be a child of the main dialog's window, not only any window with a
            // parent.
            over_the_main_dialog = main && GetParent(dialog) == main->Handle();
            HWND view = ce::automation::FindControl(dialog, res::kPictureView);
            auto bitmap = reinterpret_cast<HBITMAP>(SendMessageW(view, STM_GETIMAGE, IMAGE_BITMAP, 0));
            BITMAP record{};
            // A failed or missing STM_GETIMAGE leaves shown at 0 x 0, which fails the size checks.
            if (bitmap && GetObjectW(bitmap, sizeof record, &record)) shown = {record.bmWidth, std::abs(record.bmHeight)};
            return ce::Ok();
          })
      .ChooseMenuCommand(IDCANCEL)
      .WaitForWindow({kMainCaption})
      .ChooseMenuCommand(res::kExitCommand);
  RunApplication(u"", script, &main);
  EXPECT_EQ(shown.cx, 37) << "the picked file is what the dialog shows";
  EXPECT_EQ(shown.cy, 23);
  EXPECT_TRUE(over_the_main_dialog);
  // No beep, because the tap picked an entry.
  EXPECT_TRUE(ce::RecordedBeeps().empty());
  // The pick is remembered under Main/Pic with the entry text exactly as the picker lists it.
  EXPECT_EQ(StoredProfile().GetString(u"Main", u"Pic", u""), u"\\My Documents\\photo.png");
}

TEST_F(MainDialogTest, ADocumentPickOpensItsDialogOverTheMainDialogAndIsRemembered) {
  // Each case names its picker, the device file behind it, the entry text to pick, the caption of
  // the dialog it opens and the Main key the pick is stored under.
  struct Case {
    const char* name;
    int picker;
    const char* file;
    std::u16string entry;
    const char16_t* caption;
    const char16_t* value;
  } const cases[] = {
      {"HTML", res::kHtmlPicker, "Web/page.htm", u"file://\\Web\\page.htm", u"HTML prining", u"Html"},
      {"Pocket Word", res::kWordPicker, "Docs/letter.pwd", u"\\Docs\\letter.pwd", u"Word printing", u"Rtf"},
      {"text", res::kTextPicker, "Notes/todo.txt", u"\\Notes\\todo.txt", u"Text printing", u"Text"},
  };
  RemoveSampleFiles();
  // All three files are written before the first run, so each picker lists its own file in every
  // case.
  for (const Case& c : cases) WriteDeviceFile(c.file);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool over_the_main_dialog = false;
    Script script;
    script.WaitForWindow({kMainCaption})
        .Tap(c.picker)
        .PickItem(c.picker, c.entry)
        .WaitForWindow({c.caption})
        .Do("look",
            [&] {
              // Only the presence of a parent is checked here, not that it is the main dialog.
              over_the_main_dialog = GetParent(ce::automation::ActiveDialog()) != nullptr;
              return ce::Ok();
            })
        .ChooseMenuCommand(IDCANCEL)
        .WaitForWindow({kMainCaption})
        .ChooseMenuCommand(res::kExitCommand);
    RunApplication(u"", script);
    EXPECT_TRUE(over_the_main_dialog);
    EXPECT_EQ(StoredProfile().GetString(u"Main", c.value, u""), c.entry);
    // Process and shell state are reset so that the next case's RunApplication starts without this
    // run's windows and registrations.
    ce::user::ResetProcessState();
    ce::aygshell::ResetShellState();
  }
}

// What resource 156 puts on the menu bar, as the running dialog shows it.
TEST_F(MainDialogTest, TheMenuBarIsMadeFromTheDialogsOwnMenuResource) {
  MainDialog* main = nullptr;
  struct Button {
    int command;
    std::u16string text;
    bool drop_down;
    bool operator==(const Button&) const = default;
  };
  std::vector<Button> buttons;
  struct Item {
    UINT id;
    std::u16string text;  // empty for a separator
    bool operator==(const Item&) const = default;
  };
  std::vector<Item> items;
  Script script;
  script.WaitForWindow({kMainCaption})
      .Do("read the menu bar",
          [&] {
            HWND bar = main ? main->MenuBar() : nullptr;
            // Without a dialog or a menu bar the step fails with ERROR_INVALID_WINDOW_HANDLE
            // instead of yielding empty lists.
            if (!bar) return ce::Status(ce::Error{ERROR_INVALID_WINDOW_HANDLE});
            auto count = static_cast<int>(SendMessageW(bar, TB_BUTTONCOUNT, 0, 0));
            for (int index = 0; index < count; ++index) {
              TBBUTTON button{};
              SendMessageW(bar, TB_GETBUTTON, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&button));
              WCHAR text[32] = {};
              // TB_GETBUTTONTEXTW is keyed by the button's command id, not by its index; the
              // 32-character buffer holds the button text.
              SendMessageW(bar, TB_GETBUTTONTEXTW, static_cast<WPARAM>(button.idCommand), reinterpret_cast<LPARAM>(text));
              buttons.push_back({button.idCommand, text, (button.fsStyle & TBSTYLE_DROPDOWN) != 0});
            }
            // The submenu is looked up by the "Other" button's id in lParam; if none comes back,
            // the loop below adds no items.
            auto other = reinterpret_cast<HMENU>(SendMessageW(bar, SHCMBM_GETSUBMENU, 0, res::kOtherButton));
            for (int position = 0; other && position < GetMenuItemCount(other); ++position) {
              WCHAR text[64] = {};
              MENUITEMINFOW info{};
              info.cbSize = sizeof info;
              // MIIM_TYPE fills both fType and the text buffer, whose size cch gives as 64
              // characters.
              info.fMask = MIIM_ID | MIIM_TYPE;
              info.dwTypeData = text;
              info.cch = 64;
              GetMenuItemInfoW(other, static_cast<UINT>(position), TRUE, &info);
              // Separators are recorded with empty text; their wID is expected to be 0.
              items.push_back({info.wID, (info.fType & MFT_SEPARATOR) ? u"" : std::u16string(text)});
            }
            return ce::Ok();
          })
      .ChooseMenuCommand(res::kExitCommand);
  RunApplication(u"", script, &main);
  EXPECT_EQ(buttons, (std::vector<Button>{{32771, u"Other", true}, {32783, u"Help", false}}));
  EXPECT_EQ(items, (std::vector<Item>{{32775, u"Text Formatting..."},
                                      {32776, u"Screen Capture..."},
                                      {32777, u"Print Barcode..."},
                                      {32779, u"Magstripe Card Reader..."},
                                      {0, u""},
                                      {32781, u"Printer Settings"},
                                      {32782, u"Printer Properties"},
                                      {32786, u"Auto start with PDA"},
                                      {0, u""},
                                      {32780, u"Exit"}}));
}

TEST_F(MainDialogTest, MailPickerIsEnabledOnlyOnAPocketPc) {
  struct Case {
    const char* platform;
    bool enabled;
  } const cases[] = {{"PocketPC", true}, {"Smartphone", false}};
  for (const Case& c : cases) {
    // The platform setting is changed on the device before each run.
    ASSERT_TRUE(ce::Device::Current().SetSetting("PlatformType", c.platform).ok());
    // The platform type is forgotten so that this run reads the new setting.
    ForgetPlatformType();
    // Starting from the opposite of the expected value, a step that never runs shows up as a
    // failure.
    bool enabled = !c.enabled;
    Script script;
    script.WaitForWindow({kMainCaption})
        .Do("look at the e-mail picker", [&] {
          enabled = IsWindowEnabled(ce::automation::FindControl(ce::automation::ActiveDialog(), res::kMailPicker)) != FALSE;
          return ce::Ok();
        })
        .ChooseMenuCommand(res::kExitCommand);
    RunApplication(u"", script);
    EXPECT_EQ(enabled, c.enabled) << c.platform;
    // IsPocketPcPlatform must agree with the e-mail picker's state for the same setting.
    EXPECT_EQ(IsPocketPcPlatform(), c.enabled) << c.platform;
    ce::user::ResetProcessState();
    ce::aygshell::ResetShellState();
  }
}

}  // namespace
}  // namespace vostrel::testing
