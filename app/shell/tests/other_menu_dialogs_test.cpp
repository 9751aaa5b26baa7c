// The "Other" menu's "Print Barcode...", "Magstripe Card Reader..." and "Printer Properties"
// open their dialogs over the main dialog, and the main dialog is back when they close.
#include "app/res/main_dialog_ids.h"
#include "app/shell/tests/shell_fixture.h"
#include "automation/automation.h"

namespace vostrel::testing {
namespace {

using ce::automation::Script;

using OtherMenuDialogsTest = ShellTest;

TEST_F(OtherMenuDialogsTest, EachCommandOpensItsDialogOverTheMainDialog) {
  struct Command {
    WORD id;
    std::u16string caption;
    int close;
  } const commands[] = {{res::kPrintBarcodeCommand, u"Barcode printing", IDCANCEL},
                        {res::kCardReaderCommand, u"Read card", IDCANCEL},
                        {res::kPrinterPropertiesCommand, u"About printer", IDOK}};
  HWND main_window = nullptr;
  std::vector<HWND> owners;
  Script script;
  script.WaitForWindow({kMainCaption}).Do("remember the main dialog", [&] {
    main_window = ce::automation::ActiveDialog();
    return ce::Ok();
  });
  for (const Command& command : commands) {
    // Without a printer the properties say so first; the dialog opens all the same.
    if (command.id == res::kPrinterPropertiesCommand) script.AnswerMessageBox(IDOK);
    script.ChooseMenuCommand(command.id)
        .WaitForWindow({command.caption})
        .Do("look",
            [&] {
              owners.push_back(GetWindow(ce::automation::ActiveDialog(), GW_OWNER));
              return ce::Ok();
            })
        .ChooseMenuCommand(command.close)
        .WaitForWindow({kMainCaption});
  }
  script.ChooseMenuCommand(res::kExitCommand);
  RunApplication(u"", script);
  ASSERT_NE(main_window, nullptr);
  EXPECT_EQ(owners, std::vector<HWND>(3, main_window));
}

}  // namespace
}  // namespace vostrel::testing
