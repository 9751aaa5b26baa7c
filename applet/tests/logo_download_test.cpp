// The Logo menu: a picture chosen through the open dialog, previewed in dialog 103, downloaded
// as the exact record the virtual ORB-60 received, printed in its four sizes on the printer's
// roll, kept across a reset of the printer, and deleted.
//
// Fixtures (ImageMagick):
//   convert -size 10x3 xc:white -fill black -draw 'point 0,0' -draw 'point 9,0'
//           -draw 'line 0,2 9,2' -type bilevel logo_10x3.png
//   convert -size 400x100 gradient:red-blue -depth 8 colour_400x100.png
#include <algorithm>

#include "applet/tests/applet_fixture.h"
#include "ce/commctrl.h"
#include "driver/virtual/png_file.h"
#include "testing/golden.h"

namespace applet::testing {
namespace {

namespace fs = std::filesystem;

// Control ids the script taps or reads: kRefresh and kAutoFeedUpDown belong to the main dialog,
// and the other three belong to the preview dialog.
constexpr int kRefresh = 1059, kAutoFeedUpDown = 1006;
constexpr int kView = 1015, kBlackWhite = 1016, kStretch = 1017;
// The four print sizes are taken as the consecutive ids kPrintNormal to kPrintNormal + 3, in the
// same order as the names in ExpectedRecord and the entries of kSizes.
constexpr UINT kChooseLogo = 40004, kDeleteLogo = 1050, kPrintNormal = 1064, kResetPrinter = 40018;
// The auto feed that Connect sets; it comes back as the last byte of the download record and of
// each print job.
constexpr BYTE kFeed = 34;
const ce::automation::WindowMatch kPreview{u"Logo Preview", u"#32770"};

// Turns a check into a script step result, so a false condition fails the step with
// ERROR_INVALID_DATA.
ce::Status Expect(bool holds) { return holds ? ce::Ok() : ce::Status(ce::Error{ERROR_INVALID_DATA}); }

HWND Preview() { return ce::automation::FindWindowMatching(kPreview); }
// Looks the control up in the open preview on every call; with no preview open, GetDlgItem yields
// a null window, which counts as disabled.
bool Enabled(int id) { return IsWindowEnabled(GetDlgItem(Preview(), id)); }

// The 10 x 3 fixture: dots 0 and 9 of the top row, nothing in the middle row, a full bottom row.
const std::vector<std::string> kLogoDots = {"X........X", "..........", "XXXXXXXXXX"};

// Builds the text line printed before each size, followed by the three-byte print command whose
// last byte is the size mode, 0 to 3.
Bytes Captioned(const std::string& name, BYTE mode) {
  const std::string caption = "\nPreview LOGO '" + name + "':\n";
  Bytes bytes(caption.begin(), caption.end());
  bytes.insert(bytes.end(), {0x1D, 0x2F, mode});
  return bytes;
}

// The download job expected for logo.png: a fixed head, then the caption and print command for
// each of the four modes in order, then one feed of kFeed.
Bytes ExpectedRecord() {
  Bytes record = {0x1D, 0x2A, 2, 3, 0x01, 0x02, 0x00, 0x00, 0xFF, 0x03, 0x1B, 0x25, 0x00, 0x1B, 0x21, 0x01};
  const char* names[] = {"Normal 203x203 DPI", "Double width 101x203 DPI", "Double height 203x101 DPI",
                         "Double W/H 101x101 DPI"};
  for (BYTE m = 0; m < 4; ++m) {
    Bytes caption = Captioned(names[m], m);
    record.insert(record.end(), caption.begin(), caption.end());
  }
  record.insert(record.end(), {0x1B, 0x4A, kFeed});
  return record;
}

// The inked part of a printed roll compared with the logo scaled by sx x sy.
void ExpectPrintedLogo(const fs::path& png, int sx, int sy) {
  auto image = orb60::ReadDotPng(png);
  ASSERT_TRUE(image.ok());
  // The box starts inverted, with left at the width and right at -1, so the first inked dot sets
  // all four edges; a blank roll keeps right at -1 and fails the width check.
  int left = image->width, top = image->height, right = -1, bottom = -1, ink = 0;
  for (int y = 0; y < image->height; ++y)
    for (int x = 0; x < image->width; ++x)
      if (image->dots[size_t(y) * image->width + x]) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
        ++ink;
      }
  // Double width (sx 2, sy 1) must give a 20 x 3 box holding 24 inked dots, which are the 12 X's
  // of kLogoDots each doubled.
  ASSERT_EQ(right - left + 1, 10 * sx);
  ASSERT_EQ(bottom - top + 1, 3 * sy);
  EXPECT_EQ(ink, 12 * sx * sy);
  // Each printed dot maps back to a logo dot by dividing by the scale: at sx 2, dot x 19 on row 2
  // reads kLogoDots[2][9], which is an X.
  for (int y = 0; y < 3 * sy; ++y)
    for (int x = 0; x < 10 * sx; ++x)
      EXPECT_EQ(image->dots[size_t(top + y) * image->width + left + x] != 0, kLogoDots[y / sy][x / sx] == 'X')
          << "dot " << x << ", " << y;
}

int InkOf(const fs::path& png) {
  auto image = orb60::ReadDotPng(png);
  // A roll that cannot be read returns -1, so it never passes a check for zero ink.
  return image.ok() ? static_cast<int>(std::count(image->dots.begin(), image->dots.end(), 1)) : -1;
}

class LogoTest : public AppletTest {
 protected:
  void SetUp() override {
    AppletTest::SetUp();
    // Both fixtures go into the emulated device's My Documents, where the open-dialog paths below
    // find them.
    fs::copy_file(fs::path(APPLET_FIXTURES) / "logo_10x3.png", device_.HostPath("My Documents/logo.png"));
    fs::copy_file(fs::path(APPLET_FIXTURES) / "colour_400x100.png", device_.HostPath("My Documents/wide.png"));
  }

