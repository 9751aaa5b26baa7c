/*
 * Runs the card reader dialog, which asks the default printer's driver to read one magnetic card
 * and shows the result. The reader's capabilities live in one static record shared by every dialog
 * in the run. The constructor learns them from a cached information record when there is one, and
 * ReadFromPrinter learns them from the opened printer otherwise. OnReadCard checks the ticked
 * tracks before any printer is opened; ReadFromPrinter sends the read escape, and CardText turns
 * the written bytes into the box's text.
 */
#include "app/textmode/card_reader_dialog.h"

#include <algorithm>
#include <array>
#include <vector>

#include "app/printlink/dialog_menu_bar.h"
#include "app/printlink/help_topic.h"
#include "app/printlink/platform_type.h"
#include "app/printlink/print_texts.h"
#include "app/res/card_reader_ids.h"
#include "app/res/main_dialog_ids.h"
#include "ce/aygshell.h"
#include "ce/codepages.h"
#include "ce/commctrl.h"
#include "framework/application.h"
#include "framework/wait_cursor.h"
#include "kit/busy.h"

namespace vostrel {
namespace {

using ce::fw::CommandEntry;
using ce::fw::MessageEntry;

// Fewer bytes than this from the driver mean no card came.
constexpr uint32_t kMinCardBytes = 2;

}  // namespace

// As a function-local static, the record is learnt once and kept for the run, so later dialogs
// skip learning.
CardReaderCapabilities& ProgramCardReader() {
  static CardReaderCapabilities capabilities;
  return capabilities;
}

bool IsValidTrackRequest(uint32_t tracks, bool three_head) {
  // Bits other than the three track bits are dropped first. For example, 5 (tracks 1 and 3) is
  // valid only with three heads, 6 (tracks 2 and 3) is always valid and 0 never is.
  tracks &= kReadTrack1 | kReadTrack2 | kReadTrack3;
  if (tracks == 0) return false;
  const bool outer_pair = (tracks & kReadTrack1) && (tracks & kReadTrack3);
  return three_head || !outer_pair;
}

std::u16string CardText(std::span<const BYTE> written, bool separate) {
  // Takes at most kCardBufferBytes bytes, even from a longer span.
  std::vector<BYTE> bytes(written.begin(), written.begin() + std::min(written.size(), kCardBufferBytes));
  if (separate) {
    // Only the first occurrence of each marker becomes a blank, so later bytes that equal a marker
    // stay. For example, F1 'a' F2 'b' becomes " a b".
    for (BYTE marker : kTrackMarkers) {
      auto at = std::find(bytes.begin(), bytes.end(), marker);
      if (at != bytes.end()) *at = ' ';
    }
  }
  // The cut at the first zero comes after the replacement, so a zero after a marker still ends the
  // text.
  bytes.erase(std::find(bytes.begin(), bytes.end(), BYTE{0}), bytes.end());
  if (bytes.empty()) return {};
  std::u16string text(bytes.size(), u'\0');
  // The ANSI code page gives at most one UTF-16 unit per byte, so the text is long enough. A
  // failed conversion returns 0 and leaves the text empty.
  int converted = MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const char*>(bytes.data()),
                                      static_cast<int>(bytes.size()), text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<size_t>(std::max(converted, 0)));
  return text;
}

CardReaderDialog::CardReaderDialog(HWND parent) : Dialog(res::kCardReaderDialogTemplate, parent) {
  const ce::fw::Profile& profile = ce::fw::ProgramProfile();
  // With no stored entry, all three tracks start unticked.
  const UINT command = profile.GetInt(kReadCardSection, kReadCardCommandKey, 0);
  track1_ = (command & kReadTrack1) ? BST_CHECKED : BST_UNCHECKED;
  track2_ = (command & kReadTrack2) ? BST_CHECKED : BST_UNCHECKED;
  track3_ = (command & kReadTrack3) ? BST_CHECKED : BST_UNCHECKED;
  // The delay is capped at 500 seconds. Read as UINT, a negative stored value becomes large and is
  // capped to 500 as well.
  delay_ = static_cast<int>(std::min<UINT>(profile.GetInt(kReadCardSection, kReadCardDelayKey, 0), kMaxCardDelay));
  CardReaderCapabilities& reader = ProgramCardReader();
  // Only the cached record is used here; without one, the first read learns the reader from the
  // opened printer.
  if (!reader.learnt) {
    if (const PrinterInfo* info = GetPrinterInfo(nullptr)) reader.Learn(*info);
  }
}

