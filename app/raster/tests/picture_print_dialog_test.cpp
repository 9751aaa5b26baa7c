// The picture print dialog driven through its own loop and the real page-setup dialog,
// printing through the ORB-60 driver to the virtual ORB-60: what it shows, the paper that
// comes out, the settings it keeps, the ways it ends without a print, and its messages.
#include <cstring>
#include <filesystem>
#include <functional>

#include "app/printlink/print_progress.h"
#include "app/printlink/tests/printlink_fixture.h"
#include "app/raster/picture_print_dialog.h"
#include "app/raster/tests/document_call_log.h"
#include "app/raster/tests/gray_wedge.h"
#include "app/res/main_dialog_ids.h"
#include "app/res/picture_print_ids.h"
#include "automation/automation.h"
#include "automation/script.h"
#include "ce/commctrl.h"
#include "ce/files.h"
#include "ce/gdi_platform.h"
#include "ce/sync.h"
#include "framework/application.h"
#include "gdi/png_files.h"
#include "kit/bitmap_view.h"

namespace vostrel::testing {
namespace {

using ce::automation::DialogAnswer;
using ce::automation::PageOrientation;
using ce::automation::PageRange;
using ce::automation::PageSetupChoice;
using ce::automation::Script;

// The window title each script waits for before it acts.
constexpr char16_t kCaption[] = u"Picture printing preview";
// The device path of the picture SetUp saves.
constexpr char16_t kPicturePath[] = u"\\picture.png";

// A 24-bit picture whose pixel (x, y) is colour(x, y).
HBITMAP PictureOf(int width, int height, const std::function<COLORREF(int, int)>& colour) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // A negative height makes the DIB top-down, so row y starts at y * stride from the start of the
  // bits.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap) return nullptr;
  // DIB rows are padded to four bytes: a width of 2 takes 6 bytes and pads to 8, while 192 takes
  // 576 and needs none.
  const int stride = (width * 3 + 3) & ~3;
  auto* rows = static_cast<BYTE*>(bits);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const COLORREF c = colour(x, y);
      BYTE* pixel = rows + y * stride + x * 3;
      // A 24-bit DIB keeps each pixel in blue, green, red order.
      pixel[0] = GetBValue(c), pixel[1] = GetGValue(c), pixel[2] = GetRValue(c);
    }
  }
  return bitmap;
}

// A picture whose left half is black and right half white.
HBITMAP HalfBlackPicture(int width, int height) {
  // Columns below width / 2 are black: for 192, columns 0 to 95 are black and 96 to 191 white.
  return PictureOf(width, height, [width](int x, int) { return x < width / 2 ? RGB(0, 0, 0) : RGB(255, 255, 255); });
}

// The mean brightness (0 black, 1 white) of a 24-bit picture, on its colours' encoded values
// as the handheld weighs them when it turns colours to gray.
double MeanBrightness(HBITMAP picture) {
  BITMAP bm{};
  GetObjectW(picture, sizeof bm, &bm);
  // Reads the DIB's bits directly, so the bitmap has to carry them in memory.
  const auto* bits = static_cast<const uint8_t*>(bm.bmBits);
  double sum = 0;
  for (int y = 0; y < bm.bmHeight; ++y) {
    for (int x = 0; x < bm.bmWidth; ++x) {
      const uint8_t* pixel = bits + size_t(y) * bm.bmWidthBytes + size_t(x) * 3;
      // Byte 0 is blue, so the weights 0.114, 0.587 and 0.299 fall on blue, green and red.
      sum += (0.114 * pixel[0] + 0.587 * pixel[1] + 0.299 * pixel[2]) / 255;
    }
  }
  return sum / (double(bm.bmWidth) * bm.bmHeight);
}

