// The HTML printing dialog with pages from the device and from a web server on the loopback
// address: what the view shows (pictures, error texts), links and forms, both ways of
// fetching (the dialog's, and the view's own on a Pocket PC), and printing the page as text.
#include <filesystem>
#include <fstream>

#include "app/printlink/platform_type.h"
#include "app/printlink/tests/printlink_fixture.h"
#include "app/raster/html_print_dialog.h"
#include "app/res/html_print_ids.h"
#include "app/res/text_print_ids.h"
#include "automation/script.h"
#include "ce/htmlview.h"
#include "ce/objidl.h"
#include "ce/user_display.h"
#include "gdi/png_files.h"
#include "framework/application.h"
#include "kernel/device.h"
#include "testing/canvas.h"
#include "testing/html_view_text.h"
#include "testing/loopback_server.h"

namespace vostrel::testing {
namespace {

namespace fs = std::filesystem;
using ce::automation::Script;

// The window title the scripts wait for before they act on the dialog.
constexpr char16_t kCaption[] = u"HTML prining";
// The fixture site on the host: SetUp copies its page and picture files to the device, and the
// loopback server serves the same folder.
const fs::path kSite = fs::path(VOSTREL_RASTER_FIXTURES) / "site";

// Black pixels the view shows now (its pictures are black and white).
int BlackPixels(HWND control) {
  // The control holds the view that paints the page as its first child, so that child is what gets
  // captured.
  HWND view = GetWindow(control, GW_CHILD);
  RECT client{};
  GetClientRect(view, &client);
  // Sized to the view's client area so the whole visible part of the page is counted.
  ce::testing::Canvas canvas(client.right, client.bottom);
  // WM_PRINTCLIENT makes the view paint into the canvas's device context rather than onto the
  // screen.
  SendMessageW(view, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(canvas.dc()), 0);
  return canvas.Count(RGB(0, 0, 0));
}

// What OCR reads off a picture file.
std::string TextOnPaper(const fs::path& png) {
  std::string text;
  // The "-" output argument makes tesseract write the text to standard output; its messages on
  // standard error are dropped so only the read text reaches the pipe.
  std::string command = "tesseract '" + png.string() + "' - 2>/dev/null";
  // When the pipe cannot be opened the text stays empty, and the callers' searches fail while
  // printing that empty text.
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
    pclose(pipe);
  }
  return text;
}

// Rows of the paper with a black run at least `length` dots long: the printed picture's
// frame gives such rows, letters do not.
int RowsWithBlackRun(HBITMAP paper, int length) {
  BITMAP bm{};
  // Only the size is needed here; the pixels are read through the memory DC below.
  GetObjectW(paper, sizeof bm, &bm);
  ce::testing::MemoryDC dc(paper);
  int rows = 0;
  for (int y = 0; y < bm.bmHeight; ++y) {
    int run = 0, longest = 0;
    for (int x = 0; x < bm.bmWidth; ++x) {
      // Any pixel that is not pure black ends the run, so `longest` is the longest unbroken black
      // stretch in the row.
      run = GetPixel(dc, x, y) == RGB(0, 0, 0) ? run + 1 : 0;
      longest = std::max(longest, run);
    }
    // With a length of 44, a frame edge across a picture gives such a row while the strokes of
    // letters are too short; the print test asks for at least 8 of them.
    rows += longest >= length ? 1 : 0;
  }
  return rows;
}

// Built on PrintLinkTest, which supplies the device, the owner window, the printed jobs and the
// message boxes shown.
class HtmlPrintDialogTest : public PrintLinkTest {
 protected:
  void SetUp() override {
    PrintLinkTest::SetUp();
    // Every remote case needs the loopback server listening before a dialog opens.
    ASSERT_TRUE(server_.Started());
    app_.SetRegistryKey(u"Merilon");
    // Registers the HTML view window class so the dialog can create its view.
    InitHTMLControl(nullptr);
    fs::create_directories(device_.HostPath("My Documents/site"));
    for (const char* name : {"page.html", "second.html", "pic.png", "pic.jpg", "pic.gif"}) {
      fs::copy_file(kSite / name, device_.HostPath(std::string("My Documents/site/") + name));
    }
    // Smartphone by default, where the dialog fetches pages itself; the Pocket PC case switches to
    // the view's own fetching.
    UsePlatform("Smartphone");
  }
  void TearDown() override {
    // Drops the remembered platform type so the next test reads the setting again.
    ForgetPlatformType();
    PrintLinkTest::TearDown();
  }
  void UsePlatform(const char* type) {
    ASSERT_TRUE(ce::Device::Current().SetSetting("PlatformType", type).ok());
    // The new setting only takes effect once the remembered type is forgotten.
    ForgetPlatformType();
  }

