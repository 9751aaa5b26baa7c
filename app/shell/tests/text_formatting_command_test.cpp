// The "Other" menu's "Text Formatting..." command opens the text formatting dialog over the
// main dialog; what it confirms is what the application's profile then holds.
#include "app/res/main_dialog_ids.h"
#include "app/res/text_format_ids.h"
#include "app/shell/tests/shell_fixture.h"
#include "app/textmode/translation_code_page.h"
#include "automation/automation.h"

namespace vostrel::testing {
namespace {

using ce::automation::Script;

constexpr char16_t kTextFormatCaption[] = u"Text formatting";

using TextFormattingCommandTest = ShellTest;

TEST_F(TextFormattingCommandTest, OpensTheTextFormattingDialogOverTheMainDialog) {
  HWND owner = nullptr;
  HWND text_format = nullptr;
  HWND main_window = nullptr;
  Script script;
  script.WaitForWindow({kMainCaption})
      .Do("remember the main dialog", [&] {
        main_window = ce::automation::ActiveDialog();
        return ce::Ok();
      })
      .ChooseMenuCommand(res::kTextFormattingCommand)
      .WaitForWindow({kTextFormatCaption})
      .Do("look", [&] {
        // The navigation bar shows the caption too: the dialog is the active window.
        text_format = ce::automation::ActiveDialog();
        owner = GetWindow(text_format, GW_OWNER);
        return ce::Ok();
      })
      .PickItem(res::kFontList, u"Font B")
      .ChooseMenuCommand(IDOK)
      .Do("closed", [] { return ce::Ok(); }, [&] { return !IsWindow(text_format); })
      .ChooseMenuCommand(res::kExitCommand);
  RunApplication(u"", script);
  EXPECT_NE(main_window, nullptr);
  EXPECT_EQ(owner, main_window) << "run modally over the main dialog";
  ce::fw::Profile stored = StoredProfile();
  EXPECT_EQ(stored.GetInt(u"Text Format", u"Font", 77), 1u);
  EXPECT_EQ(stored.GetInt(u"Text Format", u"Code Page", 77), g_translation_code_page);
}

}  // namespace
}  // namespace vostrel::testing