const ce::fw::MessageMap& CardReaderDialog::GetMessageMap() const {
  static constexpr ce::fw::MessageMapEntry kEntries[] = {
      CommandEntry<&CardReaderDialog::OnReadCard>(res::kReadCardButton),
      CommandEntry<&CardReaderDialog::OnHelpCommand>(res::kHelpCommand),
      MessageEntry<&CardReaderDialog::OnHelp>(WM_HELP),
      MessageEntry<&CardReaderDialog::OnStylusDown>(WM_LBUTTONDOWN),
  };
  static const ce::fw::MessageMap kMap{kEntries, &Dialog::GetMessageMap()};
  return kMap;
}

void CardReaderDialog::DoDataExchange(ce::fw::DataExchange& exchange) {
  Dialog::DoDataExchange(exchange);
  exchange.Check(res::kTrack1Check, track1_);
  exchange.Check(res::kTrack2Check, track2_);
  exchange.Check(res::kTrack3Check, track3_);
  exchange.Check(res::kSeparateReadInfoCheck, separate_);
  exchange.Check(res::kLongDelayCheck, long_delay_);
  exchange.Integer(res::kCardDelayEdit, delay_, 0, kMaxCardDelay);
}

BOOL CardReaderDialog::OnInitDialog() {
  const BOOL focus_first = Dialog::OnInitDialog();
  SHINITDLGINFO full_screen{SHIDIM_FLAGS, Handle(), SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN};
  SHInitDialog(&full_screen);
  menu_bar_ = MakeDialogMenuBar(Handle(), CancelButton::kWith);
  // These two boxes are disabled but still exchanged, so their fixed initial values are the ones
  // that apply.
  EnableWindow(GetDlgItem(res::kSeparateReadInfoCheck), FALSE);
  EnableWindow(GetDlgItem(res::kLongDelayCheck), FALSE);
  const CardReaderCapabilities& reader = ProgramCardReader();
  // Only a reader known to be missing disables the button. A reader not yet learnt leaves it
  // enabled, so the first read can learn it.
  if (reader.learnt && !reader.reader) {
    EnableWindow(GetDlgItem(res::kReadCardButton), FALSE);
    ShowCardText(res::kNoCardReaderString);
  }
  HWND updown = GetDlgItem(res::kCardDelayUpDown);
  SendMessageW(updown, UDM_SETRANGE32, 0, kMaxCardDelay);
  SendMessageW(updown, UDM_SETPOS32, 0, delay_);
  return focus_first;
}

// Uses the same bit layout that is stored under "Command"; for example, tracks 1 and 3 ticked give
// 5.
uint32_t CardReaderDialog::Tracks() const {
  return (track1_ == BST_CHECKED ? kReadTrack1 : 0) | (track2_ == BST_CHECKED ? kReadTrack2 : 0) |
         (track3_ == BST_CHECKED ? kReadTrack3 : 0);
}

void CardReaderDialog::ShowCardText(UINT string_id) {
  SetDlgItemTextW(Handle(), res::kCardDataEdit, LoadPrintText(string_id).c_str());
}

void CardReaderDialog::OnReadCard() {
  if (!UpdateData(ce::fw::ExchangeDirection::FromControls)) return;
  // The box is cleared before validation, so an earlier card's text never stands beside a new
  // error.
  SetDlgItemTextW(Handle(), res::kCardDataEdit, u"");
  const uint32_t tracks = Tracks();
  const CardReaderCapabilities& reader = ProgramCardReader();
  // While nothing is learnt, three_head counts as false, so tracks 1 and 3 together are refused
  // until a read has learnt a three-head reader.
  if (!IsValidTrackRequest(tracks, reader.learnt && reader.three_head)) {
    MessageBeep(MB_ICONEXCLAMATION);
    ShowCardText(res::kBadCardCommandString);
    return;
  }
  ce::fw::WaitCursor wait;
  ReadFromPrinter(tracks);
}

