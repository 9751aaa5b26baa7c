// Window-capture printing of a view inside a print dialog, through the ORB-60 driver to the
// virtual ORB-60: the view is grown to the page, read off the screen band by band, and the
// paper must show its content page by page; the thread's priorities on the way, and every
// way the job ends without a print.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/printlink/print_progress.h"
#include "app/printlink/tests/printlink_fixture.h"
#include "app/raster/capture_grid.h"
#include "app/raster/tests/document_call_log.h"
#include "app/raster/tests/gray_wedge.h"
#include "app/raster/window_capture.h"
#include "ce/process.h"
#include "ce/user_display.h"
#include "gdi/png_files.h"

namespace vostrel::testing {
namespace {

constexpr int kViewWidth = 240, kViewHeight = 268;
constexpr int kPage = 1600;  // the virtual ORB-60's receipt without a paper length
constexpr int kStripe = 40;

// The document the view shows: stripes of 40 rows, left block black on odd stripes, right
// block (beyond the handheld's width) black on even ones; white below the content's end.
bool ContentIsBlack(int x, int y, int content_height) {
  if (y >= content_height) return false;
  const bool odd = (y / kStripe) % 2 == 1;
  if (x < 160) return odd;
  if (x >= 260 && x < 360) return !odd;
  return false;
}

// What the view saw, and at which thread priority.
struct ViewLog {
  static inline int content_height = 0;
  static inline std::vector<int> size_priorities;     // at each resize
  static inline std::vector<int> move_priorities;     // at each move (the capture moves it)
  static inline std::vector<int> top_scroll_priorities;
  static inline std::function<void(HWND)> at_move;
  static void Reset(int height) {
    content_height = height;
    size_priorities.clear();
    move_priorities.clear();
    top_scroll_priorities.clear();
    at_move = nullptr;
  }
};

int Priority() { return GetThreadPriority(GetCurrentThread()); }

// A document view as the controls are: lays out for its width, scrolls vertically when the
// content is higher than it.
LRESULT CALLBACK DocumentViewProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_SIZE: {
      ViewLog::size_priorities.push_back(Priority());
      SCROLLINFO info{sizeof info, SIF_RANGE | SIF_PAGE, 0, ViewLog::content_height - 1, UINT(HIWORD(lparam)), 0, 0};
      SetScrollInfo(hwnd, SB_VERT, &info, TRUE);
      return 0;
    }
    case WM_MOVE:
      ViewLog::move_priorities.push_back(Priority());
      if (ViewLog::at_move) ViewLog::at_move(hwnd);
      return 0;
    case WM_VSCROLL:
      if (LOWORD(wparam) == SB_TOP) ViewLog::top_scroll_priorities.push_back(Priority());
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT client;
      GetClientRect(hwnd, &client);
      FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
      HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
      for (int top = 0; top < std::min<int>(client.bottom, ViewLog::content_height); top += kStripe) {
        const int bottom = std::min(top + kStripe, ViewLog::content_height);
        RECT left{0, top, 160, bottom}, right{260, top, 360, bottom};
        FillRect(dc, ContentIsBlack(0, top, ViewLog::content_height) ? &left : &right, black);
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    default:
      return DefWindowProcW(hwnd, message, wparam, lparam);
  }
}

// The print dialog paints its own gray background: the bands must still show only the view.
LRESULT CALLBACK PrintDialogProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_ERASEBKGND || message == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = message == WM_PAINT ? BeginPaint(hwnd, &ps) : reinterpret_cast<HDC>(wparam);
    RECT client;
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    if (message == WM_PAINT) EndPaint(hwnd, &ps);
    return 1;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

class WindowCaptureTest : public PrintLinkTest {
 public:
  void CancelPageSetup() { script_.confirm = false; }
  void ChooseDriver(const std::u16string& driver) { script_.driver = driver; }

 protected:
  void SetUp() override {
    PrintLinkTest::SetUp();
    ce::SetDisplayMode(ce::DisplayMode::Headless);
    WNDCLASSW wc{};
    wc.lpfnWndProc = DocumentViewProc;
    wc.lpszClassName = u"DOCUMENTVIEW";
    ASSERT_NE(RegisterClassW(&wc), 0);
    wc.lpfnWndProc = PrintDialogProc;
    wc.lpszClassName = u"CAPTUREDIALOG";
    ASSERT_NE(RegisterClassW(&wc), 0);
    DocumentCallLog::Install();
  }
  void TearDown() override {
    if (IsWindow(dialog_)) DestroyWindow(dialog_);
    UnregisterClassW(u"DOCUMENTVIEW", nullptr);
    UnregisterClassW(u"CAPTUREDIALOG", nullptr);
    PrintLinkTest::TearDown();
  }


