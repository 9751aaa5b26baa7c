// The main dialog as the application runs it: what it stores, the pickers' reselection and
// beep, the picture a person sees, the e-mail picker's platform check.
#include <cstdlib>
#include <cstring>

#include "app/res/main_dialog_ids.h"
#include "app/shell/tests/shell_fixture.h"
#include "automation/automation.h"
#include "kernel/device.h"

namespace vostrel::testing {
namespace {

using ce::automation::Script;

const fs::path kGoldenDir = CE_SHELL_GOLDEN_DIR;

std::vector<uint8_t> PixelsOf(const fs::path& file) {
  std::vector<uint8_t> pixels;
  auto bitmap = ce::LoadPngBitmap(file);
  if (!bitmap.ok()) return pixels;
  DIBSECTION section{};
  if (GetObjectW(*bitmap, sizeof section, &section) == sizeof section && section.dsBm.bmBits) {
    for (int y = 0; y < std::abs(section.dsBm.bmHeight); ++y) {
      const auto* row = static_cast<const uint8_t*>(section.dsBm.bmBits) +
                        static_cast<size_t>(y) * static_cast<size_t>(section.dsBm.bmWidthBytes);
      pixels.insert(pixels.end(), row, row + section.dsBm.bmWidth * 3);
    }
  }
  DeleteObject(*bitmap);
  return pixels;
}

void ExpectGolden(const fs::path& written, const std::string& name) {
  fs::path golden = kGoldenDir / (name + ".png");
  fs::path failed = kGoldenDir / (name + "-FAILED.png");
  const char* update = std::getenv("CE_UPDATE_GOLDEN");
  if (update && std::strcmp(update, "1") == 0) {
    fs::copy_file(written, golden, fs::copy_options::overwrite_existing);
    return;
  }
  ASSERT_TRUE(fs::exists(golden)) << golden << " is missing: run with CE_UPDATE_GOLDEN=1";
  std::error_code ec;
  if (PixelsOf(golden) == PixelsOf(written)) {
    fs::remove(failed, ec);
    return;
  }
  fs::copy_file(written, failed, fs::copy_options::overwrite_existing, ec);
  ADD_FAILURE() << name << " differs from its golden file; see " << failed;
}

using MainDialogTest = ShellTest;

TEST_F(MainDialogTest, ScreenShowsTheMainDialogAsAPersonSeesIt) {
  fs::path scratch = ce::testing::MakeScratchFolder("vostrel_main_dialog");
  fs::path shot = scratch / "main_dialog.png";
  Script script;
  script.WaitForWindow({kMainCaption}).SaveScreenshot(shot).ChooseMenuCommand(res::kExitCommand);
  RunApplication(u"", script);
  ASSERT_TRUE(fs::exists(shot));
  ExpectGolden(shot, "main_dialog");
  std::error_code ec;
  fs::remove_all(scratch, ec);
}

TEST_F(MainDialogTest, WithoutMainSectionBoxesAreClearAndExitStoresTheBoxes) {
  MainDialog* dialog = nullptr;
  int hot_key = -1;
  Script script;
  script.WaitForWindow({kMainCaption})
      .ExpectChecked(res::kWordAsTextCheck, BST_UNCHECKED)
      .ExpectChecked(res::kHtmlAsTextCheck, BST_UNCHECKED)
      .Do("read the hot key", [&] {
        hot_key = dialog ? dialog->HotKey() : -1;
        return ce::Ok();
      })
      .Tap(res::kHtmlAsTextCheck)
      .ChooseMenuCommand(res::kExitCommand);
  RunApplication(u"", script, &dialog);
  EXPECT_EQ(hot_key, 0);
  ce::fw::Profile stored = StoredProfile();
  EXPECT_EQ(stored.GetInt(u"Main", u"HtmlAsText", 77), 1u);
  EXPECT_EQ(stored.GetInt(u"Main", u"DocAsText", 77), 0u);
  EXPECT_EQ(stored.GetInt(u"Main", u"HotKey", 77), 0u);
  EXPECT_EQ(stored.GetString(u"Main", u"Text", u"none"), u"none") << "picker values are stored only by picking";
}

TEST_F(MainDialogTest, PickerReselectsTheRememberedEntryAndBeepsWhenNothingIsPicked) {
  RemoveSampleFiles();
  WriteDeviceFile("My Documents/a.txt");
  WriteDeviceFile("My Documents/b.txt");
  ASSERT_TRUE(StoredProfile().WriteString(u"Main", u"Text", u"\\My Documents\\b.txt"));
  std::u16string after_pick = u"?";
  Script script;
  script.WaitForWindow({kMainCaption})
      .Tap(res::kTextPicker)  // drops the list down: filled, the remembered entry reselected
      .ExpectText(res::kTextPicker, u"\\My Documents\\b.txt")
      .PressKey(VK_ESCAPE)    // closed at once: the reselected entry counts as picked
      .ReadText(res::kTextPicker, &after_pick)
      .Do("forget the remembered entry", [&] {
        return StoredProfile().WriteString(u"Main", u"Text", u"") ? ce::Ok() : ce::Status(ce::Error{ERROR_WRITE_FAULT});
      })
      .Tap(res::kTextPicker)
      .PressKey(VK_ESCAPE)    // nothing selected, nothing remembered: a beep
      .ChooseMenuCommand(res::kExitCommand);
  RunApplication(u"", script);
  EXPECT_EQ(after_pick, u"") << "the picker is emptied after its dialog";
  EXPECT_EQ(ce::RecordedBeeps(), std::vector<UINT>{0x30});
}

TEST_F(MainDialogTest, PickedEntryIsStoredExactlyAsListedWithItsPrefix) {
  RemoveSampleFiles();
  WriteDeviceFile("Web/page.htm");
  // The tap drops the list (filled then, as the drop-down does); the pick taps the entry,
  // which closes the list with it picked.
  MainDialog* dialog = nullptr;
  Script fill;
  fill.WaitForWindow({kMainCaption})
      .Tap(res::kHtmlPicker)
      .PickItem(res::kHtmlPicker, u"file://\\Web\\page.htm")
      .ChooseMenuCommand(res::kExitCommand);
  RunApplication(u"", fill, &dialog);
  EXPECT_TRUE(ce::RecordedBeeps().empty());
  EXPECT_EQ(StoredProfile().GetString(u"Main", u"Html", u""), u"file://\\Web\\page.htm");
}

TEST_F(MainDialogTest, MailPickerIsEnabledOnlyOnAPocketPc) {
  struct Case {
    const char* platform;
    bool enabled;
  } const cases[] = {{"PocketPC", true}, {"Smartphone", false}};
  for (const Case& c : cases) {
    ASSERT_TRUE(ce::Device::Current().SetSetting("PlatformType", c.platform).ok());
    ForgetPlatformType();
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
    EXPECT_EQ(IsPocketPcPlatform(), c.enabled) << c.platform;
    ce::user::ResetProcessState();
    ce::aygshell::ResetShellState();
  }
}

}  // namespace
}  // namespace vostrel::testing
