/*
 * Prints a view by photographing it. Run opens the printer DC through page setup. Prepare grows
 * the view to whole pages and arms the job event and the abort procedure. Capture scrolls to the
 * top and copies each page's bands into bitmaps, and Send draws those bitmaps onto printer pages.
 * The bands_ list is shared, and both loops walk it in the same page-then-grid order. Each stage
 * returns the Unwind level at which it failed, Fail tears down from that level onward, and every
 * exit after the DC opens restores the thread priority.
 */
#include "app/raster/window_capture.h"

#include <climits>
#include <memory>
#include <optional>

#include "app/printlink/print_entry_points.h"
#include "app/printlink/print_progress.h"
#include "app/printlink/print_texts.h"
#include "app/printlink/printer_session.h"
#include "app/raster/capture_grid.h"
#include "ce/aygshell.h"
#include "ce/process.h"
#include "kit/busy.h"
#include "kit/raster.h"

namespace vostrel {
namespace {

constexpr DWORD kCapturePageSetupFlags = 0x10000010;
constexpr UINT kResizeOnly = SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;  // 0x216
constexpr int kHandheldDocInfoSize = 20;
constexpr COLORREF kNoTransparentColour = 0xFFFFFFFF;

// How far back a failure unwinds; each stage also runs the ones after it.
enum class Unwind {
  Document,  // the document was started or about to be: AbortDoc, the progress dialog goes
  Bands,     // the bands go
  Event,     // the job event goes
  Printer,   // the printer's DC goes
};

// The input panel would cover the dialog on the screen, and so on the paper.
void SwitchInputPanelOff() {
  // If the panel's state cannot be read, nothing is changed.
  SIPINFO sip{};
  sip.cbSize = SIPINFO_HANDHELD_SIZE;
  if (SHSipInfo(SPI_GETSIPINFO, 0, &sip, 0)) {
    sip.fdwFlags = 0;
    SHSipInfo(SPI_SETSIPINFO, 0, &sip, 0);
  }
}

bool ReadVerticalScroll(HWND view, SCROLLINFO& info) {
  info = SCROLLINFO{};
  info.cbSize = sizeof info;
  info.fMask = SIF_ALL;
  return GetScrollInfo(view, SB_VERT, &info) != FALSE;
}

bool ResizeView(HWND view, int width, int height) {
  if (!SetWindowPos(view, nullptr, 0, 0, width, height, kResizeOnly)) return false;
  UpdateWindow(view);
  return true;
}

// Widens the view to the page and lengthens it a page at a time until the control no longer
// scrolls. The grown height, or none when the view cannot be resized or read.
std::optional<int> GrowViewForPages(HWND view, int page_width, int page_height) {
  if (!ResizeView(view, page_width, page_height)) return std::nullopt;
  SCROLLINFO scroll;
  if (!ReadVerticalScroll(view, scroll)) return std::nullopt;
  // nPage is a UINT, so nMax is cast to UINT for the comparison.
  const UINT range_max = static_cast<UINT>(scroll.nMax);
  int height = page_height;
  while (scroll.nPage < range_max && (GetWindowLongW(view, GWL_STYLE) & WS_VSCROLL)) {
    if (height > INT_MAX - page_height) return std::nullopt;
    height += page_height;
    const UINT page_before = scroll.nPage;
    if (!ResizeView(view, page_width, height)) return std::nullopt;
    if (!ReadVerticalScroll(view, scroll)) return std::nullopt;
    // A control that does not lay out by its height would be grown for ever.
    if (scroll.nPage <= page_before) break;
  }
  return height;
}

class WindowCaptureJob {
 public:
  // document_name_ is a reference, so the caller's string must outlive Run.
  WindowCaptureJob(HWND owner, HWND view, HWND dialog, HWND command_bar, const std::u16string& document_name)
      : owner_(owner), view_(view), dialog_(dialog), command_bar_(command_bar), document_name_(document_name) {}

  bool Run();

 private:
  std::optional<Unwind> Prepare();
  std::optional<Unwind> Capture();
  std::optional<Unwind> Send();
  bool Fail(Unwind from);
  void DeleteBands();

