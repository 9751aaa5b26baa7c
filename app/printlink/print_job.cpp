/*
 * Runs one print job from an opened printer DC to its end. The constructor starts the busy
 * indicator, the job event and the progress dialog. Each sending method first asks GoOn, which
 * consults ContinueJob, and calls Fail on any refusal; after that, every later sending call
 * returns false at once. EndPassThrough, FinishDocument or the destructor then releases the DC,
 * dialog, event and indicator. Each of these is guarded by a null check or a flag, so nothing is
 * released twice.
 */
#include "app/printlink/print_job.h"

#include "app/printlink/print_entry_points.h"
#include "app/printlink/printer_session.h"

namespace vostrel {
namespace {

// A fixed record size of 20 bytes is given to the driver in place of sizeof(DOCINFOW).
constexpr int kHandheldDocInfoSize = 20;
constexpr COLORREF kNoTransparentColour = 0xFFFFFFFF;

}  // namespace

HDC OpenJobPrinter(HWND owner, HWND command_bar, BYTE* selection, BYTE* portrait, DWORD flags, RECT* margins) {
  BYTE cancelled = 0;
  HDC dc = OpenPrinterDC(owner, command_bar, &cancelled, selection, portrait, flags, margins);
  // A page setup the user cancelled shows no message; any other failure to get a DC does.
  if (!dc && !cancelled) ShowPrintMessage(owner, IDS_NO_PRINTER);
  return dc;
}

PrintJob::PrintJob(HWND owner, HWND command_bar, HDC dc, UINT first_busy_text) : owner_(owner), dc_(dc) {
  kit::BeginBusy(busy_, PrintTextsModule(), kit::GetMainWindow(), owner, first_busy_text, command_bar,
                 kit::InputPanelButton::Restore);
  // A manual-reset event that starts unset. If CreateEventW fails, the job still runs and
  // cancellation is kept only in the flag.
  BeginJobEvent(CreateEventW(nullptr, TRUE, FALSE, kJobEventName));
  event_open_ = true;
  progress_ = std::make_unique<PrintProgressDialog>(owner);
  // If the dialog cannot be created, the job runs without one: progress() yields null and the
  // progress texts then only pump messages.
  if (!progress_->Create()) progress_.reset();
  SetProgressText(StopButton::Keep, IDS_PREPARING);
}

PrintJob::~PrintJob() {
  // Only what the ending methods left open is released, because each of them nulls the DC and
  // clears its flags.
  if (dc_) DeleteTheDC();
  CloseProgressAndEvent();
  if (busy_open_) kit::EndBusy(busy_);
}

void PrintJob::Fail() {
  // After a cancel, the progress line keeps its text and only the busy text changes.
  if (!IsJobCancelled()) SetProgressText(StopButton::Disable, IDS_PRINT_ERROR);
  SetBusyText(IDS_CANCELING);
  CancelJob();
  failed_ = true;
}

bool PrintJob::GoOn() {
  // After a failure, ContinueJob is no longer consulted, so the job cannot resume.
  if (failed_) return false;
  if (ContinueJob(dc_, 0)) return true;
  Fail();
  return false;
}

bool PrintJob::SendPassThrough(std::span<const BYTE> bytes) {
  if (!GoOn()) return false;
  if (!pass_through_checked_) {
    // Escape 19 support is queried once per job; the flag skips the query for later chunks.
    int32_t asked = kEscapePassThrough;
    if (ExtEscape(dc_, kEscapeQuerySupport, sizeof asked, reinterpret_cast<LPCSTR>(&asked), 0, nullptr) <= 0) {
      Fail();
      return false;
    }
    pass_through_checked_ = true;
  }
  if (ExtEscape(dc_, kEscapePassThrough, static_cast<int>(bytes.size()), reinterpret_cast<LPCSTR>(bytes.data()), 0,
                nullptr) <= 0) {
    Fail();
    return false;
  }
  return true;
}

void PrintJob::ShowSendingDone(bool all_sent) {
  SetProgressText(StopButton::Disable, all_sent ? IDS_WAITING_END : IDS_CANCELING);
}

bool PrintJob::EndPassThrough(bool sent, UINT failure_message) {
  // Success requires that every chunk went and Fail never ran; a failed DeleteDC below can still
  // turn it false.
  bool success = sent && !failed_;
  SetBusyText(success ? IDS_DISCONNECTING : IDS_FLUSHING);
  kit::EndBusy(busy_);
  busy_open_ = false;
  if (!DeleteDC(dc_)) success = false;
  dc_ = nullptr;
  if (!success) ShowPrintMessage(owner_, failure_message);
  CloseProgressAndEvent();
  return success;
}

bool PrintJob::StartDocument(std::u16string_view name) {
  const PrintEntryPoints& calls = GetPrintEntryPoints();
  if (!GoOn()) return false;
  // The abort procedure is installed before StartDocW, so that the driver can poll ContinueJob
  // during the document.
  if (calls.SetAbortProc(dc_, ContinueJob) <= 0) {
    Fail();
    return false;
  }
  if (!GoOn()) return false;
  // Kept in a member so that the name pointer in the record stays valid during StartDocW.
  document_name_ = name;
  DOCINFOW info{};
  info.cbSize = kHandheldDocInfoSize;
  info.lpszDocName = document_name_.c_str();
  if (calls.StartDocW(dc_, &info) <= 0) {
    Fail();
    return false;
  }
  return true;
}

bool PrintJob::StartPage(int page, int count) {
  if (failed_) return false;
  // Example: page 2 of 5 shows "Printing page 2 from 5…", and the text appears even if the check
  // below stops the job.
  vostrel::SetProgressText(progress(), StopButton::Keep, IDS_PRINTING_PAGE, page, count);
  if (!GoOn()) return false;
  if (GetPrintEntryPoints().StartPage(dc_) <= 0) {
    Fail();
    return false;
  }
  return true;
}

bool PrintJob::SendBand(int x, int y, int width, int height, HBITMAP band) {
  if (!GoOn()) return false;
  // The source rectangle equals the destination, so the band is copied unscaled from its origin.
  if (!GetPrintEntryPoints().TransparentImage(dc_, x, y, width, height, band, 0, 0, width, height,
                                              kNoTransparentColour)) {
    Fail();
    return false;
  }
  return true;
}

bool PrintJob::EndPage() {
  if (!GoOn()) return false;
  if (GetPrintEntryPoints().EndPage(dc_) <= 0) {
    Fail();
    return false;
  }
  return true;
}

bool PrintJob::FinishDocument() {
  const PrintEntryPoints& calls = GetPrintEntryPoints();
  if (!failed_) SetProgressText(StopButton::Disable, IDS_WAITING_END);
  bool success = false;
  // EndDoc runs only when nothing failed and ContinueJob still allows the job; otherwise AbortDoc
  // runs.
  if (!failed_ && ContinueJob(dc_, 0)) {
    SetBusyText(IDS_FLUSHING);
    success = calls.EndDoc(dc_) > 0;
    if (!success) SetProgressText(StopButton::Disable, IDS_PRINT_ERROR);
  } else {
    SetBusyText(IDS_CANCELING);
    if (calls.AbortDoc(dc_) <= 0) SetProgressText(StopButton::Disable, IDS_PRINT_ERROR);
  }
  SetBusyText(IDS_DISCONNECTING);
  // Unlike in EndPassThrough, the result of DeleteDC does not count here.
  DeleteTheDC();
  CloseProgressAndEvent();
  if (!success) ShowPrintMessage(owner_, IDS_PRINT_ERROR);
  kit::EndBusy(busy_);
  // Cleared so that the destructor does not end the indicator a second time.
  busy_open_ = false;
  return success;
}

void PrintJob::ReleasePrinter() {
  if (dc_) DeleteTheDC();
  // busy_open_ stays true, so the destructor ends the indicator later.
  CloseProgressAndEvent();
}

void PrintJob::CloseProgressAndEvent() {
  if (progress_) {
    progress_->DestroyWindow();
    progress_.reset();
  }
  if (event_open_) {
    EndJobEvent();
    event_open_ = false;
  }
}

void PrintJob::DeleteTheDC() {
  DeleteDC(dc_);
  dc_ = nullptr;
}

}  // namespace vostrel
