// Pages drawn with TransparentImage (and its escape form) become dots on the virtual paper.
#include "driver/orb60/page_raster.h"
#include "driver/orb60/tests/orb60_test_util.h"

namespace orb60::driver::testing {
namespace {

// One band of 96 rows holds the whole picture.
constexpr int kBandHeight = 96;
// The test picture: a black square on the left, a middle gray (128) in the middle, white
// elsewhere.
constexpr int kSquareLeft = 16, kSquareRight = 80, kGrayLeft = 128, kGrayRight = 320, kTop = 16, kBottom = 80;
// Gray level for (x, y): 0 in the square, 128 in the gray strip, 255 elsewhere. Rows outside
// kTop..kBottom are white whatever the column.
int Picture(int x, int y) {
  if (y < kTop || y >= kBottom) return 255;
  if (x >= kSquareLeft && x < kSquareRight) return 0;
  if (x >= kGrayLeft && x < kGrayRight) return 128;
  return 255;
}

// The DOCINFOW size is 20 bytes. A failed ASSERT here only returns from this helper, so callers
// continue.
void Document(HDC dc, const std::function<void()>& pages) {
  DOCINFOW info{20, u"page test", nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(dc, &info), 0);
  pages();
  ASSERT_GT(EndDoc(dc), 0);
}

class PageTest : public DriverTest {
 protected:
  // Prints one page holding the picture at `bpp` bits and returns the job's paper.
  std::unique_ptr<PrintedPaper> PrintPicture(int bpp) {
    HDC dc = Open();
    EXPECT_NE(dc, nullptr);
    GrayDib picture(kPrintWidth, kBandHeight, bpp, Picture);
    Document(dc, [&] {
      ASSERT_GT(StartPage(dc), 0);
      ASSERT_TRUE(TransparentImage(dc, 0, 0, kPrintWidth, kBandHeight, picture.bitmap, 0, 0, kPrintWidth,
                                   kBandHeight, 0xFFFFFFFF));
      ASSERT_GT(EndPage(dc), 0);
    });
    DeleteDC(dc);
    // The page's job is expected to be the only one, and its PNG is the paper that is checked.
    auto jobs = Jobs();
    EXPECT_EQ(jobs.size(), 1u);
    return jobs.empty() ? nullptr : std::make_unique<PrintedPaper>(jobs.back().png);
  }
};

TEST_F(PageTest, BandsOfEveryDepthBecomeDots) {
  for (int bpp : {1, 8, 24}) {
    SCOPED_TRACE(bpp);
    auto paper = PrintPicture(bpp);
    ASSERT_TRUE(paper);
    ASSERT_EQ(paper->Width(), kPrintWidth);
    ASSERT_GE(paper->Height(), kBandHeight);
    // Exact shares are expected for black and white, since dithering must not scatter dots into
    // pure areas.
    EXPECT_EQ(paper->DarkShare(kSquareLeft, kTop, kSquareRight, kBottom), 1.0) << "black prints black";
    EXPECT_EQ(paper->DarkShare(0, 0, kPrintWidth, kTop), 0.0) << "white stays white";
    EXPECT_EQ(paper->DarkShare(kGrayRight, kTop, kPrintWidth, kBottom), 0.0);
    // At 1 bit, gray 128 is stored as a white bit (128 or more is white), so the gray strip is
    // only checked at 8 and 24 bits.
    if (bpp != 1) {
      double share = paper->DarkShare(kGrayLeft, kTop, kGrayRight, kBottom);
      // Gray 128 is 128/255 ≈ 0.502 bright, so Floyd–Steinberg should darken about 49.8% of the
      // dots, within 0.02.
      EXPECT_NEAR(share, 0.5, 0.02) << "half the brightness, half the dots";
    }
    // Removing the PNG lets the next depth's PrintPicture find only its own job.
    for (auto& job : Jobs()) std::filesystem::remove(job.png);  // each depth its own job
  }
}

// 300 black rows go out as GS v 0 commands of at most 128 rows. Each header is 1D 76 30 00, then
// the width 48 bytes (384 dots) and the row count as two little-endian bytes, followed by 48 ×
// rows bytes of 0xFF.
TEST_F(PageTest, TheRasterIsSentInImageCommandsOfBoundedHeight) {
  HDC dc = Open();
  GrayDib black(kPrintWidth, 300, 24, [](int, int) { return 0; });
  Document(dc, [&] {
    StartPage(dc);
    ASSERT_TRUE(TransparentImage(dc, 0, 0, kPrintWidth, 300, black.bitmap, 0, 0, kPrintWidth, 300, 0xFFFFFFFF));
    EndPage(dc);
  });
  DeleteDC(dc);
  std::vector<uint8_t> raw = ReadFile(Jobs().back().raw);
  // 128 + 128 + 44 rows, each command GS v 0 0 with 48 bytes a row, all black.
  size_t at = 0;
  for (int rows : {128, 128, 44}) {
    ASSERT_GE(raw.size(), at + 8 + 48 * rows);
    const uint8_t header[8] = {0x1D, 'v', '0', 0, 48, 0, uint8_t(rows), 0};
    EXPECT_EQ(std::memcmp(raw.data() + at, header, 8), 0) << at;
    at += 8;
    for (int i = 0; i < 48 * rows; ++i) ASSERT_EQ(raw[at + i], 0xFF);
    at += 48 * rows;
  }
  // The raw job must end exactly after the last image, so no other bytes may surround the raster.
  EXPECT_EQ(raw.size(), at);
}

TEST_F(PageTest, TheDitherMethodIsADriverSetting) {
  SetDriverValue(u"Dither", u"threshold");
  auto paper = PrintPicture(24);
  ASSERT_TRUE(paper);
  // With the threshold method, gray 128 (≈0.502) is not below one half, so the whole strip prints
  // white.
  EXPECT_EQ(paper->DarkShare(kGrayLeft, kTop, kGrayRight, kBottom), 0.0) << "just over half bright: all white";
  EXPECT_EQ(paper->DarkShare(kSquareLeft, kTop, kSquareRight, kBottom), 1.0);
}

TEST_F(PageTest, TransparentPixelsLeaveThePaperWhite) {
  HDC dc = Open();
  // Columns below 192 are black; the rest are gray 100, which equals the transparent colour given
  // below, so they must leave the paper untouched.
  GrayDib picture(kPrintWidth, 32, 24, [](int x, int) { return x < 192 ? 0 : 100; });
  Document(dc, [&] {
    StartPage(dc);
    ASSERT_TRUE(TransparentImage(dc, 0, 0, kPrintWidth, 32, picture.bitmap, 0, 0, kPrintWidth, 32, RGB(100, 100, 100)));
    EndPage(dc);
  });
  DeleteDC(dc);
  PrintedPaper paper(Jobs().back().png);
  EXPECT_EQ(paper.DarkShare(0, 0, 192, 32), 1.0);
  EXPECT_EQ(paper.DarkShare(192, 0, kPrintWidth, 32), 0.0);
}

// Global because the abort procedure gets no context. It answers true while the count is above
// zero, decrementing on every call, so 2 allows two queries and refuses the third.
int abort_answers_left = 0;
BOOL CALLBACK CountedAbort(HDC, int) { return abort_answers_left-- > 0; }

TEST_F(PageTest, TheAbortProcedureIsAskedBetweenRasterPieces) {
  HDC dc = Open();
  GrayDib black(kPrintWidth, 300, 24, [](int, int) { return 0; });
  abort_answers_left = 2;  // the band, the end of the page; then no
  ASSERT_GT(SetAbortProc(dc, CountedAbort), 0);
  DOCINFOW info{20, u"aborted", nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(dc, &info), 0);
  ASSERT_GT(StartPage(dc), 0);
  ASSERT_TRUE(TransparentImage(dc, 0, 0, kPrintWidth, 300, black.bitmap, 0, 0, kPrintWidth, 300, 0xFFFFFFFF));
  EXPECT_LT(EndPage(dc), 0);
  EXPECT_GT(AbortDoc(dc), 0);
  DeleteDC(dc);
  std::vector<uint8_t> raw = ReadFile(Jobs().back().raw);
  // One 128-row command is 8 + 48 × 128 = 6152 bytes. The refusal comes before the second piece,
  // so EndPage fails and AbortDoc still succeeds.
  EXPECT_EQ(raw.size(), 8u + 48 * 128) << "only the first piece went";
}

TEST_F(PageTest, OutOfPaperFailsThePage) {
  HDC dc = Open();
  GrayDib black(kPrintWidth, 8, 1, [](int, int) { return 0; });
  DOCINFOW info{20, u"no paper", nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(dc, &info), 0);
  ASSERT_GT(StartPage(dc), 0);
  ASSERT_TRUE(TransparentImage(dc, 0, 0, kPrintWidth, 8, black.bitmap, 0, 0, kPrintWidth, 8, 0xFFFFFFFF));
  // The paper runs out after the band is drawn but before EndPage sends it, so the failure comes
  // from sending.
  ChangePrinter([](PrinterState& s) { s.paper = PaperState::kOut; });
  EXPECT_LT(EndPage(dc), 0);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_OUT_OF_PAPER)) << "the printer's reason reaches the caller";
  AbortDoc(dc);
  DeleteDC(dc);
}

