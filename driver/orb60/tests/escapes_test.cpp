// The driver's escapes through a real printer DC on the virtual ORB-60.
#include "driver/orb60/orb60_escapes.h"
#include "driver/orb60/tests/orb60_test_util.h"
#include "driver/virtual/card_reader.h"

namespace orb60::driver::testing {
namespace {

// QUERYESCSUPPORT takes the escape number as a 4-byte input and answers above zero when that
// escape is supported.
int Query(HDC dc, int escape) {
  return ExtEscape(dc, QUERYESCSUPPORT, 4, reinterpret_cast<LPCSTR>(&escape), 0, nullptr);
}

// Each test gets a DC on the virtual port. TearDown deletes it only if the test has not already
// deleted it and cleared dc_.
class EscapeTest : public DriverTest {
 protected:
  void SetUp() override {
    dc_ = Open();
    ASSERT_NE(dc_, nullptr) << GetLastError();
  }
  void TearDown() override {
    if (dc_) DeleteDC(dc_);
  }
  HDC dc_ = nullptr;
};

TEST_F(EscapeTest, QueryAnswersForEverySupportedEscapeAndNoOther) {
  // Standard escapes NEWFRAME (1), ABORTDOC (2), NEXTBAND (3), QUERYESCSUPPORT (8), SETABORTPROC
  // (9), STARTDOC (10), ENDDOC (11) and PASSTHROUGH (19) are supported, plus driver escapes
  // 7000–7003 and 7005. The unsupported list brackets the 7004 gap and both ends of the range.
  for (int escape : {1, 2, 3, 8, 9, 10, 11, 19, 7000, 7001, 7002, 7003, 7005}) EXPECT_GT(Query(dc_, escape), 0) << escape;
  for (int escape : {0, 4, 5, 6, 7, 12, 18, 20, 4096, 6999, 7004, 7006, -1}) EXPECT_EQ(Query(dc_, escape), 0) << escape;
  int escape = 7000;
  // An input shorter than an int is an error (negative), which differs from the zero that means
  // "unsupported".
  EXPECT_LT(ExtEscape(dc_, QUERYESCSUPPORT, 2, reinterpret_cast<LPCSTR>(&escape), 0, nullptr), 0) << "too short";
  EXPECT_EQ(ExtEscape(dc_, 4242, 0, nullptr, 0, nullptr), 0) << "an unknown escape is not supported";
}

// In these cases 0x04 follows paper out, 0x08 the 70-degree head, and 0x40 the 6.0 V battery.
// Their combination is 0x4C = 0x40 | 0x08 | 0x04.
TEST_F(EscapeTest, StatusByteFollowsThePrinter) {
  struct Case {
    int battery, celsius;
    PaperState paper;
    uint8_t status;
  };
  for (const Case& c : {Case{74, 28, PaperState::kPresent, 0x00}, Case{74, 28, PaperState::kOut, 0x04},
                        Case{74, 70, PaperState::kPresent, 0x08}, Case{60, 28, PaperState::kPresent, 0x40},
                        Case{60, 70, PaperState::kOut, 0x4C}}) {
    ChangePrinter([&](PrinterState& s) {
      s.battery_decivolts = c.battery;
      s.temperature_celsius = c.celsius;
      s.paper = c.paper;
    });
    // Pre-set to 0xFF so that a byte the escape failed to write cannot pass as 0x00.
    uint8_t status = 0xFF;
    EXPECT_EQ(ExtEscape(dc_, 7001, 0, nullptr, 1, reinterpret_cast<LPSTR>(&status)), 1);
    EXPECT_EQ(status, c.status);
  }
  EXPECT_LT(ExtEscape(dc_, 7001, 0, nullptr, 0, nullptr), 0) << "no room for the answer";
}

// Both bytes carry the value plus 32: 74 decivolts becomes 106, and -12 °C becomes 20. This lets
// temperatures down to -32 fit an unsigned byte.
TEST_F(EscapeTest, BatteryAndTemperatureArePlus32) {
  ChangePrinter([](PrinterState& s) {
    s.battery_decivolts = 74;
    s.temperature_celsius = -12;
  });
  uint8_t bytes[2] = {};
  EXPECT_EQ(ExtEscape(dc_, 7002, 0, nullptr, 2, reinterpret_cast<LPSTR>(bytes)), 2);
  EXPECT_EQ(bytes[0], 74 + 32);
  EXPECT_EQ(bytes[1], 20) << "-12 degrees";
  // Two bytes are needed, so a one-byte output is refused.
  EXPECT_LT(ExtEscape(dc_, 7002, 0, nullptr, 1, reinterpret_cast<LPSTR>(bytes)), 0);
}

TEST_F(EscapeTest, InformationRecordIs32Bytes) {
  // The 40-byte buffer is filled with 0x5A so that any write past the 32-byte record would show at
  // byte 32.
  char record[40];
  std::memset(record, 0x5A, sizeof record);
  EXPECT_EQ(ExtEscape(dc_, 7003, 0, nullptr, 32, record), 32);
  auto expected = Printer()->InformationRecord();
  EXPECT_EQ(std::memcmp(record, expected.data(), 32), 0);
  EXPECT_EQ(std::string(record, 6), "ORB-60");
  EXPECT_EQ(record[32], 0x5A) << "nothing written beyond the record";
  // One byte short of the record fails rather than truncating.
  EXPECT_LT(ExtEscape(dc_, 7003, 0, nullptr, 31, record), 0);
}

TEST_F(EscapeTest, DisconnectIsDoneAndTheNextDataReconnects) {
  char none = 0;
  // Escape 7005 takes a one-byte dummy input. The PASSTHROUGH that follows succeeds, so the port
  // is opened again on demand.
  EXPECT_GT(ExtEscape(dc_, 7005, 1, &none, 0, nullptr), 0);
  EXPECT_GT(ExtEscape(dc_, PASSTHROUGH, 3, "abc", 0, nullptr), 0);
}

TEST_F(EscapeTest, PassThroughBytesReachThePrinterUnchanged) {
  // The data includes NUL, 0xFF and control bytes, so any text handling along the way would alter
  // it.
  const std::vector<uint8_t> first = {0x1B, '@', 'H', 'i', 0x00, 0x0A, 0x1D, 'V'};
  const std::vector<uint8_t> second = {0x00, 0x1B, 'J', 0x20, 0xFF, 0x80};
  EXPECT_EQ(ExtEscape(dc_, PASSTHROUGH, int(first.size()), reinterpret_cast<LPCSTR>(first.data()), 0, nullptr),
            int(first.size()));
  EXPECT_GT(ExtEscape(dc_, PASSTHROUGH, int(second.size()), reinterpret_cast<LPCSTR>(second.data()), 0, nullptr), 0);
  // Deleting the DC ends the job, so its raw file is complete before it is read. Both calls must
  // land in that single job, in order.
  DeleteDC(dc_);
  dc_ = nullptr;
  auto jobs = Jobs();
  ASSERT_EQ(jobs.size(), 1u);
  std::vector<uint8_t> all = first;
  all.insert(all.end(), second.begin(), second.end());
  EXPECT_EQ(ReadFile(jobs[0].raw), all);
  EXPECT_TRUE(std::filesystem::exists(jobs[0].png));
}

TEST_F(EscapeTest, OutOfPaperFailsTheCall) {
  ChangePrinter([](PrinterState& s) { s.paper = PaperState::kOut; });
  // Clearing the error first keeps a stale ERROR_OUT_OF_PAPER from passing the check.
  SetLastError(0);
  EXPECT_LT(ExtEscape(dc_, PASSTHROUGH, 3, "abc", 0, nullptr), 0);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_OUT_OF_PAPER));
}

