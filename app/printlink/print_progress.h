// What every print job shares: the modeless progress dialog with its STOP button, the job's
// cancellation state with the named event "ORB-60 Printer" (any process that sets it cancels
// the running job), the check that decides at each step whether the job goes on (also the
// driver's abort procedure), and the progress lines. User-interface thread only; one job at
// a time.
#pragma once

#include <string>

#include "ce/gdi.h"
#include "ce/sync.h"
#include "ce/user.h"
#include "framework/dialog.h"

namespace vostrel {

// The name of the running job's event.
inline constexpr char16_t kJobEventName[] = u"ORB-60 Printer";

// Dialog template 134 "Printing…": the status line (1077), a hint, STOP (IDCANCEL) and an
// input-panel preference. STOP cancels the job and never closes the dialog: the job does.
class PrintProgressDialog : public ce::fw::Dialog {
 public:
  explicit PrintProgressDialog(HWND parent);

  // The status line, bound by the data exchange once the dialog exists.
  HWND status_text = nullptr;

  // What STOP does.
  void Stop() { OnCancel(); }

 protected:
  void DoDataExchange(ce::fw::DataExchange& exchange) override;
  void OnCancel() override;
};

enum class StopButton { Keep, Disable };

// Formats the string `text_id` with the printf arguments (%d for numbers) into the shared
// status buffer (256 characters) and shows it.
void SetProgressText(PrintProgressDialog* dialog, StopButton stop, UINT text_id, ...);
// Shows the text in the status line, disables STOP when asked, and lets one waiting message
// through; a quit message cancels the job.
void ShowProgress(PrintProgressDialog* dialog, StopButton stop, const WCHAR* text);

// Starts a job's cancellation state: not cancelled, with this event (reset) or none.
void BeginJobEvent(HANDLE event);
void CancelJob();
bool IsJobCancelled();
// Sets the event (so that nothing waits on it any longer), closes and forgets it.
void EndJobEvent();
// Whether the job goes on: false with a nonzero error, once the job is cancelled, or when the
// one waiting message it lets through is the quit message. The abort procedure of the
// document calls.
BOOL CALLBACK ContinueJob(HDC dc, int error);

// "" for 0; "<code>: <system text>"; "Undescriptioned error <code>." without system text.
std::u16string FormatErrorText(DWORD code);

}  // namespace vostrel