// A 24-bit picture whose pixels are black where `dark(row, column)` says, white elsewhere.
template <typename Dark>
HBITMAP PatternPicture(int width, int height, Dark dark) {
  // Only a 24-bit top-down DIB of the right size is wanted here; every one of its pixels is
  // overwritten below.
  HBITMAP bitmap = HalfBlackPicture(width, height);
  if (!bitmap) return nullptr;
  DIBSECTION section{};
  GetObjectW(bitmap, sizeof section, &section);
  auto* rows = static_cast<BYTE*>(section.dsBm.bmBits);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      std::memset(rows + size_t(y) * section.dsBm.bmWidthBytes + size_t(x) * 3, dark(y, x) ? 0x00 : 0xFF, 3);
  return bitmap;
}

class PicturePrintDialogTest : public PrintLinkTest {
 protected:
  void SetUp() override {
    PrintLinkTest::SetUp();
    SetPageSetupRunner(nullptr);  // the real dialog
    app_.SetRegistryKey(u"Merilon");
    // The dialog's preview is a bitmap view, so its class has to be registered before any dialog
    // opens.
    kit::RegisterBitmapView(GetModuleHandleW(nullptr));
    // The 192 x 100 half-black picture becomes picture.png at the device root, the file
    // kPicturePath names.
    HBITMAP picture = HalfBlackPicture(192, 100);
    ASSERT_NE(picture, nullptr);
    ASSERT_TRUE(ce::SaveBitmapPng(picture, device_.HostPath("picture.png")).ok());
    DeleteObject(picture);
  }
  void TearDown() override {
    kit::UnregisterBitmapView(GetModuleHandleW(nullptr));
    PrintLinkTest::TearDown();
  }

  int Setting(const char16_t* key) const {
    // The -1 default tells a setting that was never written from any stored value.
    return static_cast<int>(app_.GetProfileInt(kPictureSection, key, -1));
  }
  void SetSetting(const char16_t* key, int value) { ASSERT_TRUE(app_.WriteProfileInt(kPictureSection, key, value)); }

  // Opens the dialog on `path` (or `bitmap`), lets `before` act, then `finish` ends it.
  int Run(const std::u16string& path, HBITMAP bitmap, const std::function<void(Script&)>& before,
          const std::function<void(Script&)>& finish) {
    PicturePrintDialog dialog(path, bitmap, owner_);
    Script script;
    script.WaitForWindow({kCaption});
    if (before) before(script);
    finish(script);
    // Started before DoModal, so the script acts while the modal loop runs.
    StartScript(script);
    int result = dialog.DoModal();
    EXPECT_TRUE(script.Finished()) << script.FailureText();
    script.Stop();
    return result;
  }
  int PrintThroughDialog(const std::u16string& path, PageSetupChoice choice,
                         const std::function<void(Script&)>& before = nullptr) {
    // OK on the dialog, then the page setup dialog that follows is answered with `choice`; the
    // empty choice accepts it as offered.
    return Run(path, nullptr, before, [&](Script& s) { s.ChooseMenuCommand(IDOK).ConfirmPageSetup(choice); });
  }

  ce::fw::Application app_{u"Vostrel"};
};