class CardTest : public EscapeTest {
 protected:
  // Clears the buffer, builds the request, and passes the wait in seconds through the output-size
  // argument with a null output. The request itself goes in as the input.
  int Read(uint32_t tracks, int seconds) {
    std::memset(buffer_, 0, sizeof buffer_);
    request_ = Orb60CardRequest{buffer_, sizeof buffer_, tracks};
    return ExtEscape(dc_, 7000, ORB60_CARD_REQUEST_HANDHELD_SIZE, reinterpret_cast<LPCSTR>(&request_), seconds,
                     nullptr);
  }
  uint8_t buffer_[256];
  Orb60CardRequest request_{};
};

TEST_F(CardTest, ASwipeGivesTheRequestedTracksBehindTheirMarkers) {
  Swipe swipe;
  swipe.tracks = {"%B4000^DOE/J^25?", ";4000=25?", "+123?"};
  ASSERT_TRUE(QueueSwipe(Printer()->store(), swipe).ok());
  int read = Read(kTrack1 | kTrack2, 10);
  // Each requested track follows its marker byte (0xF1 for track 1, 0xF2 for track 2); track 3 is
  // left out. The return value and request_.size both give the bytes written, and a NUL must
  // follow them.
  std::string expected = "\xF1" + swipe.tracks[0] + "\xF2" + swipe.tracks[1];
  ASSERT_EQ(read, int(expected.size()));
  EXPECT_EQ(request_.size, expected.size()) << "the count travels back in the request";
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer_), expected.size()), expected);
  EXPECT_EQ(buffer_[expected.size()], 0);
}

TEST_F(CardTest, NoSwipeInTimeFails) {
  SetLastError(0);
  // InstantClock's Sleep only advances its own time, so the 30-second wait ends at once.
  // Request_.size keeps the buffer size of 256 because nothing was read.
  EXPECT_LT(Read(kTrack2, 30), 0) << "the test clock makes the wait instant";
  EXPECT_EQ(GetLastError(), DWORD(ERROR_TIMEOUT));
  EXPECT_EQ(request_.size, sizeof buffer_) << "nothing written";
}

TEST_F(CardTest, BadRequestsFail) {
  Swipe swipe;
  swipe.tracks = {"1", "2", "3"};
  ASSERT_TRUE(QueueSwipe(Printer()->store(), swipe).ok());
  // The rejected cases are: tracks 1 and 3 together, no track, a null buffer, an input of only 8
  // bytes, and a printer whose card-reader capability is off.
  EXPECT_LT(Read(kTrack1 | kTrack3, 1), 0) << "tracks 1 and 3 need the three-head reader";
  EXPECT_LT(Read(0, 1), 0) << "no track";
  Orb60CardRequest empty{nullptr, 256, kTrack1};
  EXPECT_LT(ExtEscape(dc_, 7000, 12, reinterpret_cast<LPCSTR>(&empty), 1, nullptr), 0);
  EXPECT_LT(ExtEscape(dc_, 7000, 8, reinterpret_cast<LPCSTR>(&request_), 1, nullptr), 0);
  ChangePrinter([](PrinterState& s) { s.Set(Capability::kCardReader, false); });
  EXPECT_LT(Read(kTrack1, 1), 0) << "a printer without a reader";
}

}  // namespace
}  // namespace orb60::driver::testing