void CardReaderDialog::ReadFromPrinter(uint32_t tracks) {
  HDC dc = OpenPrinterDC(Handle(), menu_bar_, nullptr, nullptr, nullptr, kPageSetupReturnDefault, nullptr);
  if (!dc) {
    ShowPrintMessage(Handle(), IDS_NO_PRINTER);
    return;
  }
  kit::BusyIndicator busy;
  kit::BeginBusy(busy, PrintTextsModule(), kit::GetMainWindow(), Handle(), IDS_SENDING, menu_bar_,
                 kit::InputPanelButton::Restore);
  CardReaderCapabilities& reader = ProgramCardReader();
  if (!reader.learnt) {
    if (const PrinterInfo* info = GetPrinterInfo(dc)) reader.Learn(*info);
  }
  // If the reader is still not learnt or has no card reader, the DC is deleted without reading.
  if (!reader.learnt || !reader.reader) {
    ShowCardText(res::kNoCardReaderString);
    DeleteDC(dc);
  } else {
    kit::SetBusyText(busy, IDS_READING);
    std::array<BYTE, kCardBufferBytes> buffer{};
    // The driver overwrites size with the bytes it wrote. The delay goes in the output-size
    // argument of the escape below.
    CardRequest request{buffer.data(), static_cast<uint32_t>(buffer.size()), tracks};
    const bool read = EscapeSupported(dc, kEscapeReadCard) &&
                      ExtEscape(dc, kEscapeReadCard, kCardRequestSize, reinterpret_cast<LPCSTR>(&request), delay_,
                                nullptr) > 0;
    kit::SetBusyText(busy, read ? IDS_DISCONNECTING : IDS_FLUSHING);
    const bool deleted = DeleteDC(dc) != FALSE;
    // A failed read, a failed delete or fewer than 2 bytes all show the timeout message; a driver
    // that wrote 1 byte counts as no card.
    if (!read || !deleted || request.size < kMinCardBytes) {
      ShowPrintMessage(Handle(), res::kCardTimeoutString);
    } else {
      // The count is clamped to the buffer in case the driver reports more than it had room for.
      const size_t written = std::min<size_t>(request.size, buffer.size());
      const std::u16string text = CardText({buffer.data(), written}, separate_ == BST_CHECKED);
      SetDlgItemTextW(Handle(), res::kCardDataEdit, text.c_str());
    }
  }
  // Runs on both branches once the printer is open, before the busy indicator ends.
  ShowWindow(GetDlgItem(res::kCardDataEdit), SW_SHOW);
  kit::EndBusy(busy);
}

void CardReaderDialog::OnOK() {
  if (!UpdateData(ce::fw::ExchangeDirection::FromControls)) return;
  const ce::fw::Profile& profile = ce::fw::ProgramProfile();
  // Stored in the same bit layout that the constructor reads back.
  profile.WriteInt(kReadCardSection, kReadCardCommandKey, static_cast<int>(Tracks()));
  profile.WriteInt(kReadCardSection, kReadCardDelayKey, delay_);
  EndDialog(IDOK);
}

void CardReaderDialog::OnHelpCommand() { ShowHelpTopic(kCardReaderHelpTopic); }

LRESULT CardReaderDialog::OnHelp(WPARAM, LPARAM) {
  ShowHelpTopic(kCardReaderHelpTopic);
  return Default();
}

// On Pocket PC platforms the tap goes straight to DefWindowProcW; on other platforms Default()
// handles it.
LRESULT CardReaderDialog::OnStylusDown(WPARAM wparam, LPARAM lparam) {
  if (IsPocketPcPlatform()) return DefWindowProcW(Handle(), WM_LBUTTONDOWN, wparam, lparam);
  return Default();
}

}  // namespace vostrel