TEST_F(PicturePrintDialogTest, ShowsThePictureAndTheStoredChoices) {
  // The stored values seen below: 2 selects "Right", vertical 1 "Center in Page", stretch 1 the
  // width radio.
  SetSetting(kPictureHAlignKey, 2);
  SetSetting(kPictureVAlignKey, 1);
  SetSetting(kPictureStretchKey, 1);
  PicturePrintDialog dialog(kPicturePath, nullptr, owner_);
  Script script;
  script.WaitForWindow({kCaption})
      .ExpectChecked(res::kStretchNoneRadio, BST_UNCHECKED)
      .ExpectChecked(res::kStretchWidthRadio, BST_CHECKED)
      .ExpectChecked(res::kStretchFitRadio, BST_UNCHECKED)
      .ExpectText(res::kHorizontalAlignCombo, u"Right")
      .ExpectText(res::kVerticalAlignCombo, u"Center in Page")
      .Do("look", [&] {
        HWND view = dialog.GetDlgItem(res::kPictureView);
        EXPECT_NE(view, nullptr);
        EXPECT_NE(dialog.Bitmap(), nullptr);
        // The preview shows the very bitmap the dialog holds.
        EXPECT_EQ(reinterpret_cast<HBITMAP>(SendMessageW(view, STM_GETIMAGE, IMAGE_BITMAP, 0)), dialog.Bitmap());
        const std::u16string items[2][3] = {{u"Left", u"Center in Page", u"Right"}, {u"Top", u"Center in Page", u"Bottom"}};
        const int combos[2] = {res::kHorizontalAlignCombo, res::kVerticalAlignCombo};
        for (int c = 0; c < 2; ++c) {
          HWND combo = dialog.GetDlgItem(combos[c]);
          EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 3);
          for (int i = 0; i < 3; ++i) {
            WCHAR text[32] = {};
            SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            EXPECT_EQ(std::u16string(text), items[c][i]);
          }
        }
        HWND bar = dialog.MenuBar();
        EXPECT_EQ(SendMessageW(bar, TB_BUTTONCOUNT, 0, 0), 2);
        return ce::Ok();
      })
      .Tap(res::kStretchFitRadio)
      .ChooseMenuCommand(IDCANCEL);
  StartScript(script);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_TRUE(script.Finished()) << script.FailureText();
  EXPECT_EQ(Setting(kPictureStretchKey), 1) << "cancel stores nothing";
  EXPECT_TRUE(Jobs().empty());
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(PicturePrintDialogTest, PrintsThePictureStretchedToTheWidthAndStoresTheChoices) {
  EXPECT_EQ(PrintThroughDialog(kPicturePath, {}, [](Script& s) {
              // Combo indices pick the second horizontal item and the first vertical one, stored
              // as 1 and 0.
              s.Tap(res::kStretchWidthRadio).PickItem(res::kHorizontalAlignCombo, 1).PickItem(res::kVerticalAlignCombo, 0);
            }),
            IDOK);
  EXPECT_TRUE(boxes_.empty()) << (boxes_.empty() ? "" : "box shown");
  EXPECT_EQ(Setting(kPictureStretchKey), 1);
  EXPECT_EQ(Setting(kPictureHAlignKey), 1);
  EXPECT_EQ(Setting(kPictureVAlignKey), 0);
  auto jobs = Jobs();
  ASSERT_EQ(jobs.size(), 1u);
  auto paper = ce::LoadPngBitmap(jobs[0].png);
  ASSERT_TRUE(paper.ok());
  BITMAP bm{};
  GetObjectW(*paper, sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 384);
  // 192 x 100 became 384 x 200: the left half of the paper black, the right half white.
  EXPECT_GE(bm.bmHeight, 200);
  // The areas keep 8 dots away from the paper's edges and from the middle at 192, where the halves
  // meet.
  EXPECT_GT(PrintedPaper(*paper).DarkShare(8, 8, 184, 192), 0.95) << "the dark half";
  EXPECT_LT(PrintedPaper(*paper).DarkShare(200, 8, 376, 192), 0.05) << "the light half";
  DeleteObject(*paper);
}

