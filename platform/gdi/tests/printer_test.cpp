// Printer DCs on the recording test driver: what reaches the driver, in which order.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

#include "ce/gdi.h"
#include "driver/recording_driver.h"
#include "testing/canvas.h"

namespace ce::testing {
namespace {

// The driver path as UTF-16, made by joining the u"" prefix to the narrow path macro, for
// CreateDCW.
const char16_t kDriver[] = u"" CE_TEST_DRIVER_DIR "/ce_test_printer_driver.so";


class PrinterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test opens the same module itself to reach the record; calls caused by CreateDCW show up
    // there, so both share one copy of the driver's static array.
    module_ = dlopen(CE_TEST_DRIVER_DIR "/ce_test_printer_driver.so", RTLD_NOW);
    ASSERT_NE(module_, nullptr) << dlerror();
    calls_ = reinterpret_cast<RecordedCallsProc>(dlsym(module_, "RecordedCalls"));
    // The record outlives a test, so it is emptied before the DC is made; each test's record then
    // begins with "open".
    reinterpret_cast<ResetRecordProc>(dlsym(module_, "ResetRecord"))();
    dc_ = CreateDCW(kDriver, u"ORB-60", u"VIRTUAL:", nullptr);
    ASSERT_NE(dc_, nullptr);
  }
  void TearDown() override {
    // The DC is deleted before the module is closed, since deleting it still calls the driver's
    // close.
    if (dc_) DeleteDC(dc_);
    if (module_) dlclose(module_);
  }
  std::vector<RecordedCall> Calls() const {
    int n = 0;
    const RecordedCall* c = calls_(&n);
    // Copies the entries out, so later calls do not change what a test holds.
    return std::vector<RecordedCall>(c, c + n);
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (auto& c : Calls()) names.push_back(c.call);
    return names;
  }
  RecordedCall Last() const { return Calls().back(); }

  void* module_ = nullptr;
  RecordedCallsProc calls_ = nullptr;
  HDC dc_ = nullptr;
};

TEST_F(PrinterTest, TheDriverOpensThePortTheCallerNamed) {
  auto calls = Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_STREQ(calls[0].call, "open");
  EXPECT_STREQ(calls[0].text, "VIRTUAL:");
  SetLastError(0);
  // The driver refuses port "FAIL:", and the failure must also set a last error.
  EXPECT_EQ(CreateDCW(kDriver, u"ORB-60", u"FAIL:", nullptr), nullptr);
  EXPECT_NE(GetLastError(), 0u);
  // A driver file that cannot be loaded gives ERROR_MOD_NOT_FOUND.
  EXPECT_EQ(CreateDCW(u"no-such-driver.dll", u"ORB-60", u"VIRTUAL:", nullptr), nullptr);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_MOD_NOT_FOUND));
}

TEST_F(PrinterTest, EscapesArriveWithTheirExactBytesAndSizes) {
  int query = 7000;
  EXPECT_GT(ExtEscape(dc_, QUERYESCSUPPORT, 4, reinterpret_cast<LPCSTR>(&query), 0, nullptr), 0);
  RecordedCall c = Last();
  // QUERYESCSUPPORT reaches the driver as escape 8, with the 4-byte escape number as its input.
  EXPECT_EQ(c.escape, 8);
  EXPECT_EQ(c.in_size, 4);
  EXPECT_EQ(c.out_size, 0);
  EXPECT_EQ(std::memcmp(c.in, &query, 4), 0);

  // Ten bytes with a zero in the middle: the size passed decides the length, not the first zero.
  const char bytes[] = "\x1b@\x1d\x56\x00hello";
  EXPECT_GT(ExtEscape(dc_, PASSTHROUGH, 10, bytes, 0, nullptr), 0);
  c = Last();
  EXPECT_EQ(c.in_size, 10);
  EXPECT_EQ(std::memcmp(c.in, bytes, 10), 0) << "no count prefix, zero bytes kept";

  char info[32] = {};
  // With no input the driver sees a null pointer.
  EXPECT_EQ(ExtEscape(dc_, 7003, 0, nullptr, 32, info), 32);
  EXPECT_STREQ(info, "TEST PRINTER");
  EXPECT_TRUE(Last().in_was_null);

  // The time-out of escape 7000 travels in the output size.
  char request[12] = {1, 2, 3};
  // 12 input bytes and an output size of 20 with no output buffer; both sizes must pass unchanged.
  ExtEscape(dc_, 7000, 12, request, 20, nullptr);
  EXPECT_EQ(Last().out_size, 20);
  EXPECT_EQ(Last().in_size, 12);

  EXPECT_EQ(ExtEscape(dc_, PASSTHROUGH, -1, bytes, 0, nullptr), -1);
  EXPECT_EQ(Last().escape, 7000) << "a negative size never reaches the driver";
}