  // Connected, with the auto feed the print commands send.
  static void Connect(Script& script) {
    // After the refresh, the up-down is set straight to kFeed, the feed that every print job is
    // expected to end with.
    script.WaitForWindow(kMainDialog).Tap(kRefresh).WaitForWindow(kMainDialog).Do("auto feed 34", [] {
      SendDlgItemMessageW(Dialog(), kAutoFeedUpDown, UDM_SETPOS, 0, MAKELONG(kFeed, 0));
      return ce::Ok();
    });
  }
  static void Choose(Script& script, const char16_t* path) {
    // Leaves the script waiting on the preview, so the steps that follow act on it.
    script.ChooseMenuCommand(kChooseLogo).ChooseFile(path).WaitForWindow(kPreview);
  }
  std::vector<fs::path> JobPngs() const {
    std::vector<fs::path> pngs;
    // Rolls are listed in the printer's job order and are used at the same indexes as JobBytes.
    for (const orb60::PrintedJob& job : orb60::ListJobs(device_.Root() / ".orb60")) pngs.push_back(job.png);
    return pngs;
  }
};

TEST_F(LogoTest, DownloadedLogoPrintsInEachSizeSurvivesAResetAndIsDeleted) {
  Script script;
  Connect(script);
  Choose(script, u"\\My Documents\\logo.png");
  script
      .Do("a colour picture that fits: only black and white to choose",
          [] {
            // Download stays disabled until black and white is chosen, and stretching cannot be
            // chosen for this picture.
            return Expect(Enabled(kView) && Enabled(kBlackWhite) && !Enabled(kStretch) && !Enabled(IDOK));
          })
      .ExpectChecked(kBlackWhite, BST_UNCHECKED)
      .ExpectChecked(kStretch, BST_CHECKED)
      .Tap(kBlackWhite)
      .Do("Download enabled", [] { return Expect(Enabled(IDOK)); })
      .Tap(IDOK)
      .WaitForWindow(kMainDialog);
  // Jobs 1 to 4: one print per size, normal first.
  for (UINT command = kPrintNormal; command < kPrintNormal + 4; ++command)
    script.ChooseMenuCommand(command).WaitForWindow(kMainDialog);
  // Jobs 5 to 8 are reset, print, delete, print; the print after the reset must still show the
  // logo, and the print after the delete must show nothing.
  script.ChooseMenuCommand(kResetPrinter)
      .WaitForWindow(kMainDialog)
      .ChooseMenuCommand(kPrintNormal)
      .WaitForWindow(kMainDialog)
      .ChooseMenuCommand(kDeleteLogo)
      .WaitForWindow(kMainDialog)
      .ChooseMenuCommand(kPrintNormal)
      .WaitForWindow(kMainDialog)
      .ChooseMenuCommand(IDCANCEL);
  RunApplet(script);

  const std::vector<Bytes> jobs = JobBytes();
  ASSERT_EQ(jobs.size(), 9u);
  EXPECT_EQ(jobs[0], ExpectedRecord());
  // Each print sends only the print command for its mode, followed by the feed.
  for (BYTE m = 0; m < 4; ++m) EXPECT_EQ(jobs[1 + m], (Bytes{0x1D, 0x2F, m, 0x1B, 0x4A, kFeed}));
  // Job 7, the delete, must be exactly these five bytes.
  EXPECT_EQ(jobs[7], (Bytes{0x1D, 0x2A, 0x00, 0x00, 0x00}));

  const std::vector<fs::path> pngs = JobPngs();
  const struct {
    const char* size;
    int sx, sy;
  } kSizes[] = {{"normal", 1, 1}, {"double width", 2, 1}, {"double height", 1, 2}, {"doubled", 2, 2}};
  for (int m = 0; m < 4; ++m) {
    SCOPED_TRACE(kSizes[m].size);
    // Rolls 1 to 4 pair with kSizes by mode, so mode 2 must print the logo 10 x 6.
    ExpectPrintedLogo(pngs[1 + m], kSizes[m].sx, kSizes[m].sy);
  }
  {
    SCOPED_TRACE("after the printer's reset");
    ExpectPrintedLogo(pngs[6], 1, 1);
  }
  // Roll 8 is the print after the delete; the -1 from an unreadable roll also fails here.
  EXPECT_EQ(InkOf(pngs[8]), 0) << "the deleted logo printed";
  // The printer's state must hold no logo at the end, not merely print none.
  EXPECT_TRUE(PrinterNow().logo.Empty());
}

// The printer keeps the logo in its lasting state: a printer started afresh prints it.
TEST_F(LogoTest, TheLogoOutlivesTheVirtualPrinter) {
  Script script;
  Connect(script);
  Choose(script, u"\\My Documents\\logo.png");
  script.Tap(kBlackWhite).Tap(IDOK).WaitForWindow(kMainDialog).ChooseMenuCommand(IDCANCEL);
  RunApplet(script);

  // A new virtual printer built from the device's stored state, separate from the one the applet
  // used.
  auto restarted = orb60::VirtualPrinter::ForCurrentDevice();
  ASSERT_TRUE(restarted.ok());
  // Feeds the normal print command on its own, the same three bytes that Captioned ends with for
  // mode 0.
  ASSERT_TRUE((*restarted)->Feed(Bytes{0x1D, 0x2F, 0x00}).ok());
  auto job = (*restarted)->FinishJob();
  // Both the call and the presence of a finished job are required before its roll is read.
  ASSERT_TRUE(job.ok() && job->has_value());
  ExpectPrintedLogo((*job)->png, 1, 1);
}

TEST_F(LogoTest, AWidePictureIsFittedToThePrinter) {
  const fs::path shot = device_.HostPath("logo_preview.png");
  Script script;
  Connect(script);
  Choose(script, u"\\My Documents\\wide.png");
  // Unlike logo.png, this picture offers stretching, initially unchecked, and Download stays off
  // in colour even once the picture is stretched.
  script.Do("both boxes to choose", [] { return Expect(Enabled(kBlackWhite) && Enabled(kStretch) && !Enabled(IDOK)); })
      .ExpectChecked(kStretch, BST_UNCHECKED)
      .Tap(kStretch)
      .Do("stretched in colour: no Download", [] { return Expect(!Enabled(IDOK)); })
      .Tap(kBlackWhite)
      .Do("Download enabled", [] { return Expect(Enabled(IDOK)); })
      .SaveScreenshot(shot)
      .Tap(IDOK)
      .WaitForWindow(kMainDialog)
      .ChooseMenuCommand(IDCANCEL);
  RunApplet(script);
  const orb60::PrinterState printer = PrinterNow();
  EXPECT_EQ(printer.logo.width_bytes, 48);
  EXPECT_EQ(printer.logo.height, 96);
  ASSERT_EQ(JobBytes().size(), 1u);
  // The record's length follows from the sizes checked above: 48 x 96 = 4608, plus 161 + 25 = 186,
  // which makes 4794 bytes in all.
  EXPECT_EQ(JobBytes()[0].size(), 48u * 96 + 161 + 25);
  // The screenshot of the preview showing the fitted picture is compared with a stored golden
  // image.
  ce::testing::ExpectMatchesGolden(shot, CE_GOLDEN_DIR, "applet_logo_preview");
}

TEST_F(LogoTest, CancelAndUnreadablePicturesSendNothing) {
  // A text file under a picture's name, so it can be chosen but not read as a picture.
  std::ofstream(device_.HostPath("My Documents/words.png")) << "not a picture";
  Script script;
  Connect(script);
  Choose(script, u"\\My Documents\\logo.png");
  script.Tap(kBlackWhite).Tap(IDCANCEL).WaitForWindow(kMainDialog);
  Choose(script, u"\\My Documents\\wide.png");
  // PostMessageW returns nonzero once the close is queued, and the preview must then go away
  // without downloading.
  script.Do("closed by its window", [] { return Expect(PostMessageW(Preview(), WM_CLOSE, 0, 0)); })
      .WaitForWindow(kMainDialog)
      .ChooseMenuCommand(kChooseLogo)
      .ChooseFile(u"\\My Documents\\words.png")
      .ExpectMessageBox(u"Invalid picture file!")
      .AnswerMessageBox(IDOK)
      .WaitForWindow(kMainDialog)
      .ChooseMenuCommand(IDCANCEL);
  RunApplet(script);
  // Cancel, closing the window and an unreadable file are three ways out of the preview, and none
  // of them may send a job or leave a logo.
  EXPECT_TRUE(JobBytes().empty());
  EXPECT_TRUE(PrinterNow().logo.Empty());
}

}  // namespace
}  // namespace applet::testing