  // Opens the dialog on the address, runs `look` on it once it shows, then cancels it.
  void Look(const std::u16string& address, const std::function<void(HtmlPrintDialog&)>& look, bool text_only = false) {
    // The third argument chooses text mode, in which OK prints the page as text.
    HtmlPrintDialog dialog(address, owner_, text_only);
    Script script;
    // The script runs beside the modal loop: it waits for the caption, runs `look` while the
    // dialog is up, then cancels it.
    script.WaitForWindow({kCaption})
        .Do("look", [&] {
          look(dialog);
          return ce::Ok();
        })
        .ChooseMenuCommand(IDCANCEL);
    script.Start();
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // Checked only after DoModal returns, since the script's last step is what closes the dialog.
    EXPECT_TRUE(script.Finished()) << script.FailureText();
    script.Stop();
  }

  ce::testing::LoopbackServer server_{kSite};
  ce::fw::Application app_{u"Vostrel"};
};

TEST_F(HtmlPrintDialogTest, ShowsALocalPageWithItsPicturesAndFollowsItsLinks) {
  Look(u"file://\\My Documents\\site\\page.html", [&](HtmlPrintDialog& dialog) {
    HWND html = dialog.HtmlControl();
    EXPECT_EQ(dialog.BaseAddress(), u"\\My Documents\\site\\page.html");
    EXPECT_EQ(ce::testing::HtmlViewText(html).substr(0, 12), u"Sample page\n");
    // A lower bound from the frames of the page's three pictures.
    EXPECT_GT(BlackPixels(html), 3 * 4 * 48);  // three pictures' frames at least
    // The link to the second page, as the view reports a tap on it.
    std::string target = "second.html";
    // The third field is the form data; an empty one makes the tap a plain link, which the dialog
    // resolves against the local page's address.
    NM_HTMLVIEW tap{{html, res::kHtmlView, NM_HOTSPOT}, target.c_str(), "", 0};
    // Sent to the dialog as though from its view, the way a tap on the link arrives.
    SendMessageW(dialog.Handle(), WM_NOTIFY, res::kHtmlView, reinterpret_cast<LPARAM>(&tap));
    EXPECT_EQ(ce::testing::HtmlViewText(html).substr(0, 11), u"Second page");
  });
}

TEST_F(HtmlPrintDialogTest, ShowsARemotePageWithItsPicturesAndPostsAForm) {
  Look(server_.Url("/page.html"), [&](HtmlPrintDialog& dialog) {
    HWND html = dialog.HtmlControl();
    EXPECT_EQ(ce::testing::HtmlViewText(html).substr(0, 12), u"Sample page\n");
    EXPECT_GT(BlackPixels(html), 3 * 4 * 48);
    std::string target = "/echo";
    // Non-empty data makes this a form submission; the server's /echo path answers with a word,
    // the content type and the posted body, one per line.
    NM_HTMLVIEW form{{html, res::kHtmlView, NM_HOTSPOT}, target.c_str(), "q=orb+60", 0};
    SendMessageW(dialog.Handle(), WM_NOTIFY, res::kHtmlView, reinterpret_cast<LPARAM>(&form));
    EXPECT_EQ(ce::testing::HtmlViewText(html), u"Posted\napplication/x-www-form-urlencoded\nq=orb+60");
  });
}

TEST_F(HtmlPrintDialogTest, ShowsWhyAPageCannotBeHad) {
  struct Case {
    const char* name;
    std::u16string address;
    std::u16string text;
  } const kCases[] = {
      // The system's texts end with a line break, and the request's error text gets one more.
      {"status 404", server_.Url("/missing"),
       u"HTTP/1.0 404 Not Found\n12003: The server returned extended information"},
      {"unknown scheme", u"gopher2://host/page", u"12006: The URL does not use a recognized protocol\n\n"
                                                 u"12006: The URL does not use a recognized protocol"},
      {"missing file", u"\\My Documents\\none.htm", u"2: The system cannot find the file specified.\n\n"
                                                     u"2: The system cannot find the file specified."},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Each case opens its own dialog, and only the whole text of the view is compared.
    Look(c.address, [&](HtmlPrintDialog& dialog) { EXPECT_EQ(ce::testing::HtmlViewText(dialog.HtmlControl()), c.text); });
  }
}

TEST_F(HtmlPrintDialogTest, OnAPocketPcTheViewFetchesByItself) {
  UsePlatform("PocketPC");
  // Opened directly rather than through Look because the step below has to wait for the view to
  // finish loading.
  HtmlPrintDialog dialog(server_.Url("/page.html"), owner_, false);
  Script script;
  script.WaitForWindow({kCaption})
      .Do("look", [&] {
        HWND html = dialog.HtmlControl();
    EXPECT_EQ(ce::testing::HtmlViewText(html).substr(0, 12), u"Sample page\n");
    EXPECT_GT(BlackPixels(html), 3 * 4 * 48);
        // The view did the fetching here, so the dialog never set a base address of its own.
        EXPECT_EQ(dialog.BaseAddress(), u"");  // the dialog fetched nothing itself
        return ce::Ok();
      }, [&] { return ce::testing::HtmlViewText(dialog.HtmlControl()) != u"<no stream>"; })
      .ChooseMenuCommand(IDCANCEL);
  script.Start();
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_TRUE(script.Finished()) << script.FailureText();
  script.Stop();
}

TEST_F(HtmlPrintDialogTest, PrintsThePageAsTextInTextMode) {
  // Text mode: OK on this dialog opens the text printing dialog, whose edit box is read before its
  // own OK prints.
  HtmlPrintDialog dialog(u"file://\\My Documents\\site\\page.html", owner_, true);
  std::u16string shown;
  Script script;
  script.WaitForWindow({kCaption})
      .ChooseMenuCommand(IDOK)
      .WaitForWindow({u"Text printing"})
      .ReadText(res::kTextPrintEdit, &shown)
      .ChooseMenuCommand(IDOK);
  script.Start();
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(script.Finished()) << script.FailureText();
  script.Stop();
  // The text handed to the text printing dialog starts with the page's title line.
  EXPECT_EQ(shown.substr(0, 12), u"Sample page\n");
  auto jobs = Jobs();
  ASSERT_EQ(jobs.size(), 1u);
  // The bytes sent to the printer, searched for the page's words.
  std::ifstream raw(jobs[0].raw, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(raw)), {});
  EXPECT_NE(bytes.find("Sample page"), std::string::npos);
  EXPECT_NE(bytes.find("A paragraph of the sample page"), std::string::npos);
}

