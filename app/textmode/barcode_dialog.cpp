/*
 * Runs the barcode dialog and sends its command to the printer. The constructor reads the settings
 * from the profile, and DoDataExchange moves them to and from the controls. OnPrintIt prints them
 * through PrintBarcode and leaves the dialog open; OnOK stores them and closes it. PrintBarcode
 * builds the command before it opens the default printer, then sends it as one pass-through escape
 * while a busy indicator is shown.
 */
#include "app/textmode/barcode_dialog.h"

#include <optional>
#include <vector>

#include "app/printlink/dialog_menu_bar.h"
#include "app/printlink/help_topic.h"
#include "app/printlink/platform_type.h"
#include "app/printlink/print_texts.h"
#include "app/printlink/printer_session.h"
#include "app/res/barcode_ids.h"
#include "app/res/main_dialog_ids.h"
#include "app/textmode/dropped_width.h"
#include "ce/aygshell.h"
#include "ce/commctrl.h"
#include "framework/application.h"
#include "framework/wait_cursor.h"
#include "kit/busy.h"

namespace vostrel {
namespace {

using ce::fw::CommandEntry;
using ce::fw::MessageEntry;

// The driver must support pass-through. The whole command goes in one ExtEscape with no output
// buffer, and only a positive result counts as sent.
bool SendCommand(HDC dc, const std::vector<BYTE>& command) {
  if (!EscapeSupported(dc, kEscapePassThrough)) return false;
  return ExtEscape(dc, kEscapePassThrough, static_cast<int>(command.size()), reinterpret_cast<LPCSTR>(command.data()),
                   0, nullptr) > 0;
}

}  // namespace

BarcodeDialog::BarcodeDialog(HWND parent)
    : Dialog(res::kBarcodeDialogTemplate, parent), settings_(ReadBarcodeSettings(ce::fw::ProgramProfile())) {}

const ce::fw::MessageMap& BarcodeDialog::GetMessageMap() const {
  // Handles the print button, the Help command, WM_HELP and stylus taps; Dialog's map is given as
  // the base for other messages.
  static constexpr ce::fw::MessageMapEntry kEntries[] = {
      CommandEntry<&BarcodeDialog::OnPrintIt>(res::kPrintBarcodeButton),
      CommandEntry<&BarcodeDialog::OnHelpCommand>(res::kHelpCommand),
      MessageEntry<&BarcodeDialog::OnHelp>(WM_HELP),
      MessageEntry<&BarcodeDialog::OnStylusDown>(WM_LBUTTONDOWN),
  };
  static const ce::fw::MessageMap kMap{kEntries, &Dialog::GetMessageMap()};
  return kMap;
}

void BarcodeDialog::DoDataExchange(ce::fw::DataExchange& exchange) {
  Dialog::DoDataExchange(exchange);
  exchange.ComboIndex(res::kBarcodeFontList, settings_.font);
  exchange.Integer(res::kBarcodeHeightEdit, settings_.height, kMinBarcodeHeight, kMaxBarcodeHeight);
  exchange.Integer(res::kBarcodeWidthEdit, settings_.width, kMinBarcodeWidth, kMaxBarcodeWidth);
  exchange.ComboIndex(res::kBarcodeTextsList, settings_.texts);
  exchange.ComboIndex(res::kBarcodeTypeList, settings_.type);
  exchange.Text(res::kBarcodeDataEdit, settings_.data, kMaxBarcodeChars);
}

BOOL BarcodeDialog::OnInitDialog() {
  const BOOL focus_first = Dialog::OnInitDialog();
  SHINITDLGINFO full_screen{SHIDIM_FLAGS, Handle(), SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN};
  SHInitDialog(&full_screen);
  menu_bar_ = MakeDialogMenuBar(Handle(), CancelButton::kWith);
  const struct {
    int updown, minimum, maximum, value;
  } numbers[] = {{res::kBarcodeWidthUpDown, kMinBarcodeWidth, kMaxBarcodeWidth, settings_.width},
                 {res::kBarcodeHeightUpDown, kMinBarcodeHeight, kMaxBarcodeHeight, settings_.height}};
  // The up-down ranges match the limits that DoDataExchange checks (width 2 to 4, height 1 to
  // 255), so the arrows stay inside what the exchange accepts.
  for (const auto& number : numbers) {
    HWND updown = GetDlgItem(number.updown);
    SendMessageW(updown, UDM_SETRANGE32, static_cast<WPARAM>(number.minimum), number.maximum);
    SendMessageW(updown, UDM_SETPOS32, 0, number.value);
  }
  // Limits typing to the same 128 characters that the exchange and ReadBarcodeSettings allow.
  SendMessageW(GetDlgItem(res::kBarcodeDataEdit), EM_LIMITTEXT, kMaxBarcodeChars, 0);
  FitDroppedWidth(GetDlgItem(res::kBarcodeTextsList));
  return focus_first;
}

void BarcodeDialog::OnPrintIt() {
  // Reads the controls into settings_ first. A number out of range or empty data shows the
  // bad-data message instead of printing.
  if (!UpdateData(ce::fw::ExchangeDirection::FromControls) || settings_.data.empty()) {
    ShowPrintMessage(Handle(), res::kBadBarcodeDataString);
    return;
  }
  // Prints with settings that are not yet saved; they reach the profile only through OnOK.
  PrintBarcode(Handle(), menu_bar_, settings_);
}

bool PrintBarcode(HWND owner, HWND command_bar, const BarcodeSettings& settings) {
  std::optional<std::vector<BYTE>> data = BarcodeDataBytes(settings.data);
  // Only the low byte of the auto-feed setting fits the feed byte of ESC J.
  const BYTE feed = static_cast<BYTE>(ReadPrinterSetting(kSettingAutoFeed) & 0xFF);
  std::optional<std::vector<BYTE>> command = data ? BuildBarcodeCommand(settings, *data, feed) : std::nullopt;
  // A failed conversion, an oversize payload or empty bytes all show one bad-data message before
  // any printer is opened. Empty bytes come, for example, from text whose first converted byte is
  // a zero.
  if (!command || data->empty()) {
    ShowPrintMessage(owner, res::kBadBarcodeDataString);
    return false;
  }

  ce::fw::WaitCursor wait;
  // Opens the default printer without showing a dialog.
  HDC dc = OpenPrinterDC(owner, command_bar, nullptr, nullptr, nullptr, kPageSetupReturnDefault, nullptr);
  if (!dc) {
    ShowPrintMessage(owner, IDS_NO_PRINTER);
    return false;
  }
  kit::BusyIndicator busy;
  kit::BeginBusy(busy, PrintTextsModule(), kit::GetMainWindow(), owner, IDS_SENDING, command_bar,
                 kit::InputPanelButton::Restore);
  // The busy text shows the result of the send. The DC is deleted either way, and a failed delete
  // turns a successful send into an error.
  bool sent = SendCommand(dc, *command);
  kit::SetBusyText(busy, sent ? IDS_DISCONNECTING : IDS_FLUSHING);
  if (!DeleteDC(dc)) sent = false;
  if (!sent) ShowPrintMessage(owner, IDS_SEND_ERROR);
  // The busy indicator ends only after any error message has been shown.
  kit::EndBusy(busy);
  return sent;
}

void BarcodeDialog::OnOK() {
  if (!UpdateData(ce::fw::ExchangeDirection::FromControls)) return;
  StoreBarcodeSettings(ce::fw::ProgramProfile(), settings_);
  EndDialog(IDOK);
}

void BarcodeDialog::OnHelpCommand() { ShowHelpTopic(kBarcodeHelpTopic); }

LRESULT BarcodeDialog::OnHelp(WPARAM, LPARAM) {
  ShowHelpTopic(kBarcodeHelpTopic);
  return Default();
}

LRESULT BarcodeDialog::OnStylusDown(WPARAM wparam, LPARAM lparam) {
  // On Pocket PC platforms the tap goes straight to DefWindowProcW; on other platforms Default()
  // handles it.
  if (IsPocketPcPlatform()) return DefWindowProcW(Handle(), WM_LBUTTONDOWN, wparam, lparam);
  return Default();
}

}  // namespace vostrel
