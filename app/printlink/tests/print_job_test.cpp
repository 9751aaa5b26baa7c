// The job frame on the virtual ORB-60: progress lines, the ways a job is cancelled (STOP, the
// named event set by another process, a quit message), the endings and their messages.

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "app/printlink/print_job.h"
#include "app/printlink/tests/printlink_fixture.h"
#include "automation/automation.h"
#include "ce/files.h"
#include "ce/gdi.h"
#include "ce/gdi_platform.h"
#include "gdi/png_files.h"
#include "kernel/builtin_modules.h"
#include "testing/child_test.h"
#include "testing/printed_paper.h"

namespace vostrel::testing {
namespace {

// Must match the role passed to ChildTest below; JobEventChild compares against it to know that it
// runs as the second process.
constexpr const char* kChildRole = "job-event-setter";

// Every text the status line was given, in order.
struct StatusLog {
  // Static, so the window procedure, a plain callback, can reach the log; Watch clears it for each
  // test.
  static inline std::vector<std::u16string> lines;
  static inline WNDPROC original = nullptr;
  // Records the text of each WM_SETTEXT that carries one. It then lets the original procedure
  // handle the message, so the control still shows the text.
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_SETTEXT && lparam) lines.emplace_back(reinterpret_cast<const char16_t*>(lparam));
    return CallWindowProcW(original, hwnd, message, wparam, lparam);
  }
  // Records the text already shown before subclassing, so the first logged line is the one the
  // progress dialog opened with. It then swaps in Proc and keeps the previous procedure for
  // forwarding.
  static void Watch(PrintProgressDialog* dialog) {
    lines.clear();
    WCHAR text[256] = {};
    GetWindowTextW(dialog->status_text, text, 256);
    lines.emplace_back(text);
    original = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(dialog->status_text, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc)));
  }
};

// A 1-bit band of 24 rows, black all over.
HBITMAP BlackBand(int width) {
  // One plane at one bit per pixel, 24 rows high; the caller deletes it.
  HBITMAP band = CreateBitmap(width, 24, 1, 1, nullptr);
  HDC memory = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(memory, band);
  RECT all{0, 0, width, 24};
  FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // The old bitmap goes back before the memory DC is deleted, so the band is not left selected
  // into it.
  SelectObject(memory, old);
  DeleteDC(memory);
  return band;
}

class PrintJobTest : public PrintLinkTest {
 protected:
  void SetUp() override {
    PrintLinkTest::SetUp();
    // 384 columns is the full line that the page tests print across.
    band_ = BlackBand(384);
  }
  void TearDown() override {
    DeleteObject(band_);
    PrintLinkTest::TearDown();
  }
  // The flags are kPageSetupNoPrintRange | kPageSetupNoMargins.
  HDC Open() { return OpenJobPrinter(owner_, nullptr, nullptr, nullptr, 0x10000010, nullptr); }
  static bool StopEnabled(PrintProgressDialog* dialog) {
    // IDCANCEL is the dialog's STOP button.
    return IsWindowEnabled(GetDlgItem(dialog->Handle(), IDCANCEL)) != FALSE;
  }

  HBITMAP band_ = nullptr;
};

TEST_F(PrintJobTest, DocumentJobShowsItsProgressInOrderAndPrints) {
  HDC dc = Open();
  ASSERT_NE(dc, nullptr);
  bool printed = false;
  {
    PrintJob job(owner_, nullptr, dc);
    // Constructing the job shows the progress dialog, sets the navigation bar text and disables
    // the owner until the job ends.
    ASSERT_NE(job.progress(), nullptr);
    EXPECT_EQ(NavBarText(), u"ORB-60:Sending\u2026");
    EXPECT_FALSE(IsWindowEnabled(owner_));
    StatusLog::Watch(job.progress());
    bool sent = job.StartDocument(u"Test");
    // && stops a page at its first failed call, and the loop stops at the first failed page.
    for (int page = 1; sent && page <= 2; ++page)
      sent = job.StartPage(page, 2) && job.SendBand(0, 0, 384, 24, band_) && job.EndPage();
    EXPECT_TRUE(sent);
    EXPECT_TRUE(StopEnabled(job.progress()));
    printed = job.FinishDocument();
    // FinishDocument destroys the progress dialog before the job leaves scope.
    EXPECT_EQ(job.progress(), nullptr) << "destroyed";
  }
  EXPECT_TRUE(printed);
  // The first line is the dialog's initial text, recorded by Watch. Then come one line per
  // StartPage and the final waiting line.
  EXPECT_EQ(StatusLog::lines, (std::vector<std::u16string>{u"Preparing\u2026", u"Printing page 1 from 2\u2026",
                                                            u"Printing page 2 from 2\u2026",
                                                            u"Waiting end of print\u2026"}));
  EXPECT_TRUE(boxes_.empty());
  EXPECT_TRUE(IsWindowEnabled(owner_));
  // A null handle from OpenEventW shows that the named event no longer exists after the job.
  EXPECT_EQ(OpenEventW(EVENT_ALL_ACCESS, FALSE, kJobEventName), nullptr) << "the event is closed";
  ASSERT_EQ(Jobs().size(), 1u);
}

