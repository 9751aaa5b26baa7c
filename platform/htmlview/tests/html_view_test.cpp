// The HTML view control as its parent meets it: source in, notifications out, pictures
// answered, the page as text, scrolling and layout at a new width, and fetching by itself.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ce/htmlview.h"
#include "ce/objidl.h"
#include "ce/user.h"
#include "ce/user_clipboard.h"
#include "testing/canvas.h"
#include "testing/html_view_text.h"
#include "testing/loopback_server.h"
#include "testing/test_device.h"
#include "user/window.h"

namespace {

using ce::testing::Canvas;

// One WM_NOTIFY as ParentProc records it. A null szTarget or szData is stored as "", so tests
// compare against an empty string instead of checking for null.
struct Notification {
  UINT code;
  std::string target;
  std::string data;
  DWORD cookie;
};

// ParentProc fills this in arrival order. SetUp and individual tests clear it before an action, so
// indices count from the last clear. It is global because a window procedure cannot reach the
// fixture.
std::vector<Notification> notifications;
// Pictures the parent answers with, made when asked: 20 x 30, black.
bool answer_images = false;

// Creates the bitmap compatible with the screen and fills it black through a memory DC. The bitmap
// is selected back out before DeleteDC, so it is free to be handed to the control.
HBITMAP BlackPicture(int width, int height) {
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  ReleaseDC(nullptr, screen);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all{0, 0, width, height};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  SelectObject(dc, old);
  DeleteDC(dc);
  return bitmap;
}

// Records every WM_NOTIFY. When answer_images is set, it answers NM_INLINE_IMAGE at once by
// sending DTM_SETIMAGE back to the sender with the same cookie, which lets the control match the
// picture to its request. All other messages go to DefWindowProcW.
LRESULT CALLBACK ParentProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NOTIFY) {
    auto* record = reinterpret_cast<NM_HTMLVIEW*>(lparam);
    notifications.push_back({record->hdr.code, record->szTarget ? record->szTarget : "",
                             record->szData ? record->szData : "", record->dwCookie});
    if (record->hdr.code == NM_INLINE_IMAGE && answer_images) {
      // In this record the height (30) comes before the width (20), matching BlackPicture(20, 30).
      // TRUE hands ownership of the bitmap to the control.
      INLINEIMAGEINFO info{record->dwCookie, 30, 20, BlackPicture(20, 30), TRUE};
      SendMessageW(record->hdr.hwndFrom, DTM_SETIMAGE, 0, reinterpret_cast<LPARAM>(&info));
    }
    return 0;
  }
  return DefWindowProcW(hwnd, message, wparam, lparam);
}

// Each test gets fresh process state, a 240 × 268 popup parent, and the control as its child with
// ID 1000. The control takes the DTM_ messages; view_, its first child, takes drawing, scrolling
// and input.
class HtmlViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clears windows and classes left over from an earlier test; TearDown does the same again.
    ce::user::ResetProcessState();
    notifications.clear();
    answer_images = false;
    // This must succeed before a DISPLAYCLASS window can be created below.
    ASSERT_TRUE(InitHTMLControl(nullptr));
    WNDCLASSW parent{};
    parent.lpfnWndProc = ParentProc;
    parent.lpszClassName = u"HtmlViewTestParent";
    RegisterClassW(&parent);
    parent_ = CreateWindowExW(0, u"HtmlViewTestParent", u"", WS_POPUP | WS_VISIBLE, 0, 0, 240, 268, nullptr, nullptr,
                              nullptr, nullptr);
    control_ = CreateWindowExW(0, DISPLAYCLASS, u"HTML", 0x56000080, 0, 0, 240, 268, parent_,
                               reinterpret_cast<HMENU>(1000), nullptr, nullptr);
    ASSERT_TRUE(control_);
    // Scroll info, drawing and taps all go to this inner window, not to control_.
    view_ = GetWindow(control_, GW_CHILD);
    ASSERT_TRUE(view_);
  }
  void TearDown() override {
    DestroyWindow(parent_);
    ce::user::ResetProcessState();
  }

  // Clears the control, adds the whole source as one narrow string, then ends the source. Each
  // call therefore replaces the previous page with a finished one that can be read immediately.
  void Show(const std::string& source) {
    SendMessageW(control_, DTM_CLEAR, 0, 0);
    SendMessageW(control_, DTM_ADDTEXT, 0, reinterpret_cast<LPARAM>(source.c_str()));
    SendMessageW(control_, DTM_ENDOFSOURCE, 0, 0);
  }

  // After DTM_CLEAR this yields u"<no stream>" (see GivesThePageAsText).
  std::u16string StreamText() { return ce::testing::HtmlViewText(control_); }

  // SIF_ALL fills nMin, nMax, nPage and nPos at once; the tests compare nPage against nMax to see
  // whether everything fits.
  SCROLLINFO Scroll() {
    SCROLLINFO info{sizeof(SCROLLINFO), SIF_ALL};
    GetScrollInfo(view_, SB_VERT, &info);
    return info;
  }

  // The view drawn as it shows now.
  void Draw(Canvas& canvas) { SendMessageW(view_, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.dc()), 0); }

  // Sends a down and an up at the same client point. MAKELONG puts x in the low word. The tests
  // expect one NM_HOTSPOT per tap on a link or submit button.
  void Tap(int x, int y) {
    SendMessageW(view_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(x, y));
    SendMessageW(view_, WM_LBUTTONUP, 0, MAKELONG(x, y));
  }

  // Provides HostPath, the host location of files the control sees on the device.
  ce::testing::TestDevice device_;
  HWND parent_ = nullptr;
  HWND control_ = nullptr;
  HWND view_ = nullptr;
};

