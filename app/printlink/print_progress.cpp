/*
 * Keeps the cancellation state of the one running job in function-local statics: a cancelled flag
 * and a named event that other processes can set. ContinueJob, which is also the driver's abort
 * procedure, checks both and lets one waiting message through. ShowProgress writes the status line
 * and uses the same pump, so windows stay responsive while printing. STOP only calls CancelJob,
 * and the job's own checks then see the cancel.
 */
#include "app/printlink/print_progress.h"

#include <cstdarg>

#include "app/printlink/print_texts.h"
#include "ce/files.h"
#include "ce/system.h"
#include "ce/text.h"
#include "framework/message_pump.h"

namespace vostrel {
namespace {

constexpr size_t kStatusChars = 256;
constexpr DWORD kErrorTextChars = 1024;

struct JobState {
  BYTE cancelled = 0;
  HANDLE event = nullptr;
};

JobState& Job() {
  static JobState state;
  return state;
}

WCHAR* StatusBuffer() {
  static WCHAR buffer[kStatusChars];
  return buffer;
}

bool MessageWaiting() {
  MSG msg;
  // PM_NOREMOVE only looks at the queue; PumpMessage takes the message off later.
  return PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_NOYIELD) != FALSE;
}

}  // namespace

PrintProgressDialog::PrintProgressDialog(HWND parent) : ce::fw::Dialog(IDD_PRINT_PROGRESS, parent) {}

void PrintProgressDialog::DoDataExchange(ce::fw::DataExchange& exchange) {
  exchange.Control(IDC_PROGRESS_STATUS, status_text);
}

void PrintProgressDialog::OnCancel() { CancelJob(); }

void SetProgressText(PrintProgressDialog* dialog, StopButton stop, UINT text_id, ...) {
  std::u16string format = LoadPrintText(text_id);
  WCHAR* buffer = StatusBuffer();
  va_list arguments;
  va_start(arguments, text_id);
  // A cut output gets no terminator, so the last slot is zeroed below.
  int written = _vsnwprintf(buffer, kStatusChars - 1, format.c_str(), arguments);
  va_end(arguments);
  if (written < 0) written = 0;  // cut to the buffer, still shown
  buffer[kStatusChars - 1] = 0;
  ShowProgress(dialog, stop, buffer);
}

void ShowProgress(PrintProgressDialog* dialog, StopButton stop, const WCHAR* text) {
  HWND window = dialog ? dialog->Handle() : nullptr;
  if (window) {
    HWND status = dialog->status_text;
    if (status && IsWindow(status) && IsWindowVisible(status)) {
      SetWindowTextW(status, text);
      UpdateWindow(status);
    }
    HWND stop_button = GetDlgItem(window, IDCANCEL);
    if (stop == StopButton::Disable && stop_button && IsWindowVisible(stop_button)) EnableWindow(stop_button, FALSE);
  }
  // Only while the job may go on and a message waits: if pumping reports quit, STOP is pressed
  // through the dialog, or the job is cancelled directly when there is no dialog.
  if (ContinueJob(nullptr, 0) && MessageWaiting() && !ce::fw::PumpMessage()) {
    if (dialog) dialog->Stop();
    else CancelJob();
  }
}

void BeginJobEvent(HANDLE event) {
  JobState& job = Job();
  job.cancelled = 0;
  job.event = event;
  // Reset so that a set state left from an earlier job does not cancel the new one at once.
  if (event) EventModify(event, EVENT_RESET);
}

void CancelJob() {
  JobState& job = Job();
  if (job.event) EventModify(job.event, EVENT_SET);
  job.cancelled = 1;
}

bool IsJobCancelled() {
  JobState& job = Job();
  if (job.cancelled) return true;
  // The event catches a cancel set by another process; the flag covers this one.
  return job.event && WaitForSingleObject(job.event, 0) == WAIT_OBJECT_0;
}

void EndJobEvent() {
  JobState& job = Job();
  if (!job.event) return;
  EventModify(job.event, EVENT_SET);
  CloseHandle(job.event);
  job.event = nullptr;
}

BOOL CALLBACK ContinueJob(HDC dc, int error) {
  // A nonzero driver error cancels the job for good.
  if (error != 0) {
    CancelJob();
    return FALSE;
  }
  if (MessageWaiting()) {
    // A cancelled job does not pump, and a quit message also cancels.
    if (IsJobCancelled() || !ce::fw::PumpMessage()) {
      CancelJob();
      return FALSE;
    }
  }
  return IsJobCancelled() ? FALSE : TRUE;
}

std::u16string FormatErrorText(DWORD code) {
  if (code == 0) return {};
  WCHAR text[kErrorTextChars] = {};
  DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                                kErrorTextChars, nullptr);
  // Thirty-two extra characters leave room for the code prefix in front of the system text.
  WCHAR result[kErrorTextChars + 32] = {};
  if (length > 0) {
    text[kErrorTextChars - 1] = 0;
    swprintf(result, kErrorTextChars + 32, u"%d: %s", static_cast<int>(code), text);
  } else {
    swprintf(result, kErrorTextChars + 32, u"Undescriptioned error %d.", static_cast<int>(code));
  }
  return result;
}

}  // namespace vostrel