TEST_F(PageTest, TheEscapeFormsOfTheDocumentCalls) {
  HDC dc = Open();
  GrayDib black(64, 16, 8, [](int, int) { return 0; });
  abort_answers_left = 100;
  // The procedure's address travels as the 4-byte input.
  ASSERT_GT(ExtEscape(dc, SETABORTPROC, 4, reinterpret_cast<LPCSTR>(&CountedAbort), 0, nullptr), 0);
  DOCINFOW info{20, u"escapes", nullptr, nullptr, 0};
  ASSERT_GT(ExtEscape(dc, STARTDOC, 20, reinterpret_cast<LPCSTR>(&info), 0, nullptr), 0);
  char none = 0;
  ASSERT_GT(ExtEscape(dc, NEWFRAME, 1, &none, 0, nullptr), 0) << "StartPage";
  // The ten words mirror TransparentImage: destination 32,8 of 64×16, the bitmap handle cut to 32
  // bits, source 0,0 of 64×16, and -1 as the colour. The paper check at 32..96 × 8..24 matches
  // this destination.
  int32_t words[10] = {32, 8, 64, 16, int32_t(reinterpret_cast<uintptr_t>(black.bitmap)), 0, 0, 64, 16, -1};
  ASSERT_GT(ExtEscape(dc, NEXTBAND, 40, reinterpret_cast<LPCSTR>(words), 0, nullptr), 0);
  EXPECT_EQ(abort_answers_left, 99) << "asked before the band";
  ASSERT_GT(ExtEscape(dc, NEWFRAME, 0, nullptr, 0, nullptr), 0) << "EndPage";
  ASSERT_GT(ExtEscape(dc, ENDDOC, 0, nullptr, 0, nullptr), 0);
  EXPECT_LT(ExtEscape(dc, ENDDOC, 0, nullptr, 0, nullptr), 0) << "no document any more";
  // A second document that is abandoned.
  ASSERT_GT(ExtEscape(dc, STARTDOC, 20, reinterpret_cast<LPCSTR>(&info), 0, nullptr), 0);
  ASSERT_GT(ExtEscape(dc, ABORTDOC, 0, nullptr, 0, nullptr), 0);
  // With no answers left, the next query says stop, so the band in the third document fails.
  abort_answers_left = 0;
  ASSERT_GT(ExtEscape(dc, STARTDOC, 20, reinterpret_cast<LPCSTR>(&info), 0, nullptr), 0);
  ASSERT_GT(ExtEscape(dc, NEWFRAME, 1, &none, 0, nullptr), 0);
  EXPECT_LT(ExtEscape(dc, NEXTBAND, 40, reinterpret_cast<LPCSTR>(words), 0, nullptr), 0) << "the procedure said stop";
  DeleteDC(dc);
  PrintedPaper paper(Jobs().back().png);
  EXPECT_EQ(paper.DarkShare(32, 8, 96, 24), 1.0);
  EXPECT_EQ(paper.DarkShare(0, 0, 32, 24), 0.0);
  EXPECT_EQ(paper.DarkShare(96, 0, kPrintWidth, 24), 0.0);
}