TEST_F(HtmlPrintDialogTest, PrintsLocalAndRemotePagesAsShown) {
  // The check relies on OCR, so without tesseract on the host the test is skipped.
  if (std::system("tesseract --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "tesseract is missing";
  ce::SetDisplayMode(ce::DisplayMode::Headless);  // the capture reads the screen
  const std::pair<const char*, std::u16string> kPages[] = {
      {"local", u"file://\\My Documents\\site\\page.html"},
      {"loopback http", server_.Url("/page.html")},
  };
  for (const auto& [name, address] : kPages) {
    SCOPED_TRACE(name);
    // Jobs pile up across the two pages, so each page's job is found by the count taken before it.
    const size_t jobs_before = Jobs().size();
    HtmlPrintDialog dialog(address, owner_, false);
    Script script;
    script.WaitForWindow({kCaption}).ChooseMenuCommand(IDOK);
    script.Start();
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(script.Finished()) << script.FailureText();
    script.Stop();
    // A printed page shows no message box.
    EXPECT_TRUE(boxes_.empty());
    auto jobs = Jobs();
    ASSERT_EQ(jobs.size(), jobs_before + 1);
    std::string text = TextOnPaper(jobs.back().png);
    EXPECT_NE(text.find("Sample page"), std::string::npos) << text;
    EXPECT_NE(text.find("A paragraph of the sample page"), std::string::npos) << text;
    // Loaded again to look for the pictures, which OCR does not report.
    auto paper = ce::LoadPngBitmap(jobs.back().png);
    ASSERT_TRUE(paper.ok());
    // At least 8 rows with a black run of 44 dots or more show the pictures' frames on the paper.
    EXPECT_GE(RowsWithBlackRun(*paper, 44), 8) << "the pictures' frames";
    // The loaded paper belongs to the test and is deleted after each page.
    DeleteObject(*paper);
  }
}

}  // namespace
}  // namespace vostrel::testing