TEST_F(PrinterTest, DeviceCapsComeFromTheDriver) {
  const std::pair<int, int> caps[] = {{HORZRES, 384}, {VERTRES, 1000}, {LOGPIXELSY, 203}, {PHYSICALWIDTH, 384},
                                      {PHYSICALHEIGHT, 1000}, {BITSPIXEL, 1}};
  for (auto [index, value] : caps) {
    EXPECT_EQ(GetDeviceCaps(dc_, index), value);
    // Each query leaves one "caps" record holding its index.
    EXPECT_EQ(Last().escape, index);
  }
  // Memory DCs of the printer answer alike, and their compatible bitmaps have one bit.
  HDC memory = CreateCompatibleDC(dc_);
  EXPECT_EQ(GetDeviceCaps(memory, LOGPIXELSY), 203);
  // 384 x 100 at one bit a pixel, the depth the driver reports.
  HBITMAP page = CreateCompatibleBitmap(memory, 384, 100);
  BITMAP bm;
  GetObjectW(page, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  DeleteObject(page);
  DeleteDC(memory);
}

int abort_calls = 0;
BOOL CALLBACK GoOn(HDC, int) {
  ++abort_calls;
  return TRUE;
}
BOOL CALLBACK Stop(HDC, int) { return FALSE; }

TEST_F(PrinterTest, DocumentCallsReachTheDriverInOrder) {
  abort_calls = 0;
  EXPECT_GT(SetAbortProc(dc_, GoOn), 0);
  DOCINFOW info{};
  info.cbSize = 20;
  info.lpszDocName = u"\\My Documents\\receipt.txt";
  EXPECT_GT(StartDocW(dc_, &info), 0);
  EXPECT_GT(StartPage(dc_), 0);
  Dib band(384, -10, 1, GrayRamp(2));  // entry 0 black: all black
  // One 384 x 10 picture at y = 20 reaches the driver as a single band, not as escapes.
  EXPECT_TRUE(TransparentImage(dc_, 0, 20, 384, 10, band.bitmap, 0, 0, 384, 10, 0xFFFFFFFF));
  EXPECT_GT(EndPage(dc_), 0);
  EXPECT_GT(EndDoc(dc_), 0);
  EXPECT_GE(abort_calls, 1) << "the abort procedure is asked between bands";
  // No "escape" or "caps" entries appear: the document calls map straight onto driver entry
  // points.
  EXPECT_EQ(Names(), (std::vector<std::string>{"open", "start_doc", "start_page", "band", "end_page", "end_doc"}));
  auto calls = Calls();
  EXPECT_STREQ(calls[1].text, "\\My Documents\\receipt.txt");
  EXPECT_TRUE(calls[1].in_was_null) << "no output file";
  EXPECT_EQ(calls[3].y, 20);
  EXPECT_EQ(calls[3].width, 384);
  EXPECT_EQ(calls[3].height, 10);
  // Every one of the 3840 pixels is dark.
  EXPECT_EQ(calls[3].dark, 384 * 10);
  DeleteDC(dc_);
  dc_ = nullptr;
  // Deleting the DC after a finished document closes the port without an abort.
  EXPECT_EQ(Names().back(), "close");
}

TEST_F(PrinterTest, CallsOutOfOrderFailWithoutReachingTheDriver) {
  // Before StartDocW, page and end calls fail with SP_ERROR, and the driver sees nothing but
  // "open".
  EXPECT_EQ(StartPage(dc_), SP_ERROR);
  EXPECT_EQ(EndDoc(dc_), SP_ERROR);
  Dib band(8, 8, 1, GrayRamp(2));
  EXPECT_FALSE(TransparentImage(dc_, 0, 0, 8, 8, band.bitmap, 0, 0, 8, 8, 0xFFFFFFFF));
  // A null DOCINFOW is refused too.
  EXPECT_EQ(StartDocW(dc_, nullptr), SP_ERROR);
  EXPECT_EQ(Names(), (std::vector<std::string>{"open"}));
  HDC memory = CreateCompatibleDC(nullptr);
  EXPECT_EQ(StartPage(memory), SP_ERROR) << "not a printer DC";
  DeleteDC(memory);
}

TEST_F(PrinterTest, AnAbortProcedureAnsweringNoStopsTheJob) {
  SetAbortProc(dc_, Stop);
  DOCINFOW info{20, u"job", nullptr, nullptr, 0};
  StartDocW(dc_, &info);
  StartPage(dc_);
  Dib band(8, 8, 1, GrayRamp(2));
  // With the procedure answering FALSE the band is not drawn; the document is aborted, so EndPage
  // fails and the driver sees abort_doc instead of band and end_page.
  EXPECT_FALSE(TransparentImage(dc_, 0, 0, 8, 8, band.bitmap, 0, 0, 8, 8, 0xFFFFFFFF));
  EXPECT_LT(EndPage(dc_), 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"open", "start_doc", "start_page", "abort_doc"}));
}