// The offsets follow DEVMODEW, where a 32-character name and two version words put dmSize at 68.
// Fields 0x2 and 0x4 select paper size and paper length.
TEST_F(PageTest, DeviceCapsAndThePageLengthOfTheDeviceMode) {
  // The device mode: size at 68, fields at 72, paper size at 78, paper length at 80.
  auto devmode = [](uint32_t fields, int16_t size, int16_t length) {
    std::vector<uint8_t> record(148, 0);
    uint16_t record_size = 148;
    std::memcpy(&record[68], &record_size, 2);
    std::memcpy(&record[72], &fields, 4);
    std::memcpy(&record[78], &size, 2);
    std::memcpy(&record[80], &length, 2);
    return record;
  };
  struct Case {
    std::vector<uint8_t> record;
    int length;
  };
  // Lengths are in tenths of a millimetre at 203 dpi: 1000 → 100 mm → 799.2 → 799; A4's 297 mm →
  // 2373.7 → 2374; 500 → 399.6 → 400. A length of 32767 would be about 26187 dots, held to 26000,
  // and the default is 1600.
  const Case cases[] = {
      {{}, 1600},                            // no device mode: the default receipt
      {devmode(0x4, 0, 1000), 799},          // 100 mm
      {devmode(0x2, 9, 0), 2374},            // A4
      {devmode(0x6, 9, 500), 400},           // the length wins over the sheet
      {devmode(0x4, 0, -5), 1600},           // nonsense: the default
      {devmode(0x4, 0, 32767), 26000},       // 3.28 m: held to the longest page
  };
  for (const Case& c : cases) {
    HDC dc = Open(u"VIRTUAL:", c.record.empty() ? nullptr : c.record.data());
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), c.length);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), c.length);
    // The width is always 384 dots (48 bytes a line), whatever the device mode.
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 384);
    EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 384);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 203);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 203);
    EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 1);
    DeleteDC(dc);
  }
}

}  // namespace
}  // namespace orb60::driver::testing
