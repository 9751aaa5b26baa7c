// The frame every print job follows once it has its DC from OpenPrinterDC: the busy indicator
// on the calling dialog, the job's named event, the progress dialog, the content sent either
// as pass-through command bytes or as document calls (a page at a time, each page one or more
// raster bands), and an ending that on every path deletes the DC, destroys the progress
// dialog, closes the event and ends the busy indicator, with one message box on failure.
//
//   vostrel::PrintJob job(dialog, command_bar, dc);          // takes the DC over
//   bool sent = job.StartDocument(u"Picture");
//   for (int page = 1; sent && page <= pages; ++page)
//     sent = job.StartPage(page, pages) && job.SendBand(0, 0, 384, height, band) && job.EndPage();
//   bool printed = job.FinishDocument();
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "app/printlink/print_progress.h"
#include "app/printlink/print_texts.h"
#include "kit/busy.h"

namespace vostrel {

// The job's printer: OpenPrinterDC, and "Can not connect to a valid printer!" when no DC was
// made unless the user cancelled the page setup. Null: the job stops.
HDC OpenJobPrinter(HWND owner, HWND command_bar, BYTE* selection, BYTE* portrait, DWORD flags, RECT* margins);

class PrintJob {
 public:
  // Starts the busy indicator on `owner` with `first_busy_text` (114 "Sending…", 117
  // "Preparing…" for window captures), makes the event "ORB-60 Printer" and the progress
  // dialog, which shows "Preparing…". Takes the DC over.
  PrintJob(HWND owner, HWND command_bar, HDC dc, UINT first_busy_text = IDS_SENDING);
  // Ends what is still open, silently: no path leaves the DC, dialog, event or indicator.
  ~PrintJob();
  PrintJob(const PrintJob&) = delete;
  PrintJob& operator=(const PrintJob&) = delete;

  HDC dc() const { return dc_; }
  PrintProgressDialog* progress() { return progress_ && progress_->Handle() ? progress_.get() : nullptr; }
  void SetBusyText(UINT text_id) { kit::SetBusyText(busy_, text_id); }
  void SetProgressText(StopButton stop, UINT text_id) { vostrel::SetProgressText(progress(), stop, text_id); }

  // The job did not go through: "Error while printing!" unless the job was cancelled, then
  // "Canceling…" in the title and the job cancelled. Sending stops; the ending still runs.
  void Fail();
  bool Failed() const { return failed_; }

  // Pass-through: the bytes in one escape 19 call, once ContinueJob allows it (escape 8 is
  // asked for 19 before the first). False, after Fail, when anything refused.
  bool SendPassThrough(std::span<const BYTE> bytes);
  // After the data: "Waiting end of print…" with STOP disabled, or "Canceling…" when the
  // data did not all go.
  void ShowSendingDone(bool all_sent);
  // The ending of a pass-through job, after the path's closing bytes: "Disconnecting…" (or
  // "Flushing print…" after a failure), the busy indicator ended, the DC deleted (a failed
  // deletion is a failure), the message box `failure_message` unless it all succeeded, the
  // dialog destroyed and the event closed. Returns whether the job succeeded.
  bool EndPassThrough(bool sent, UINT failure_message = IDS_PRINT_ERROR);

  // Document calls through the entry-point table; each false, after Fail, when refused.
  bool StartDocument(std::u16string_view name);
  // "Printing page <page> from <count>…", then StartPage.
  bool StartPage(int page, int count);
  // One raster band: TransparentImage of the whole bitmap at (x, y), width x height.
  bool SendBand(int x, int y, int width, int height, HBITMAP band);
  bool EndPage();
  // "Waiting end of print…" when all went, then EndDoc (or AbortDoc after a cancel or
  // failure), the DC deleted, the dialog destroyed, the event closed, "Error while
  // printing!" unless EndDoc succeeded, and the busy indicator ended. Returns that success.
  bool FinishDocument();

  // For a path that stops before any document call and shows its own message: deletes the
  // DC, destroys the dialog and closes the event now, and leaves the busy indicator to the
  // end of the job, so that the message comes while the window is still busy.
  void ReleasePrinter();

 private:
  bool GoOn();
  void CloseProgressAndEvent();
  void DeleteTheDC();

  HWND owner_;
  HDC dc_;
  kit::BusyIndicator busy_;
  bool busy_open_ = true;
  std::unique_ptr<PrintProgressDialog> progress_;
  bool event_open_ = false;
  bool pass_through_checked_ = false;
  bool failed_ = false;
  std::u16string document_name_;
};

}  // namespace vostrel