TEST_F(PrinterTest, DeletingAnUnfinishedDocumentAbortsIt) {
  DOCINFOW info{20, u"job", nullptr, nullptr, 0};
  StartDocW(dc_, &info);
  DeleteDC(dc_);
  dc_ = nullptr;
  // A document still open when the DC is deleted is aborted before the port closes.
  EXPECT_EQ(Names(), (std::vector<std::string>{"open", "start_doc", "abort_doc", "close"}));
}

TEST_F(PrinterTest, TransparentColourAndScalingOnTheWay) {
  DOCINFOW info{20, u"job", nullptr, nullptr, 0};
  StartDocW(dc_, &info);
  StartPage(dc_);
  Dib picture(4, -2, 24);
  {
    MemoryDC src(picture.bitmap);
    Fill(src, RECT{0, 0, 4, 2}, RGB(255, 0, 255));
    Fill(src, RECT{0, 0, 1, 2}, RGB(0, 0, 0));
  }
  // The 4 x 2 picture doubles both ways into 8 x 4: the black column becomes 2 x 4 = 8 dark pixels
  // and the three magenta ones 6 x 4 = 24 left-out pixels, 32 in all.
  ASSERT_TRUE(TransparentImage(dc_, 10, 0, 8, 4, picture.bitmap, 0, 0, 4, 2, RGB(255, 0, 255)));
  RecordedCall band = Last();
  EXPECT_EQ(band.width, 8);
  EXPECT_EQ(band.height, 4);
  EXPECT_EQ(band.dark, 2 * 4);
  EXPECT_EQ(band.transparent_left_out, 6 * 4);
}

TEST_F(PrinterTest, TheEscapeFormOfABandNamesTheBitmapIn32Bits) {
  Dib band(16, -4, 1, GrayRamp(2));
  // Words: x 0, y 0, width 16, height 4, the bitmap handle cut to 32 bits, then 0, 0, 16, 4 and
  // -1.
  int32_t words[10] = {0, 0, 16, 4, static_cast<int32_t>(reinterpret_cast<uintptr_t>(band.bitmap)), 0, 0, 16, 4, -1};
  EXPECT_GT(ExtEscape(dc_, NEXTBAND, 40, reinterpret_cast<LPCSTR>(words), 0, nullptr), 0);
  EXPECT_EQ(Last().dark, 16 * 4);
  // No abort procedure is set, and the host answers 1 to the driver's query.
  EXPECT_EQ(Last().abort_answer, 1);
  DeleteObject(band.bitmap);
  band.bitmap = nullptr;
  // Once the bitmap is deleted the host's read fails, the driver returns -1 and ExtEscape passes
  // on a negative result.
  EXPECT_LT(ExtEscape(dc_, NEXTBAND, 40, reinterpret_cast<LPCSTR>(words), 0, nullptr), 0) << "a deleted bitmap is not read";
}

TEST_F(PrinterTest, SetAbortProcEscapePassesTheProcedureItself) {
  ExtEscape(dc_, SETABORTPROC, 4, reinterpret_cast<LPCSTR>(&GoOn), 0, nullptr);
  // The input pointer is the procedure's address itself, not a copy of its bytes; the size 4
  // arrives unchanged.
  EXPECT_EQ(Last().in_pointer, reinterpret_cast<uintptr_t>(&GoOn));
  EXPECT_EQ(Last().in_size, 4);
}

}  // namespace
}  // namespace ce::testing