 public:
  // A print dialog below the taskbar with the view at its client origin, showing a document
  // of `content_height` rows.
  void MakeDialog(int content_height, DWORD view_style = WS_VSCROLL) {
    ViewLog::Reset(content_height);
    dialog_ = CreateWindowExW(0, u"CAPTUREDIALOG", u"Word printing", WS_POPUP | WS_VISIBLE, 0, 26, kViewWidth,
                              kViewHeight, owner_, nullptr, nullptr, nullptr);
    ASSERT_NE(dialog_, nullptr);
    view_ = CreateWindowExW(0, u"DOCUMENTVIEW", u"", WS_CHILD | WS_VISIBLE | view_style, 0, 0, kViewWidth,
                            kViewHeight, dialog_, nullptr, nullptr, nullptr);
    ASSERT_NE(view_, nullptr);
    UpdateWindow(dialog_);
    ViewLog::size_priorities.clear();
    ViewLog::move_priorities.clear();
  }
 protected:
  bool Print() { return PrintWindowCapture(owner_, view_, dialog_, nullptr, u"\\My Documents\\note.pwd"); }

  // The paper against the content, stripe by stripe, for the rows of `pages` pages.
  void ExpectPaperShowsContent(int pages) {
    auto jobs = Jobs();
    ASSERT_EQ(jobs.size(), 1u);
    auto paper = ce::LoadPngBitmap(jobs[0].png);
    ASSERT_TRUE(paper.ok());
    BITMAP bm{};
    GetObjectW(*paper, sizeof bm, &bm);
    EXPECT_GE(bm.bmHeight, pages * kPage);
    for (int top = 0; top + kStripe <= pages * kPage; top += kStripe) {
      SCOPED_TRACE("stripe from row " + std::to_string(top));
      const int content = ViewLog::content_height;
      EXPECT_EQ(InkShare(*paper, 10, top + 4, 150, top + kStripe - 4) > 0.9, ContentIsBlack(10, top, content));
      EXPECT_EQ(InkShare(*paper, 270, top + 4, 350, top + kStripe - 4) > 0.9, ContentIsBlack(270, top, content));
      EXPECT_LT(InkShare(*paper, 170, top, 250, top + kStripe), 0.01) << "between the blocks: nothing";
      if (::testing::Test::HasFailure()) break;
    }
    DeleteObject(*paper);
  }
  // Nothing of the job is left behind.
  void ExpectJobEnded() {
    EXPECT_EQ(FindWindowW(nullptr, u"Printing\u2026"), nullptr);
    EXPECT_EQ(OpenEventW(EVENT_ALL_ACCESS, FALSE, kJobEventName), nullptr);
    EXPECT_TRUE(IsWindowEnabled(owner_));
    EXPECT_NE(NavBarText().rfind(u"ORB-60:", 0), 0u) << "the busy title is gone";
    EXPECT_EQ(Priority(), THREAD_PRIORITY_NORMAL);
  }

 public:
  HWND dialog_ = nullptr;
  HWND view_ = nullptr;
};

TEST_F(WindowCaptureTest, ALongDocumentPrintsPageByPageAsTheViewShowsIt) {
  MakeDialog(2520);  // grown to two pages of 1600
  EXPECT_TRUE(Print());
  EXPECT_TRUE(boxes_.empty());
  ASSERT_EQ(requests_.size(), 1u);
  EXPECT_EQ(requests_[0].flags & 0x10000010u, 0x10000010u);
  EXPECT_EQ(DocumentCallLog::document_name, u"\\My Documents\\note.pwd");
  EXPECT_EQ(DocumentCallLog::progress_lines,
            (std::vector<std::u16string>{u"Printing page 1 from 2\u2026", u"Printing page 2 from 2\u2026",
                                         u"Waiting end of print\u2026"}));
  // Every band at its place on its page, in the grid's order, page after page.
  std::vector<DocumentCallLog::Band> expected;
  for (int page = 0; page < 2; ++page) {
    for (const CaptureBand& b : PageBands(384, kPage, kViewWidth, kViewHeight))
      expected.push_back({b.x, b.y, b.width, b.height, 0, 0});
  }
  EXPECT_EQ(DocumentCallLog::bands, expected);
  RECT view{};
  GetWindowRect(view_, &view);
  EXPECT_EQ(view.right - view.left, 384) << "widened to the page";
  EXPECT_EQ(view.bottom - view.top, 2 * kPage) << "grown by whole pages until it no longer scrolls";
  ExpectPaperShowsContent(2);
  ExpectJobEnded();
}

TEST_F(WindowCaptureTest, AViewWhoseContentFitsPrintsOnePage) {
  MakeDialog(320);
  EXPECT_TRUE(Print());
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(std::count(DocumentCallLog::calls.begin(), DocumentCallLog::calls.end(), "StartPage"), 1);
  ExpectPaperShowsContent(1);
  ExpectJobEnded();
}

TEST_F(WindowCaptureTest, PreparesBelowNormalCapturesAtHighestAndRestoresThePriority) {
  MakeDialog(2520);
  std::vector<int> at_page_start;
  DocumentCallLog::at_page_start = [&](int) { at_page_start.push_back(Priority()); };
  ASSERT_EQ(Priority(), THREAD_PRIORITY_NORMAL);
  EXPECT_TRUE(Print());
  EXPECT_EQ(ViewLog::size_priorities, (std::vector<int>{4, 4})) << "widened, then grown once";
  EXPECT_EQ(ViewLog::top_scroll_priorities, std::vector<int>{1});
  ASSERT_FALSE(ViewLog::move_priorities.empty());
  EXPECT_TRUE(std::all_of(ViewLog::move_priorities.begin(), ViewLog::move_priorities.end(),
                          [](int p) { return p == THREAD_PRIORITY_HIGHEST; }));
  EXPECT_EQ(at_page_start, (std::vector<int>{3, 3})) << "printing runs at the remembered priority";
  EXPECT_EQ(Priority(), THREAD_PRIORITY_NORMAL);

  // Whatever it was before is what comes back, on a failure too.
  ASSERT_TRUE(SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL));
  DocumentCallLog::refused = "StartDoc";
  EXPECT_FALSE(Print());
  EXPECT_EQ(Priority(), THREAD_PRIORITY_ABOVE_NORMAL);
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_NORMAL);
}