// A platform whose core library lacks the document calls: the driver's escapes carry the
// whole job, pages, bands and all, to the paper.
TEST_F(PrintJobTest, DocumentJobGoesThroughTheEscapesWithoutTheCoreLibrarysCalls) {
  // Each HiddenExport hides one export while it is held, and the vector keeps all seven for the
  // whole test. LoadPrintEntryPoints then resolves the entry points again, so the escape forms are
  // used.
  std::vector<std::unique_ptr<ce::HiddenExport>> hidden;
  for (const char* name : {"StartDocW", "EndDoc", "StartPage", "EndPage", "AbortDoc", "SetAbortProc", "TransparentImage"})
    hidden.push_back(std::make_unique<ce::HiddenExport>(u"coredll.dll", name));
  LoadPrintEntryPoints();
  HDC dc = Open();
  ASSERT_NE(dc, nullptr);
  ASSERT_TRUE(UsesEscapeForms(GetPrintEntryPoints()));
  HBITMAP narrow = BlackBand(96);  // a quarter of the line
  bool printed = false;
  {
    PrintJob job(owner_, nullptr, dc);
    bool sent = job.StartDocument(u"Test");
    for (int page = 1; sent && page <= 2; ++page)
      sent = job.StartPage(page, 2) && job.SendBand(0, 0, 384, 24, band_) && job.SendBand(0, 24, 96, 24, narrow) &&
             job.EndPage();
    EXPECT_TRUE(sent);
    printed = job.FinishDocument();
  }
  DeleteObject(narrow);
  EXPECT_TRUE(printed);
  EXPECT_TRUE(boxes_.empty());
  auto jobs = Jobs();
  ASSERT_EQ(jobs.size(), 1u);
  ce::testing::PrintedPaper paper(jobs[0].png);
  ASSERT_TRUE(paper.Loaded());
  // Each page prints a 24-row full band and a 24-row narrow band, 48 rows in all, so two pages
  // need at least 96 rows.
  ASSERT_GE(paper.Height(), 96) << "two pages of 48 rows";
  // Each page: 24 rows black across, then 24 rows black in the first 96 columns only.
  for (int top : {0, 48}) {
    SCOPED_TRACE(top);
    // Columns 10 and 370 span the full band; in the second band, 10 and 90 lie inside its 96
    // columns, while 100 and 370 lie outside.
    EXPECT_TRUE(paper.Dark(10, top + 4) && paper.Dark(370, top + 20));
    EXPECT_TRUE(paper.Dark(10, top + 30) && paper.Dark(90, top + 44));
    EXPECT_FALSE(paper.Dark(100, top + 30) || paper.Dark(370, top + 44));
  }
}

TEST_F(PrintJobTest, StopDuringSendingCancelsTheJob) {
  HDC dc = Open();
  ASSERT_NE(dc, nullptr);
  {
    PrintJob job(owner_, nullptr, dc);
    ASSERT_TRUE(job.StartDocument(u"Test") && job.StartPage(1, 1));
    ASSERT_TRUE(job.SendBand(0, 0, 384, 24, band_));
    HWND stop = GetDlgItem(job.progress()->Handle(), IDCANCEL);
    // Tapping STOP marks the job cancelled. The loop below is capped at 10 bands, so a job that
    // ignored STOP would still end the test.
    ASSERT_TRUE(ce::automation::Tap(stop).ok());
    int bands = 0;
    while (job.SendBand(0, 24 * (bands + 1), 384, 24, band_) && bands < 10) ++bands;
    EXPECT_LT(bands, 10) << "the next band after STOP is not sent";
    EXPECT_TRUE(IsJobCancelled());
    EXPECT_FALSE(ContinueJob(nullptr, 0));
    EXPECT_EQ(NavBarText(), u"ORB-60:Canceling\u2026");
    WCHAR status[64] = {};
    GetWindowTextW(job.progress()->status_text, status, 64);
    // STOP leaves the last page line in the status instead of an error line; the error box appears
    // only when FinishDocument fails.
    EXPECT_EQ(std::u16string(status), u"Printing page 1 from 1\u2026") << "after STOP no error line";
    EXPECT_NE(job.progress()->Handle(), nullptr) << "STOP never closes the dialog";
    EXPECT_FALSE(job.FinishDocument());
  }
  EXPECT_EQ(BoxTexts(), std::vector<std::u16string>{u"Error while printing!"});
  EXPECT_EQ(boxes_[0].type, 0x40030u);
  EXPECT_TRUE(IsWindowEnabled(owner_));
}