TEST_F(PicturePrintDialogTest, WithoutStretchTheAlignmentPlacesThePicture) {
  struct Case {
    const char* name;
    int h_align;
    int dark_left, light_left;  // a column inside the black half, one inside the white half
  } const cases[] = {{"left", 0, 40, 140}, {"right", 2, 232, 332}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the previous case's job so Jobs() holds only this print.
    for (const auto& job : Jobs()) std::filesystem::remove(job.png), std::filesystem::remove(job.raw);
    SetSetting(kPictureStretchKey, 0);
    SetSetting(kPictureHAlignKey, c.h_align);
    ASSERT_EQ(PrintThroughDialog(kPicturePath, {}), IDOK);
    auto jobs = Jobs();
    ASSERT_EQ(jobs.size(), 1u);
    auto paper = ce::LoadPngBitmap(jobs[0].png);
    ASSERT_TRUE(paper.ok());
    EXPECT_GT(PrintedPaper(*paper).DarkShare(c.dark_left, 10, c.dark_left + 40, 90), 0.95);
    EXPECT_LT(PrintedPaper(*paper).DarkShare(c.light_left, 10, c.light_left + 40, 90), 0.05);
    // The part of the paper outside the picture, 0 to 180 for the right case and 200 to 384 for
    // the left.
    EXPECT_LT(PrintedPaper(*paper).DarkShare(c.h_align ? 0 : 200, 10, c.h_align ? 180 : 384, 90), 0.05)
        << "nothing beside it";
    DeleteObject(*paper);
  }
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(PicturePrintDialogTest, EndingsWithoutAPrint) {
  struct Case {
    const char* name;
    std::u16string path;
    PageSetupChoice choice;
    std::function<void()> prepare;
    std::vector<std::u16string> boxes;
  } const cases[] = {
      {"page setup cancelled", kPicturePath, {PageRange::AsOffered, PageOrientation::AsOffered, DialogAnswer::Cancel},
       nullptr, {}},
      {"no picture", u"\\missing.png", {}, nullptr, {u"Not a valid image!"}},
      // Last: the printer stays broken.
      {"no ORB-60", kPicturePath, {},
       [] {
         // Points the ORB-60 printer entry at a driver that does not exist, so connecting fails.
         HKEY key = nullptr;
         RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"Printers\\ORB-60", 0, 0, &key);
         // 34 bytes: the driver name's 16 characters and its terminator, two bytes each.
         RegSetValueExW(key, u"Driver", 0, REG_SZ, reinterpret_cast<const BYTE*>(u"nosuchdriver.dll"), 34);
         RegCloseKey(key);
       },
       {u"Can not connect to a valid printer!"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boxes_.clear();
    SetSetting(kPictureStretchKey, 0);
    if (c.prepare) c.prepare();
    // The missing file only gets OK, because its message box comes before any page setup.
    int result = c.path == kPicturePath
                     ? PrintThroughDialog(c.path, c.choice, [](Script& s) { s.Tap(res::kStretchFitRadio); })
                     : Run(c.path, nullptr, [](Script& s) { s.Tap(res::kStretchFitRadio); },
                           [](Script& s) { s.ChooseMenuCommand(IDOK); });
    // Each ending still closes the dialog with IDOK.
    EXPECT_EQ(result, IDOK) << "the dialog closes whatever the outcome";
    EXPECT_EQ(BoxTexts(), c.boxes);
    for (const auto& box : boxes_) EXPECT_EQ(box.type, 0x40030u);
    EXPECT_TRUE(Jobs().empty());
    // Fit was tapped in every case, and stored as 2 though nothing printed.
    EXPECT_EQ(Setting(kPictureStretchKey), 2) << "the choices are stored";
    // Nothing of a started print is left: no progress window, no job event, and the owner enabled
    // again.
    EXPECT_EQ(FindWindowW(nullptr, u"Printing\u2026"), nullptr);
    EXPECT_EQ(OpenEventW(EVENT_ALL_ACCESS, FALSE, kJobEventName), nullptr);
    EXPECT_TRUE(IsWindowEnabled(owner_));
  }
}

TEST_F(PicturePrintDialogTest, AGivenPictureIsPrintedAndDeletedWhenTheDialogCloses) {
  // 384 wide, so with width only stretch it prints at its own size.
  HBITMAP given = HalfBlackPicture(384, 40);
  ASSERT_NE(given, nullptr);
  SetSetting(kPictureStretchKey, 1);  // exactly the page's width: printed as it is
  EXPECT_EQ(Run(kClipboardPicturePath, given, nullptr,
                [](Script& s) { s.ChooseMenuCommand(IDOK).ConfirmPageSetup({}); }),
            IDOK);
  EXPECT_TRUE(boxes_.empty());
  BITMAP bm{};
  // GetObjectW returns 0 for a handle that no longer exists, showing the dialog took the given
  // picture and deleted it.
  EXPECT_EQ(GetObjectW(given, sizeof bm, &bm), 0) << "the dialog deleted the picture it held";
  auto jobs = Jobs();
  ASSERT_EQ(jobs.size(), 1u);
  auto paper = ce::LoadPngBitmap(jobs[0].png);
  ASSERT_TRUE(paper.ok());
  EXPECT_GT(PrintedPaper(*paper).DarkShare(8, 4, 184, 36), 0.95);
  EXPECT_LT(PrintedPaper(*paper).DarkShare(200, 4, 376, 36), 0.05);
  DeleteObject(*paper);
}

// A picture prints as dark as it looks: each colour's share of black dots is about one less its
// brightness on its encoded values, the picture's shadows keep their steps and a photograph
// keeps its mean. The photograph is tests/fixtures/plasma.png (see the README there).
TEST_F(PicturePrintDialogTest, PicturesPrintAsDarkAsTheyLook) {
  // Prints a device file with width only stretch after clearing earlier jobs, and returns the
  // loaded paper for the caller to delete, or null when the job or the file is missing.
  auto print = [&](const char* file) -> HBITMAP {
    for (const auto& job : Jobs()) std::filesystem::remove(job.png), std::filesystem::remove(job.raw);
    // The ASCII name is widened a character at a time into a device path at the root, as
    // "wedge.png" gives "\wedge.png".
    EXPECT_EQ(PrintThroughDialog(u"\\" + std::u16string(file, file + std::strlen(file)), {},
                                 [](Script& s) { s.Tap(res::kStretchWidthRadio); }),
              IDOK);
    auto jobs = Jobs();
    EXPECT_EQ(jobs.size(), 1u);
    if (jobs.size() != 1) return nullptr;
    auto paper = ce::LoadPngBitmap(jobs[0].png);
    EXPECT_TRUE(paper.ok());
    return paper.ok() ? *paper : nullptr;
  };
  auto save = [&](const char* file, HBITMAP picture) {
    ASSERT_NE(picture, nullptr);
    ASSERT_TRUE(ce::SaveBitmapPng(picture, device_.HostPath(file)).ok());
    DeleteObject(picture);
  };

  {
    SCOPED_TRACE("the wedge");
    // Exactly the page's width, so width only leaves the wedge unscaled and its steps print at the
    // positions the checks expect.
    save("wedge.png", PictureOf(kWedgeWidth, kWedgeHeight, [](int x, int) {
           const BYTE level = BYTE(WedgeLevel(x));
           return RGB(level, level, level);
         }));
    HBITMAP paper = print("wedge.png");
    ASSERT_NE(paper, nullptr);
    ExpectWedgePrinted(paper, 0);
    DeleteObject(paper);
  }
  {
    SCOPED_TRACE("a middle gray");
    save("gray.png", PictureOf(kWedgeWidth, kWedgeHeight, [](int, int) { return RGB(128, 128, 128); }));
    HBITMAP paper = print("gray.png");
    ASSERT_NE(paper, nullptr);
    // A gray of 128 should give 1 - 128 / 255, close to half the dots black, within 0.02.
    EXPECT_NEAR(PrintedPaper(paper).DarkShare(0, 0, kWedgeWidth, kWedgeHeight), 1 - 128 / 255.0, 0.02);
    DeleteObject(paper);
  }
  {
    SCOPED_TRACE("a photograph");
    const std::filesystem::path fixture = std::filesystem::path(VOSTREL_RASTER_FIXTURES) / "plasma.png";
    auto picture = ce::LoadPngBitmap(fixture);
    ASSERT_TRUE(picture.ok());
    // Measured on the source picture, before it is printed.
    const double mean = MeanBrightness(*picture);
    DeleteObject(*picture);
    // The file is printed from the device, so it is copied there as well.
    std::filesystem::copy_file(fixture, device_.HostPath("plasma.png"));
    HBITMAP paper = print("plasma.png");
    ASSERT_NE(paper, nullptr);
    // 192 x 128, twice as large on the paper.
    EXPECT_NEAR(PrintedPaper(paper).DarkShare(0, 0, 384, 256), 1 - mean, 0.03) << "mean brightness " << mean;
    DeleteObject(paper);
  }
  EXPECT_TRUE(boxes_.empty());
}

}  // namespace
}  // namespace vostrel::testing