  HWND owner_, view_, dialog_, command_bar_;
  const std::u16string& document_name_;
  // GetCurrentThread returns a pseudo-handle for the calling thread, so the job must run on the
  // thread that constructs it, and the handle is never closed.
  HANDLE thread_ = GetCurrentThread();
  int saved_priority_ = THREAD_PRIORITY_NORMAL;
  int band_width_ = 0, band_height_ = 0;
  int page_width_ = 0, page_height_ = 0;
  int grown_height_ = 0;
  HDC dc_ = nullptr;
  kit::BusyIndicator busy_;
  kit::BandList bands_;
  std::unique_ptr<PrintProgressDialog> progress_;
  bool told_ = false;  // a failure already showed its own message
};

bool WindowCaptureJob::Run() {
  UpdateWindow(dialog_);
  UpdateWindow(owner_);
  // The band size is the view's size before Prepare grows it, so each band is one screenful of the
  // view.
  RECT view_rect{};
  GetWindowRect(view_, &view_rect);
  band_width_ = view_rect.right - view_rect.left;
  band_height_ = view_rect.bottom - view_rect.top;
  saved_priority_ = GetThreadPriority(thread_);

  BYTE cancelled = 0, portrait = 0;
  dc_ = OpenPrinterDC(dialog_, command_bar_, &cancelled, nullptr, &portrait, kCapturePageSetupFlags, nullptr);
  // The busy indicator starts even when no DC was obtained, which is why that path also ends it. A
  // cancelled page setup shows no message.
  kit::BeginBusy(busy_, PrintTextsModule(), kit::GetMainWindow(), owner_, IDS_PREPARING, command_bar_,
                 kit::InputPanelButton::Restore);
  if (!dc_) {
    if (!cancelled) ShowPrintMessage(dialog_, IDS_NO_PRINTER);
    SetThreadPriority(thread_, saved_priority_);
    kit::EndBusy(busy_);
    return false;
  }
  if (auto failed = Prepare()) return Fail(*failed);
  if (auto failed = Capture()) return Fail(*failed);
  if (auto failed = Send()) return Fail(*failed);

  DeleteBands();
  kit::SetBusyText(busy_, IDS_DISCONNECTING);
  DeleteDC(dc_);
  progress_->DestroyWindow();
  progress_.reset();
  EndJobEvent();
  kit::EndBusy(busy_);
  return true;
}

// Failures before the job event exists return Printer, so only the DC is released. Once the event
// is created, failures return Event so that the event is ended too.
std::optional<Unwind> WindowCaptureJob::Prepare() {
  SwitchInputPanelOff();
  if (!SetThreadPriority(thread_, THREAD_PRIORITY_BELOW_NORMAL)) return Unwind::Printer;
  page_width_ = GetDeviceCaps(dc_, HORZRES);
  page_height_ = GetDeviceCaps(dc_, VERTRES);
  if (page_width_ <= 0 || page_height_ <= 0) return Unwind::Printer;
  const std::optional<int> grown = GrowViewForPages(view_, page_width_, page_height_);
  if (!grown) return Unwind::Printer;
  grown_height_ = *grown;

  BeginJobEvent(CreateEventW(nullptr, TRUE, FALSE, kJobEventName));
  if (!ContinueJob(dc_, 0) || GetPrintEntryPoints().SetAbortProc(dc_, ContinueJob) <= 0) return Unwind::Event;
  return std::nullopt;
}

// Scrolling to the top makes page 0 start at the top of the content. When a band capture fails,
// the out-of-memory message is shown and told_ is set, so Fail adds no second message.
std::optional<Unwind> WindowCaptureJob::Capture() {
  UpdateWindow(view_);
  bands_.clear();
  if (!SetThreadPriority(thread_, THREAD_PRIORITY_HIGHEST)) return Unwind::Bands;
  SwitchInputPanelOff();
  SendMessageW(view_, WM_VSCROLL, SB_TOP, 0);
  UpdateWindow(view_);
  UpdateWindow(dialog_);
  kit::SetBusyText(busy_, IDS_COLLECTING_INFO);

  const std::vector<CaptureBand> grid = PageBands(page_width_, page_height_, band_width_, band_height_);
  const int pages = grown_height_ / page_height_;
  for (int page = 0; page < pages; ++page) {
    for (const CaptureBand& band : grid) {
      if (!kit::CaptureWindowBand(view_, dialog_, band.x, band.y, page * page_height_, band.width, band.height,
                                  bands_)) {
        ShowPrintMessage(dialog_, IDS_NO_MEMORY);
        told_ = true;
        return Unwind::Bands;
      }
    }
  }
  return std::nullopt;
}

// If the progress dialog cannot be created, progress_ becomes null and later progress texts
// receive null. cbSize is the handheld structure's size, not sizeof(DOCINFOW).
std::optional<Unwind> WindowCaptureJob::Send() {
  const PrintEntryPoints& calls = GetPrintEntryPoints();
  SetThreadPriority(thread_, saved_priority_);
  progress_ = std::make_unique<PrintProgressDialog>(GetParent(view_));
  if (!progress_->Create()) progress_.reset();
  kit::SetBusyText(busy_, IDS_SENDING);

  DOCINFOW info{};
  info.cbSize = kHandheldDocInfoSize;
  info.lpszDocName = document_name_.c_str();
  if (!ContinueJob(dc_, 0) || calls.StartDocW(dc_, &info) <= 0) return Unwind::Document;

  const std::vector<CaptureBand> grid = PageBands(page_width_, page_height_, band_width_, band_height_);
  const int pages = grown_height_ / page_height_;
  // This is a rounded-up count, which equals `pages` because the grown height is a multiple of the
  // page height; for example, 3000 / 1000 gives 3 either way.
  const int count = (grown_height_ + page_height_ - 1) / page_height_;
  // index must follow Capture's order, so page p, band g is bands_[p * grid.size() + g].
  size_t index = 0;
  for (int page = 0; page < pages; ++page) {
    SetProgressText(progress_.get(), StopButton::Keep, IDS_PRINTING_PAGE, page + 1, count);
    if (!ContinueJob(dc_, 0) || calls.StartPage(dc_) <= 0) return Unwind::Document;
    for (const CaptureBand& band : grid) {
      // A false ContinueJob, like any failing GDI call, unwinds from Document and aborts the
      // document.
      if (!ContinueJob(dc_, 0) ||
          !calls.TransparentImage(dc_, band.x, band.y, band.width, band.height, bands_[index++], 0, 0, band.width,
                                  band.height, kNoTransparentColour)) {
        return Unwind::Document;
      }
    }
    if (!ContinueJob(dc_, 0) || calls.EndPage(dc_) <= 0) return Unwind::Document;
  }

  kit::SetBusyText(busy_, IDS_FLUSHING);
  SetProgressText(progress_.get(), StopButton::Disable, IDS_WAITING_END);
  if (!ContinueJob(dc_, 0) || calls.EndDoc(dc_) <= 0) return Unwind::Document;
  return std::nullopt;
}

// Example: Capture running out of memory returns Bands, so the bitmaps are deleted, the event is
// ended, the DC is deleted and the priority is restored, and no second error message appears
// because told_ is set.
bool WindowCaptureJob::Fail(Unwind from) {
  if (from == Unwind::Document) {
    if (!IsJobCancelled()) SetProgressText(progress_.get(), StopButton::Disable, IDS_PRINT_ERROR);
    kit::SetBusyText(busy_, IDS_CANCELING);
    GetPrintEntryPoints().AbortDoc(dc_);
    if (progress_) progress_->DestroyWindow();
    progress_.reset();
  }
  if (from <= Unwind::Bands) DeleteBands();
  if (from <= Unwind::Event) {
    kit::SetBusyText(busy_, IDS_CANCELING);
    EndJobEvent();
  }
  kit::SetBusyText(busy_, IDS_DISCONNECTING);
  DeleteDC(dc_);
  SetThreadPriority(thread_, saved_priority_);
  if (!told_) ShowPrintMessage(dialog_, IDS_PRINT_ERROR);
  kit::EndBusy(busy_);
  return false;
}

// Clearing after deletion makes a second call harmless.
void WindowCaptureJob::DeleteBands() {
  for (HBITMAP band : bands_) DeleteObject(band);
  bands_.clear();
}

}  // namespace

// The temporary job lives until the full expression ends, so its reference to document_name stays
// valid for the whole of Run.
bool PrintWindowCapture(HWND owner, HWND view, HWND dialog, HWND command_bar, const std::u16string& document_name) {
  return WindowCaptureJob(owner, view, dialog, command_bar, document_name).Run();
}

}  // namespace vostrel