TEST_F(PrintJobTest, AQuitMessageCancelsTheJobAndStaysForTheProgramsLoop) {
  HDC dc = Open();
  ASSERT_NE(dc, nullptr);
  {
    PrintJob job(owner_, nullptr, dc);
    ASSERT_TRUE(job.StartDocument(u"Test") && job.StartPage(1, 1));
    // Queued before the next band. The job must treat WM_QUIT as a cancel and leave it in the
    // queue, where it is checked with its exit code 5 after the job ends.
    PostQuitMessage(5);
    EXPECT_FALSE(job.SendBand(0, 0, 384, 24, band_));
    EXPECT_FALSE(ContinueJob(nullptr, 0));
    EXPECT_FALSE(job.FinishDocument());
  }
  MSG msg;
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 5u);
}

// Run as a second process: sets the running job's event, as any program of the device may.
TEST(JobEventChild, SetsTheJobEvent) {
  // In a normal test run this is skipped; only ChildTest starts it with the role.
  if (ce::testing::ChildRole() != kChildRole) GTEST_SKIP() << "runs only as the second process";
  HANDLE event = OpenEventW(EVENT_ALL_ACCESS, FALSE, kJobEventName);
  ASSERT_NE(event, nullptr);
  // EventModify with EVENT_SET signals the event, as SetEvent does.
  EXPECT_TRUE(EventModify(event, EVENT_SET));
  CloseHandle(event);
}

TEST_F(PrintJobTest, TheNamedEventSetByAnotherProcessCancelsTheJob) {
  HDC dc = Open();
  ASSERT_NE(dc, nullptr);
  // Declared outside a block, so the job ends only with the test, after the checks.
  PrintJob job(owner_, nullptr, dc);
  ASSERT_TRUE(job.StartDocument(u"Test") && job.StartPage(1, 1));
  ASSERT_TRUE(job.SendBand(0, 0, 384, 24, band_));

  // Blocks until the child has set the event, so the next check sees the cancellation without a
  // wait loop.
  ASSERT_TRUE(ce::testing::ChildTest("JobEventChild.SetsTheJobEvent", kChildRole).WaitForEnd());

  EXPECT_TRUE(IsJobCancelled());
  EXPECT_FALSE(job.SendBand(0, 24, 384, 24, band_));
  EXPECT_EQ(NavBarText(), u"ORB-60:Canceling\u2026");
  EXPECT_FALSE(job.FinishDocument());
  EXPECT_EQ(BoxTexts(), std::vector<std::u16string>{u"Error while printing!"});
}

TEST_F(PrintJobTest, PassThroughJobSendsTheBytesUnchanged) {
  HDC dc = Open();
  ASSERT_NE(dc, nullptr);
  const std::string text = "Hello ORB-60\n";
  {
    PrintJob job(owner_, nullptr, dc);
    bool sent = job.SendPassThrough({reinterpret_cast<const BYTE*>(text.data()), text.size()});
    // Switches the progress to the waiting line, and STOP is disabled from then on.
    job.ShowSendingDone(sent);
    EXPECT_FALSE(StopEnabled(job.progress())) << "disabled from \"Waiting end of print…\" on";
    EXPECT_TRUE(job.EndPassThrough(sent));
  }
  EXPECT_TRUE(boxes_.empty());
  auto jobs = Jobs();
  ASSERT_EQ(jobs.size(), 1u);
  std::ifstream raw(jobs[0].raw, std::ios::binary);
  // Reads the whole raw output, so it can be compared byte for byte with what was sent.
  std::string bytes((std::istreambuf_iterator<char>(raw)), {});
  EXPECT_EQ(bytes, text);
}

