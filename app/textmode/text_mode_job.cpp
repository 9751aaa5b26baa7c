/*
 * Runs a text-mode print job on a printer opened through the page-setup dialog. RunTextModeJob
 * turns the stored left position and width into margins, opens the printer, then rereads the
 * selection and hands the chosen range to PrintTextRange. PrintTextRange wraps the DC in a
 * PrintJob and sends the setup block. It then converts the range with the global translation code
 * page, sends it through SendTextBytes and sends a paper feed. Each step runs only if the steps
 * before it succeeded, and EndPassThrough receives the final outcome.
 */
#include "app/textmode/text_mode_job.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "app/printlink/print_job.h"
#include "app/printlink/printer_session.h"
#include "app/textmode/kanji_flag.h"
#include "app/textmode/printer_text_conversion.h"
#include "app/textmode/text_setup.h"
#include "app/textmode/translation_code_page.h"
#include "framework/application.h"

namespace vostrel {
namespace {

constexpr DWORD kTextPageSetupFlags = kPageSetupNoMargins | kPageSetupNoPaperOrientation;  // 0x310
constexpr int64_t kPrintWidthDots = 384;
constexpr int64_t kHundredthsMmPerInch = 2540;
constexpr int64_t kPrinterDotsPerInch = 203;
constexpr BYTE kEsc = 0x1B;
constexpr BYTE kFeedDots = 0x4A;  // ESC J n: feed the paper by n dots

// Dots to hundredths of a millimetre, rounded as the page setup expects them.
LONG DotsToHundredthsMm(int64_t dots) {
  // Adding 101 (about half of 203) rounds to the nearest unit. For example, 10 dots give (25400 +
  // 101) / 203 = 125. The 64-bit product cannot overflow for any DWORD input, and the clamp keeps
  // the result inside LONG.
  int64_t value = (dots * kHundredthsMmPerInch + 101) / kPrinterDotsPerInch;
  return static_cast<LONG>(std::clamp<int64_t>(value, std::numeric_limits<LONG>::min(),
                                               std::numeric_limits<LONG>::max()));
}

// Copies the record out, so the callback returns a value and not a pointer into the printer link;
// a null record gives none.
std::optional<PrinterInfo> PrinterRecordOf(HDC dc) {
  const PrinterInfo* info = GetPrinterInfo(dc);
  if (!info) return std::nullopt;
  return *info;
}

// The text's bytes in pieces of 64, each announced by its progress line, then the remainder.
// False as soon as one did not go.
bool SendTextBytes(PrintJob& job, const std::vector<BYTE>& bytes) {
  const int total = static_cast<int>(bytes.size());
  // Example: 150 bytes give whole = 128, so two pieces go with progress 64/150 and 128/150, then
  // the line reads 150/150 and the last 22 bytes follow without their own line.
  const size_t whole = bytes.size() - bytes.size() % kTextPieceBytes;
  for (size_t at = 0; at < whole; at += kTextPieceBytes) {
    SetProgressText(job.progress(), StopButton::Keep, IDS_SENDING_BYTES, static_cast<int>(at + kTextPieceBytes), total);
    if (!job.SendPassThrough({bytes.data() + at, kTextPieceBytes})) return false;
  }
  // This check runs once, after all full pieces and before the remainder; when it fails, the job
  // is marked failed and the remainder is not sent. An empty text skips the loop, still makes this
  // check and then reports 0 of 0.
  if (!ContinueJob(job.dc(), 0)) {
    job.Fail();
    return false;
  }
  SetProgressText(job.progress(), StopButton::Keep, IDS_SENDING_BYTES, total, total);
  if (whole == bytes.size()) return true;
  return job.SendPassThrough({bytes.data() + whole, bytes.size() - whole});
}

}  // namespace

RECT TextModeMargins(const TextFormatSettings& settings) {
  RECT margins{};
  margins.left = DotsToHundredthsMm(int64_t{settings.left_position});
  // With the default width of 384 the right margin is 0. A width above 384 gives a negative dot
  // count.
  margins.right = DotsToHundredthsMm(kPrintWidthDots - int64_t{settings.width});
  return margins;
}

std::u16string_view SelectedRange(HWND edit, std::u16string_view text) {
  DWORD start = 0, end = 0;
  // EM_GETSEL writes the two ends through the pointers. Both ends are cut to the text length
  // before substr, so a stale selection past the end of the text cannot throw.
  if (!edit) return {};
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  size_t first = std::min<size_t>(std::min(start, end), text.size());
  size_t last = std::min<size_t>(std::max(start, end), text.size());
  return text.substr(first, last - first);
}

bool RunTextModeJob(HWND owner, HWND command_bar, HWND edit, std::u16string_view text) {
  RECT margins = TextModeMargins(ReadTextFormatSettings(ce::fw::ProgramProfile()));
  // A non-empty selection sets the flag to 1, which offers the selection choice. The page setup
  // can change the flag through the pointer, and its final value picks the range below.
  BYTE selection = SelectedRange(edit, text).empty() ? 0 : 1;
  HDC dc = OpenJobPrinter(owner, command_bar, &selection, nullptr, kTextPageSetupFlags, &margins);
  // No DC means the page setup did not open a printer; nothing is printed.
  if (!dc) return false;
  // The selection is read again: the page setup ran loops in which it may have changed.
  return PrintTextRange(owner, command_bar, dc, selection ? SelectedRange(edit, text) : text);
}

bool PrintTextRange(HWND owner, HWND command_bar, HDC dc, std::u16string_view range) {
  // No PrintJob owns the DC on this path, so it is deleted here before the message is shown.
  if (range.empty()) {
    DeleteDC(dc);
    ShowPrintMessage(owner, IDS_NOTHING_TO_PRINT);
    return false;
  }

  PrintJob job(owner, command_bar, dc);  // "Sending…", the job's event, the progress dialog
  // The printer record is requested only through the callback, and EncodeTextSetup calls it only
  // while the program's Kanji flag is still unknown.
  std::vector<BYTE> setup =
      EncodeTextSetup(ce::fw::ProgramProfile(), ProgramKanjiFlag(), TextSetupPrinter{[dc] { return PrinterRecordOf(dc); }});
  bool sent = job.SendPassThrough(setup);
  if (sent) {
    // The text is converted only after the setup block has gone, so a failed setup costs no
    // conversion.
    std::vector<BYTE> bytes = ConvertForPrinter(range, g_translation_code_page);
    job.SetProgressText(StopButton::Keep, IDS_SENDING);
    sent = SendTextBytes(job, bytes);
  }
  // The outcome of sending the text is shown before the feed is attempted.
  job.ShowSendingDone(sent);
  if (sent && ContinueJob(job.dc(), 0)) {
    // ESC J takes one byte, so only the low 8 bits of the stored Auto Feed setting are used.
    const BYTE feed[] = {kEsc, kFeedDots, static_cast<BYTE>(ReadPrinterSetting(kSettingAutoFeed) & 0xFF)};
    sent = job.SendPassThrough(feed);
  }
  return job.EndPassThrough(sent, IDS_PRINT_ERROR);
}

}  // namespace vostrel