// The duplicate a.png is asked for only once, so two requests come back, each with its own cookie.
// All three images are still drawn, which gives at least 3 × 20 × 30 = 1800 black pixels.
TEST_F(HtmlViewTest, AsksForEachPictureOnceAndShowsTheAnswer) {
  answer_images = true;
  Show("<html><body><p>Top</p><img src=\"a.png\"><img src=\"b.gif\"><img src=\"a.png\"></body></html>");
  std::vector<Notification> asked;
  for (const Notification& n : notifications) {
    if (n.code == NM_INLINE_IMAGE) asked.push_back(n);
  }
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].target, "a.png");
  EXPECT_EQ(asked[1].target, "b.gif");
  EXPECT_NE(asked[0].cookie, asked[1].cookie);

  Canvas canvas(240, 268);
  Draw(canvas);
  // Three black pictures of 20 x 30 on the white page.
  EXPECT_EQ(canvas.Count(RGB(0, 0, 0)) >= 3 * 20 * 30, true) << canvas.Count(RGB(0, 0, 0));
}

// With no base element, the only notification is the picture request. Failing its cookie must
// leave no picture. Cookie 999 was never issued.
TEST_F(HtmlViewTest, APictureThatFailsShowsNothingAndAnUnknownCookieIsFreed) {
  Show("<img src=\"x.png\"><p>Text</p>");
  ASSERT_EQ(notifications.size(), 1u);
  SendMessageW(control_, DTM_IMAGEFAIL, 0, notifications[0].cookie);
  // An answer nobody asked for is the control's to delete: it must not leak or crash.
  INLINEIMAGEINFO stray{999, 5, 5, BlackPicture(5, 5), TRUE};
  SendMessageW(control_, DTM_SETIMAGE, 0, reinterpret_cast<LPARAM>(&stray));
  Canvas canvas(240, 268);
  Draw(canvas);
  // The bound leaves room for the black pixels of the paragraph's text.
  EXPECT_EQ(canvas.Count(RGB(0, 0, 0)) < 200, true);
}

// Title and style produce no text. The heading, the paragraph, br and each list item start a new
// line, while b stays inline.
TEST_F(HtmlViewTest, GivesThePageAsText) {
  Show("<html><head><title>T</title><style>p{color:red}</style></head><body><h1>Heading</h1>"
       "<p>First <b>bold</b> line<br>second line</p><ul><li>one</li><li>two</li></ul></body></html>");
  EXPECT_EQ(StreamText(), u"Heading\nFirst bold line\nsecond line\none\ntwo");

  SendMessageW(control_, DTM_CLEAR, 0, 0);
  EXPECT_EQ(StreamText(), u"<no stream>");
}