TEST_F(WindowCaptureTest, StopDuringPrintingAbortsTheDocument) {
  MakeDialog(2520);
  DocumentCallLog::at_page_start = [](int page) {
    if (page != 2) return;
    HWND progress = FindWindowW(nullptr, u"Printing\u2026");
    ASSERT_NE(progress, nullptr);
    SendMessageW(progress, WM_COMMAND, IDCANCEL, 0);  // STOP
  };
  EXPECT_FALSE(Print());
  EXPECT_EQ(BoxTexts(), std::vector<std::u16string>{u"Error while printing!"});
  for (const auto& box : boxes_) EXPECT_EQ(box.type, 0x40030u);
  EXPECT_EQ(DocumentCallLog::calls.back(), "AbortDoc");
  EXPECT_EQ(std::count(DocumentCallLog::calls.begin(), DocumentCallLog::calls.end(), "EndDoc"), 0);
  EXPECT_EQ(std::count(DocumentCallLog::calls.begin(), DocumentCallLog::calls.end(), "EndPage"), 1)
      << "the second page goes no further than its start";
  ExpectJobEnded();
}

TEST_F(WindowCaptureTest, EveryFailureEndsWithItsOwnMessage) {
  struct Case {
    const char* name;
    std::function<void(WindowCaptureTest&)> prepare;
    std::vector<std::u16string> boxes;
    bool document_started;
  } const cases[] = {
      {"page setup cancelled", [](WindowCaptureTest& t) { t.CancelPageSetup(); }, {}, false},
      {"a view that cannot be resized", [](WindowCaptureTest& t) { DestroyWindow(t.view_); },
       {u"Error while printing!"}, false},
      {"the abort procedure refused", [](WindowCaptureTest&) { DocumentCallLog::refused = "SetAbortProc"; },
       {u"Error while printing!"}, false},
      {"a band cannot be captured: told before anything is sent",
       [](WindowCaptureTest&) {
         // The view goes away in the middle of the capture.
         ViewLog::at_move = [](HWND view) {
           if (ViewLog::move_priorities.size() == 3) DestroyWindow(view);
         };
       },
       {u"Not enought memory for hold printing data!\nTry to free maximum memory or print smaller object."}, false},
      {"the document refused", [](WindowCaptureTest&) { DocumentCallLog::refused = "StartDoc"; },
       {u"Error while printing!"}, true},
      {"a page refused", [](WindowCaptureTest&) { DocumentCallLog::refused = "StartPage"; },
       {u"Error while printing!"}, true},
      {"a band refused", [](WindowCaptureTest&) { DocumentCallLog::refused = "TransparentImage"; },
       {u"Error while printing!"}, true},
      {"the end refused", [](WindowCaptureTest&) { DocumentCallLog::refused = "EndDoc"; },
       {u"Error while printing!"}, true},
      {"no ORB-60", [](WindowCaptureTest& t) { t.ChooseDriver(u"nosuchdriver.dll"); },
       {u"Can not connect to a valid printer!"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeDialog(2520);
    DocumentCallLog::Clear();
    boxes_.clear();
    script_ = PageSetupScript{};
    c.prepare(*this);
    const size_t jobs_before = Jobs().size();
    EXPECT_FALSE(Print());
    EXPECT_EQ(BoxTexts(), c.boxes);
    for (const auto& box : boxes_) EXPECT_EQ(box.type, 0x40030u);
    EXPECT_EQ(std::count(DocumentCallLog::calls.begin(), DocumentCallLog::calls.end(), "StartDoc") > 0,
              c.document_started);
    if (c.document_started) {
      EXPECT_EQ(DocumentCallLog::calls.back(), "AbortDoc");
    } else {
      EXPECT_TRUE(DocumentCallLog::bands.empty()) << "nothing was sent";
    }
    if (!c.document_started) EXPECT_EQ(Jobs().size(), jobs_before);
    ExpectJobEnded();
    if (IsWindow(dialog_)) DestroyWindow(dialog_);
  }
}

}  // namespace
}  // namespace vostrel::testing