namespace vostrel::testing {
namespace {

// The view's creation record as the dialog's template gives it, seen before the view's own
// procedure changes its scroll bars.
struct ViewCreation {
  // Static so the values survive the dialog and can be checked once it has closed.
  static inline DWORD style = 0;
  static inline std::u16string text;
  static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
    // Taken at WM_NCCREATE, the first message to carry the creation record, before the view's
    // procedure changes its scroll bars.
    if (message == WM_NCCREATE && lparam) {
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
      style = static_cast<DWORD>(create->style);
      text = create->lpszName ? create->lpszName : u"";
    }
    // Everything is passed on, so the preview behaves as the normal bitmap view.
    return kit::BitmapViewProc(hwnd, message, wparam, lparam);
  }
};

TEST_F(PicturePrintDialogTest, ThePreviewIsTheTemplatesBitmapViewAndALargePictureStartsCentred) {
  // Swaps the class SetUp registered for one whose procedure records its creation.
  kit::UnregisterBitmapView(GetModuleHandleW(nullptr));
  ASSERT_NE(kit::RegisterBitmapView(GetModuleHandleW(nullptr), ViewCreation::Proc), 0);
  // Larger than the preview in both directions, so both scroll bars have a range; each starts at
  // half its maximum.
  PicturePrintDialog dialog(kClipboardPicturePath, HalfBlackPicture(900, 700), owner_);
  Script script;
  script.WaitForWindow({kCaption})
      .Do("centred",
          [&] {
            HWND view = dialog.GetDlgItem(res::kPictureView);
            for (int bar : {SB_HORZ, SB_VERT}) {
              SCROLLINFO info{};
              info.cbSize = sizeof info;
              info.fMask = SIF_ALL;
              EXPECT_TRUE(GetScrollInfo(view, bar, &info)) << bar;
              EXPECT_GT(info.nMax, 0) << bar;
              EXPECT_EQ(info.nPos, info.nMax / 2) << bar;
            }
            return ce::Ok();
          })
      .ChooseMenuCommand(IDCANCEL);
  StartScript(script);
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_TRUE(script.Finished()) << script.FailureText();
  // The style and text are those the dialog's template gives the view.
  EXPECT_EQ(ViewCreation::style, 0x5030030Eu);
  EXPECT_EQ(ViewCreation::text, u"Bitmap");
}

TEST_F(PicturePrintDialogTest, APictureTallerThanThePagePrintsPageByPage) {
  // 3400 rows on pages of 1600: two full pages and one of 200 rows, told apart by their ink.
  HBITMAP tall = PatternPicture(384, 3400, [](int row, int column) {
    // Rows 0 to 1599 are black on the left half, 1600 to 3199 on the right half, and 3200 to 3399
    // all black, so each page has its own ink.
    if (row < 1600) return column < 192;
    if (row < 3200) return column >= 192;
    return true;
  });
  ASSERT_NE(tall, nullptr);
  ASSERT_TRUE(ce::SaveBitmapPng(tall, device_.HostPath("tall.png")).ok());
  DeleteObject(tall);
  SetSetting(kPictureStretchKey, 0);
  // Records the document name, the progress lines and the bands drawn during the print.
  DocumentCallLog::Install();

  EXPECT_EQ(PrintThroughDialog(u"\\tall.png", {}), IDOK);
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(DocumentCallLog::document_name, u"\\tall.png");
  EXPECT_EQ(DocumentCallLog::progress_lines,
            (std::vector<std::u16string>{u"Printing page 1 from 3\u2026", u"Printing page 2 from 3\u2026",
                                         u"Printing page 3 from 3\u2026", u"Waiting end of print\u2026"}));
  using Band = DocumentCallLog::Band;
  // Each band starts where the previous page ended, at source rows 0, 1600 and 3200; the last one
  // is the 200 rows left over.
  EXPECT_EQ(DocumentCallLog::bands, (std::vector<Band>{{0, 0, 384, 1600, 0, 0},
                                                       {0, 0, 384, 1600, 0, 1600},
                                                       {0, 0, 384, 200, 0, 3200}}));
  auto jobs = Jobs();
  ASSERT_EQ(jobs.size(), 1u);
  auto paper = ce::LoadPngBitmap(jobs[0].png);
  ASSERT_TRUE(paper.ok());
  BITMAP bm{};
  GetObjectW(*paper, sizeof bm, &bm);
  EXPECT_GE(bm.bmHeight, 3400);
  // The areas keep 20 rows away from the page boundaries at 1600 and 3200.
  EXPECT_GT(PrintedPaper(*paper).DarkShare(8, 20, 184, 1580), 0.95) << "page 1: the left half";
  EXPECT_LT(PrintedPaper(*paper).DarkShare(200, 20, 376, 1580), 0.05);
  EXPECT_LT(PrintedPaper(*paper).DarkShare(8, 1620, 184, 3180), 0.05) << "page 2: the right half";
  EXPECT_GT(PrintedPaper(*paper).DarkShare(200, 1620, 376, 3180), 0.95);
  EXPECT_GT(PrintedPaper(*paper).DarkShare(8, 3210, 376, 3390), 0.95) << "page 3: all of it";
  DeleteObject(*paper);
}

TEST_F(PicturePrintDialogTest, AFailedScalingSaysSoWhileBusyAndStoresNothing) {
  // "Width only" makes 2 x 200 dots 384 x 38400: too tall a bitmap for the platform.
  SetSetting(kPictureStretchKey, 0);
  struct SeenWithTheBox {
    std::u16string title;
    bool dialog_enabled = true;
    bool progress_shown = true;
    bool event_open = true;
  } seen;
  // Two dots wide: width only scales by 384 / 2 = 192, so 200 rows would become 38400.
  PicturePrintDialog dialog(kClipboardPicturePath, HalfBlackPicture(2, 200), owner_);
  Script script;
  script.WaitForWindow({kCaption}).Tap(res::kStretchWidthRadio).ChooseMenuCommand(IDOK).ConfirmPageSetup({});
  StartScript(script);
  // Set after the script starts; when the box appears it records the title, the dialog's state,
  // the progress window and the job event, then closes the box with OK.
  ce::user::SetMessageBoxObserver([&](const ce::user::MessageBoxRecord& record) {
    boxes_.push_back(record);
    seen.title = NavBarText();
    seen.dialog_enabled = IsWindowEnabled(dialog.Handle()) != FALSE;
    seen.progress_shown = FindWindowW(nullptr, u"Printing\u2026") != nullptr;
    HANDLE event = OpenEventW(EVENT_ALL_ACCESS, FALSE, kJobEventName);
    seen.event_open = event != nullptr;
    // Only the test's own handle is closed; a found event just means the print was still set up.
    if (event) CloseHandle(event);
    PostMessageW(record.box, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(script.Finished()) << script.FailureText();
  script.Stop();

  EXPECT_EQ(BoxTexts(), std::vector<std::u16string>{u"Not a valid image!"});
  EXPECT_EQ(seen.title.rfind(u"ORB-60:", 0), 0u) << "the busy title still shows with the message";
  EXPECT_FALSE(seen.dialog_enabled);
  EXPECT_FALSE(seen.progress_shown) << "the progress dialog went first";
  EXPECT_FALSE(seen.event_open);
  EXPECT_NE(NavBarText().rfind(u"ORB-60:", 0), 0u) << "then the busy indicator ended";
  EXPECT_TRUE(IsWindowEnabled(owner_));
  EXPECT_TRUE(Jobs().empty());
  // The width radio was tapped yet the stored stretch stays 0, and the alignments were never
  // written at all.
  EXPECT_EQ(Setting(kPictureStretchKey), 0) << "the choice made in the dialog is not stored";
  EXPECT_EQ(Setting(kPictureHAlignKey), -1);
  EXPECT_EQ(Setting(kPictureVAlignKey), -1);
}

}  // namespace
}  // namespace vostrel::testing