// With wparam 1 the text is taken as plain text: "<Not Found>" survives instead of being parsed as
// a tag.
TEST_F(HtmlViewTest, ShowsErrorTextsAsPlainText) {
  SendMessageW(control_, DTM_CLEAR, 0, 0);
  SendMessageW(control_, DTM_ADDTEXTW, 1, reinterpret_cast<LPARAM>(u"HTTP/1.0 404 <Not Found>\n"));
  SendMessageW(control_, DTM_ADDTEXTW, 1, reinterpret_cast<LPARAM>(u"The server returned extended information"));
  SendMessageW(control_, DTM_ENDOFSOURCE, 0, 0);
  EXPECT_EQ(StreamText(), u"HTTP/1.0 404 <Not Found>\nThe server returned extended information");
}

// NM_BASE arrives first while loading. Tap(20, 25) lands inside the 40-pixel-high block link,
// which reports its href as given and empty data.
TEST_F(HtmlViewTest, ReportsLinksFormsAndTheBase) {
  Show("<html><head><base href=\"http://example.test/dir/\"></head><body>"
       "<p><a href=\"second.htm\" style=\"display:block;height:40px\">Go</a></p>"
       "<form method=\"post\" action=\"/echo\"><input name=\"q\" value=\"orb 60\"><input type=\"submit\" value=\"Send\"></form>"
       "</body></html>");
  ASSERT_FALSE(notifications.empty());
  EXPECT_EQ(notifications[0].code, UINT{NM_BASE});
  EXPECT_EQ(notifications[0].target, "http://example.test/dir/");
  notifications.clear();
  Tap(20, 25);
  ASSERT_EQ(notifications.size(), 1u);
  EXPECT_EQ(notifications[0].code, UINT{NM_HOTSPOT});
  EXPECT_EQ(notifications[0].target, "second.htm");
  EXPECT_EQ(notifications[0].data, "");

  // A form's submit button sends its fields; a GET form puts them into the address.
  const std::pair<const char*, Notification> kForms[] = {
      {"post", {NM_HOTSPOT, "/echo", "q=orb+60&n=%26", 0}},
      {"get", {NM_HOTSPOT, "/echo?q=orb+60&n=%26", "", 0}},
  };
  for (const auto& [method, expected] : kForms) {
    SCOPED_TRACE(method);
    // The submit button comes first and is 100 × 30, so Tap(20, 15) lands on it.
    Show(std::string("<form method=\"") + method + "\" action=\"/echo\"><input type=\"submit\" style=\"width:100px;height:30px\">"
         "<input name=\"q\" value=\"orb 60\"><input type=\"hidden\" name=\"n\" value=\"&amp;\"></form>");
    notifications.clear();
    Tap(20, 15);
    ASSERT_EQ(notifications.size(), 1u);
    EXPECT_EQ(notifications[0].target, expected.target);
    EXPECT_EQ(notifications[0].data, expected.data);
  }
}

