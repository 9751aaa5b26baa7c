/*
 * Implements the full-screen dialog that holds the text for text-mode printing. Its message map
 * adds help and stylus handling on top of the framework Dialog's map. Data exchange ties text_ to
 * the edit control. OnInitDialog sizes the dialog and the edit box and then creates the menu bar.
 * OnOK passes the dialog, that menu bar, the edit box and text_ to RunTextModeJob, then always
 * closes with IDOK.
 */
#include "app/textmode/text_print_dialog.h"

#include <utility>

#include "app/printlink/dialog_menu_bar.h"
#include "app/printlink/help_topic.h"
#include "app/printlink/platform_type.h"
#include "app/printlink/print_texts.h"
#include "app/res/main_dialog_ids.h"
#include "app/res/text_print_ids.h"
#include "app/textmode/text_mode_job.h"
#include "ce/aygshell.h"
#include "ce/commctrl.h"
#include "ce/resources.h"

namespace vostrel {
namespace {

using ce::fw::CommandEntry;
using ce::fw::MessageEntry;

}  // namespace

TextPrintDialog::TextPrintDialog(std::u16string text, HWND parent)
    : Dialog(res::kTextPrintDialogTemplate, parent), text_(std::move(text)) {}

const ce::fw::MessageMap& TextPrintDialog::GetMessageMap() const {
  static constexpr ce::fw::MessageMapEntry kEntries[] = {
      CommandEntry<&TextPrintDialog::OnHelpCommand>(res::kHelpCommand),
      MessageEntry<&TextPrintDialog::OnHelp>(WM_HELP),
      MessageEntry<&TextPrintDialog::OnStylusDown>(WM_LBUTTONDOWN),
  };
  // The base map is chained, so any message not listed here falls through to Dialog's own
  // handling. The function-local static is built on first use.
  static const ce::fw::MessageMap kMap{kEntries, &Dialog::GetMessageMap()};
  return kMap;
}

void TextPrintDialog::DoDataExchange(ce::fw::DataExchange& exchange) {
  Dialog::DoDataExchange(exchange);
  exchange.Text(res::kTextPrintEdit, text_);
}

BOOL TextPrintDialog::OnInitDialog() {
  // The base result is returned at the end, so focus behaves as the base class decides.
  BOOL focus_first = Dialog::OnInitDialog();
  // Full screen between the taskbar (with its OK button) and the menu bar; the text fills it.
  SHINITDLGINFO full_screen{SHIDIM_FLAGS, Handle(), SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN};
  SHInitDialog(&full_screen);
  RECT client{};
  GetClientRect(Handle(), &client);
  // The edit box is sized after SHInitDialog has resized the dialog, so it takes the full-screen
  // client area.
  MoveWindow(GetDlgItem(res::kTextPrintEdit), 0, 0, client.right, client.bottom, TRUE);
  // The menu bar is created last; OnOK passes menu_bar_ to the job, so it must exist before
  // confirm.
  MakeMenuBar();
  return focus_first;
}

void TextPrintDialog::MakeMenuBar() { menu_bar_ = MakeDialogMenuBar(Handle(), CancelButton::kWith); }

void TextPrintDialog::OnOK() {
  // The job's result is ignored, and the dialog closes with IDOK whether or not the text printed.
  RunTextModeJob(Handle(), menu_bar_, GetDlgItem(res::kTextPrintEdit), text_);
  EndDialog(IDOK);
}

void TextPrintDialog::OnHelpCommand() { ShowHelpTopic(kTextPrintHelpTopic); }

LRESULT TextPrintDialog::OnHelp(WPARAM, LPARAM) {
  ShowHelpTopic(kTextPrintHelpTopic);
  // The help topic is shown first, and then the message still gets default processing.
  return Default();
}

LRESULT TextPrintDialog::OnStylusDown(WPARAM wparam, LPARAM lparam) {
  // On the Pocket PC platform, a stylus press goes straight to DefWindowProcW and skips the
  // framework's default handling.
  if (IsPocketPcPlatform()) return DefWindowProcW(Handle(), WM_LBUTTONDOWN, wparam, lparam);
  return Default();
}

}  // namespace vostrel