TEST_F(PrintJobTest, AFailedDcDeletionFailsThePassThroughJob) {
  HDC dc = Open();
  ASSERT_NE(dc, nullptr);
  PrintJob job(owner_, nullptr, dc);
  const BYTE bytes[] = {'x', '\n'};
  ASSERT_TRUE(job.SendPassThrough(bytes));
  job.ShowSendingDone(true);
  DeleteDC(job.dc());  // gone behind the job's back: its own deletion fails
  // The job's own DeleteDC fails, so the job ends with the given send error even though sending
  // succeeded.
  EXPECT_FALSE(job.EndPassThrough(true, IDS_SEND_ERROR));
  EXPECT_EQ(BoxTexts(), std::vector<std::u16string>{u"Error while sending data to the printer!"});
  // Even on this failure, the named event is closed.
  EXPECT_EQ(OpenEventW(EVENT_ALL_ACCESS, FALSE, kJobEventName), nullptr);
}

TEST_F(PrintJobTest, AFailedSendShowsTheErrorAndDisablesStop) {
  HDC dc = Open();
  ASSERT_NE(dc, nullptr);
  PrintJob job(owner_, nullptr, dc);
  ASSERT_TRUE(job.StartDocument(u"Test"));
  // No StartPage came before, so the band is refused; the job then shows the error in its status
  // and disables STOP at once.
  EXPECT_FALSE(job.SendBand(0, 0, 384, 24, band_)) << "a band outside a page is refused";
  WCHAR status[64] = {};
  GetWindowTextW(job.progress()->status_text, status, 64);
  EXPECT_EQ(std::u16string(status), u"Error while printing!");
  EXPECT_FALSE(StopEnabled(job.progress()));
  EXPECT_EQ(NavBarText(), u"ORB-60:Canceling\u2026");
  EXPECT_FALSE(job.FinishDocument());
  EXPECT_EQ(BoxTexts(), std::vector<std::u16string>{u"Error while printing!"});
}

TEST_F(PrintJobTest, NoOrb60IsReportedAndACancelledPageSetupIsNot) {
  // This driver answers no escape, so the DC it makes is refused and the not-connected box
  // appears.
  script_.driver = u"otherprinter.dll";
  EXPECT_EQ(Open(), nullptr);
  EXPECT_EQ(BoxTexts(), std::vector<std::u16string>{u"Can not connect to a valid printer!"});
  EXPECT_EQ(boxes_[0].type, 0x40030u);
  boxes_.clear();
  // When the page setup is not confirmed, the open counts as a cancel and shows nothing.
  script_.confirm = false;
  EXPECT_EQ(Open(), nullptr);
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(PrintJobTest, ErrorTextsNameTheCode) {
  WCHAR system_text[1024] = {};
  ASSERT_GT(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, ERROR_FILE_NOT_FOUND,
                           0, system_text, 1024, nullptr),
            0u);
  struct Case {
    DWORD code;
    std::u16string expected;
  } cases[] = {
      {0, u""},
      {ERROR_FILE_NOT_FOUND, u"2: " + std::u16string(system_text)},
      {0x7A5A5, u"Undescriptioned error 501157."},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatErrorText(c.code), c.expected) << c.code;
}

TEST_F(PrintJobTest, CancellationStateBelongsToTheJob) {
  // Even with a null event, each job has its own cancel flag, which BeginJobEvent clears.
  BeginJobEvent(nullptr);
  EXPECT_FALSE(IsJobCancelled());
  EXPECT_TRUE(ContinueJob(nullptr, 0));
  // A nonzero error from the driver cancels the job, and ContinueJob keeps returning false until
  // the next BeginJobEvent.
  EXPECT_FALSE(ContinueJob(nullptr, 5)) << "an error from the driver stops the job";
  EXPECT_TRUE(IsJobCancelled());
  EXPECT_FALSE(ContinueJob(nullptr, 0)) << "until the next job begins";
  // Created already signalled, so the next check shows that BeginJobEvent resets it.
  HANDLE event = CreateEventW(nullptr, TRUE, TRUE, kJobEventName);
  BeginJobEvent(event);
  EXPECT_FALSE(IsJobCancelled()) << "the event is reset when the job begins";
  CancelJob();
  // CancelJob sets the named event, which other processes can see.
  EXPECT_EQ(WaitForSingleObject(event, 0), static_cast<DWORD>(WAIT_OBJECT_0));
  EndJobEvent();
  // Leaves the state of a fresh job with no event for the tests that follow.
  BeginJobEvent(nullptr);
}

}  // namespace
}  // namespace vostrel::testing