TEST_F(HtmlViewTest, ScrollBarGrowsWithTheContentAndGoesAtAWiderSize) {
  std::string tall = "<h1>Top</h1>";
  // Sixty wrapped paragraphs at 240 pixels wide are far taller than the 268-pixel view, so nMax
  // exceeds 268.
  for (int i = 0; i < 60; ++i) tall += "<p>Paragraph " + std::to_string(i) + " with enough words to wrap the line.</p>";
  tall += "<p id=\"end\">The end</p>";
  Show(tall);
  SCROLLINFO narrow = Scroll();
  EXPECT_TRUE(GetWindowLongW(view_, GWL_STYLE) & WS_VSCROLL);
  EXPECT_GT(narrow.nMax, 268);
  EXPECT_LT(narrow.nPage, static_cast<UINT>(narrow.nMax));

  // The anchor jump scrolls to the element.
  SendMessageW(control_, DTM_ANCHOR, 0, reinterpret_cast<LPARAM>("#end"));
  EXPECT_GT(Scroll().nPos, 0);
  SendMessageW(view_, WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(Scroll().nPos, 0);

  // Widened to the paper: laid out again, shorter; grown until it fits: no scroll bar.
  SetWindowPos(view_, nullptr, 0, 0, 384, 1000, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  SCROLLINFO wide = Scroll();
  EXPECT_LT(wide.nMax, narrow.nMax);
  // At 4000 pixels the whole page fits, so the scroll bar is removed and the page covers the
  // range.
  SetWindowPos(view_, nullptr, 0, 0, 384, 4000, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_FALSE(GetWindowLongW(view_, GWL_STYLE) & WS_VSCROLL);
  EXPECT_GE(Scroll().nPage, static_cast<UINT>(Scroll().nMax));
}

// Forty tables are opened and never closed. Text down to the eighth level is kept, nothing deeper,
// and the paragraph before the first table stays first.
TEST_F(HtmlViewTest, CutsOffTablesNestedTooDeep) {
  std::string page = "<p>top</p>";
  for (int level = 1; level <= 40; ++level) page += "<table><tr><td>level" + std::to_string(level) + " ";
  Show(page);
  std::u16string text = StreamText();
  EXPECT_NE(text.find(u"level8"), std::u16string::npos) << "eight tables deep still shows";
  EXPECT_EQ(text.find(u"level9"), std::u16string::npos) << "the ninth is cut off";
  EXPECT_EQ(text.substr(0, 3), u"top");
}

// Select-all and copy arrive as WM_COMMAND on view_. A null clipboard handle becomes an empty
// string, so the test fails instead of crashing.
TEST_F(HtmlViewTest, CopiesThePageTextToTheClipboard) {
  Show("<p>Clip me</p>");
  SendMessageW(view_, WM_COMMAND, ID_HTMLVIEW_SELECTALL, 0);
  SendMessageW(view_, WM_COMMAND, ID_HTMLVIEW_COPY, 0);
  ASSERT_TRUE(OpenClipboard(parent_));
  auto* text = static_cast<const char16_t*>(GetClipboardData(CF_UNICODETEXT));
  EXPECT_EQ(std::u16string(text ? text : u""), u"Clip me");
  CloseClipboard();
}

// The page and its picture are written under the device's host path, and the control is given a
// file URL with backslashes. It loads the picture itself, so no NM_INLINE_IMAGE reaches the
// parent. The first notification is NM_BEFORENAVIGATE and the last is NM_NAVIGATECOMPLETE.
TEST_F(HtmlViewTest, FetchesALocalPageAndItsPictureItselfWhenToldToNavigate) {
  std::filesystem::create_directories(device_.HostPath("My Documents/a"));
  std::filesystem::copy_file(std::filesystem::path(CE_HTMLVIEW_SITE) / "pic.png", device_.HostPath("My Documents/a/pic.png"));
  std::ofstream(device_.HostPath("My Documents/a/page.htm"))
      << "<h1>Local</h1><img src=\"pic.png\"><p><a href=\"#x\">x</a></p><p id=x>X</p>";
  SendMessageW(control_, DTM_NAVIGATE, 0, reinterpret_cast<LPARAM>(u"file://\\My Documents\\a\\page.htm"));
  ASSERT_GE(notifications.size(), 2u);
  EXPECT_EQ(notifications.front().code, UINT{NM_BEFORENAVIGATE});
  EXPECT_EQ(notifications.back().code, UINT{NM_NAVIGATECOMPLETE});
  for (const Notification& n : notifications) EXPECT_NE(n.code, UINT{NM_INLINE_IMAGE});
  EXPECT_EQ(StreamText(), u"Local\nx\nX");
  Canvas canvas(240, 268);
  Draw(canvas);
  EXPECT_GT(canvas.Count(RGB(0, 0, 0)), 48 * 4);  // the picture's frame at least
}

// The loopback server serves the same site directory. The first 13 characters are "Loopback page".
// A missing path is shown as plain text: the address, a newline, then the server's message, as in
// ShowsErrorTextsAsPlainText.
TEST_F(HtmlViewTest, FetchesARemotePageItselfAndShowsAFailureAsText) {
  ce::testing::LoopbackServer server(CE_HTMLVIEW_SITE);
  ASSERT_TRUE(server.Started());
  std::u16string address = server.Url("/page.html");
  SendMessageW(control_, DTM_NAVIGATE, 0, reinterpret_cast<LPARAM>(address.c_str()));
  std::u16string text = StreamText();
  EXPECT_EQ(text.substr(0, 13), u"Loopback page");
  Canvas canvas(240, 268);
  Draw(canvas);
  EXPECT_GT(canvas.Count(RGB(0, 0, 0)), 3 * 48 * 4);

  std::u16string missing = server.Url("/missing");
  SendMessageW(control_, DTM_NAVIGATE, 0, reinterpret_cast<LPARAM>(missing.c_str()));
  EXPECT_EQ(StreamText(), missing + u"\nThe server returned extended information");
}

}  // namespace
