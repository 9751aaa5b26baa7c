// The card reader dialog driven through its own loop, reading through the ORB-60 driver from
// the virtual ORB-60's card reader (swipes queued as the orb60 tool queues them, the reader's
// wait on a clock that takes no time): the card box with the track markers made blanks, the
// track checks that open no printer, the time-out, a printer without a reader, what
// confirming stores, and the picture a person sees.
#include <filesystem>

#include "app/res/card_reader_ids.h"
#include "app/textmode/card_reader_dialog.h"
#include "app/textmode/tests/text_job_fixture.h"
#include "driver/orb60/card_clock.h"
#include "driver/virtual/card_reader.h"
#include "testing/golden.h"

namespace vostrel::testing {
namespace {

using ce::automation::Script;

// Folder of reference screenshots that the screen test compares against.
const std::filesystem::path kGoldenDir = CE_GOLDEN_DIR;
constexpr char16_t kCaption[] = u"Read card";
// The dialog's messages, compared exactly with what the dialog shows or boxes.
constexpr char16_t kNoReader[] = u"Magstripe card reader is not support by the current printer!";
constexpr char16_t kBadCommand[] = u"Not a valid magstripe card reader command!";
constexpr char16_t kTimeout[] = u"Read magstripe timeout expire without swipe.";

// The reader's wait: no real time passes; it counts how long the reader would have waited.
class InstantClock final : public orb60::CardClock {
 public:
  // Virtual time, starting from a default-constructed time point.
  std::chrono::steady_clock::time_point Now() override { return now_; }
  // Advances the virtual time instead of blocking, so the driver's wait loop reaches its deadline
  // at once.
  void Sleep(std::chrono::milliseconds duration) override { now_ += duration; }
  // Total virtual time slept since the start, which lets a test check how long the driver's wait
  // would have lasted.
  std::chrono::milliseconds Waited() const { return std::chrono::duration_cast<std::chrono::milliseconds>(now_ - start_); }

 private:
  std::chrono::steady_clock::time_point start_{}, now_{};
};

// The three tracks one swipe delivers, in track order.
const orb60::Swipe kCard{{"%B4111^DOE/J^?", "4111=2512?", "999"}};

class CardReaderDialogTest : public TextJobTest {
 protected:
  void SetUp() override {
    TextJobTest::SetUp();
    // The fixture's answer in place of the page setup: each open of the printer is counted.
    SetPageSetupRunner([this](const PageSetupRequest& request) { return Answer(request); });
    // The program-wide reader capabilities are reset so that anything learnt in an earlier test
    // does not carry over.
    ProgramCardReader() = CardReaderCapabilities{};
    // The driver waits on this fixture's clock_ until TearDown removes it.
    orb60::driver::SetCardWaitClock(&clock_);
  }
  void TearDown() override {
    // The clock is removed before clock_, a member, is destroyed with the fixture.
    orb60::driver::SetCardWaitClock(nullptr);
    ProgramCardReader() = CardReaderCapabilities{};
    TextJobTest::TearDown();
  }

  void Swipe(const orb60::Swipe& card) {
    // The swipe is queued in the store of the virtual printer for the current device, where the
    // driver's read takes it from.
    auto printer = orb60::VirtualPrinter::ForCurrentDevice();
    ASSERT_TRUE(printer.ok());
    ASSERT_TRUE(orb60::QueueSwipe((*printer)->store(), card).ok());
  }
  size_t WaitingSwipes() {
    auto printer = orb60::VirtualPrinter::ForCurrentDevice();
    // Reports 0 when the virtual printer is unavailable.
    return printer.ok() ? (*printer)->store().Load().swipes.size() : 0;
  }

  // Opens the dialog, runs `steps` in it, then cancels it unless `cancel` is false.
  int RunDialog(const std::function<void(Script&, CardReaderDialog&)>& steps, bool cancel = true) {
    CardReaderDialog dialog(owner_);
    return RunScripted(kCaption, [&](Script& script) { steps(script, dialog); }, cancel ? IDCANCEL : 0,
                       [&] { return dialog.DoModal(); });
  }

  // Sets the three track boxes and the delay, then taps "Read card".
  static void Read(Script& script, CardReaderDialog& dialog, uint32_t tracks, int delay = 0) {
    // The boxes are set directly rather than tapped, so their state follows the bits exactly.
    script.Do("choose the tracks", [&dialog, tracks] {
      for (int t = 0; t < 3; ++t)
        CheckDlgButton(dialog.Handle(), res::kTrack1Check + t, (tracks >> t) & 1 ? BST_CHECKED : BST_UNCHECKED);
      return ce::Ok();
    });
    // The delay is typed as text, and the wait for the caption lasts until the read has returned
    // to the dialog.
    script.TypeText(ToText(delay), res::kCardDelayEdit).Tap(res::kReadCardButton).WaitForWindow({kCaption});
  }
  static std::u16string ToText(int number) {
    std::string digits = std::to_string(number);
    return std::u16string(digits.begin(), digits.end());
  }

  InstantClock clock_;
};

TEST_F(CardReaderDialogTest, TrackMarkersBecomeBlanks) {
  struct Case {
    const char* name;
    uint32_t tracks;
    std::u16string shown;
  } const cases[] = {
      {"tracks 1 and 2", kReadTrack1 | kReadTrack2, u" %B4111^DOE/J^? 4111=2512?"},
      {"tracks 2 and 3", kReadTrack2 | kReadTrack3, u" 4111=2512? 999"},
      {"track 3", kReadTrack3, u" 999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Swipe(kCard);
    // Each case queues its own swipe and reads it in a fresh dialog.
    RunDialog([&](Script& script, CardReaderDialog& dialog) {
      Read(script, dialog, c.tracks, 5);
      script.ExpectText(res::kCardDataEdit, c.shown);
    });
    EXPECT_EQ(WaitingSwipes(), 0u) << "the swipe was read";
  }
  EXPECT_TRUE(boxes_.empty());
  // One printer open per read; all three asked for defaults, as the first request shows.
  EXPECT_EQ(requests_.size(), 3u);
  EXPECT_EQ(requests_[0].flags & kPageSetupReturnDefault, kPageSetupReturnDefault) << "no page-setup dialog";
}

// Only the first marker of each kind is the reader's; a later one is the card's own byte.
TEST_F(CardReaderDialogTest, OnlyTheFirstOfEachMarkerBecomesABlank) {
  // With markers on, the first 0xF1 and the first 0xF2 become blanks and the second 0xF1 shows as
  // U+00F1. The zero byte ends the text, so 'c' never appears.
  const BYTE written[] = {0xF1, 'a', 0xF1, 0xF2, 'b', 0, 'c'};
  EXPECT_EQ(CardText(written, true), std::u16string(u" a\u00F1 b"));
  EXPECT_EQ(CardText(written, false), std::u16string(u"\u00F1a\u00F1\u00F2b"));
}

TEST_F(CardReaderDialogTest, TracksOneAndThreeNeedTheThreeHeadReader) {
  Swipe(kCard);
  // Track 1 with track 3, all three tracks, and no track at all are each refused before the
  // printer is opened.
  for (uint32_t tracks : {kReadTrack1 | kReadTrack3, kReadTrack1 | kReadTrack2 | kReadTrack3, 0u}) {
    SCOPED_TRACE(tracks);
    RunDialog([&](Script& script, CardReaderDialog& dialog) {
      Read(script, dialog, tracks);
      script.ExpectText(res::kCardDataEdit, kBadCommand);
    });
  }
  EXPECT_TRUE(requests_.empty()) << "no printer was opened";
  // The queued swipe stays unread because no read reached the printer.
  EXPECT_EQ(WaitingSwipes(), 1u);
  EXPECT_TRUE(boxes_.empty());

  // Once the printer is known to read all three at once (learnt by the first read), they go.
  ChangePrinter([](orb60::PrinterState& s) { s.Set(orb60::Capability::kThreeHeadReader, true); });
  Swipe({{"one", "two", "three"}});
  RunDialog([&](Script& script, CardReaderDialog& dialog) {
    // The capability is not learnt yet, so this combination is still refused.
    Read(script, dialog, kReadTrack1 | kReadTrack3);
    script.ExpectText(res::kCardDataEdit, kBadCommand);
    // This read learns the capability and takes the swipe still queued from earlier, which is why
    // it shows kCard's track 2.
    Read(script, dialog, kReadTrack2);
    script.ExpectText(res::kCardDataEdit, u" 4111=2512?");
    // Now allowed, it reads the second queued swipe.
    Read(script, dialog, kReadTrack1 | kReadTrack3);
    script.ExpectText(res::kCardDataEdit, u" one three");
  });
  EXPECT_TRUE(ProgramCardReader().learnt && ProgramCardReader().three_head);
}

TEST_F(CardReaderDialogTest, NoSwipeWithinTheDelayTimesOut) {
  RunDialog([&](Script& script, CardReaderDialog& dialog) {
    // No swipe is queued, so the 7-second delay runs out.
    Read(script, dialog, kReadTrack2, 7);
    script.ExpectText(res::kCardDataEdit, u"");
  });
  EXPECT_EQ(BoxTexts(), std::vector<std::u16string>{kTimeout});
  // Virtual time only, so the wait of at least 7 seconds costs nothing.
  EXPECT_GE(clock_.Waited(), std::chrono::seconds(7)) << "the delay is the driver's wait";
  EXPECT_LT(clock_.Waited(), std::chrono::seconds(8));
}

TEST_F(CardReaderDialogTest, APrinterWithoutReaderIsToldOnceThenReadCardIsDisabled) {
  ChangePrinter([](orb60::PrinterState& s) { s.Set(orb60::Capability::kCardReader, false); });
  Swipe(kCard);
  RunDialog([&](Script& script, CardReaderDialog& dialog) {
    script.Do("look", [&] {
      EXPECT_TRUE(IsWindowEnabled(dialog.GetDlgItem(res::kReadCardButton))) << "nothing known yet";
      return ce::Ok();
    });
    Read(script, dialog, kReadTrack1);
    // The missing reader is reported in the card box, not in a message box.
    script.ExpectText(res::kCardDataEdit, kNoReader);
  });
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(requests_.size(), 1u);
  RunDialog([&](Script& script, CardReaderDialog& dialog) {
    // The second dialog shows the remembered message and a disabled button without opening the
    // printer.
    script.ExpectText(res::kCardDataEdit, kNoReader).Do("look", [&] {
      EXPECT_FALSE(IsWindowEnabled(dialog.GetDlgItem(res::kReadCardButton)));
      return ce::Ok();
    });
  });
  EXPECT_EQ(requests_.size(), 1u) << "the second dialog did not ask the printer";
  EXPECT_EQ(WaitingSwipes(), 1u);
}

TEST_F(CardReaderDialogTest, OpensWithTheStoredTracksAndConfirmStoresThem) {
  // A stored command of 2 checks only the track 2 box.
  ASSERT_TRUE(app_.WriteProfileInt(u"Read card", u"Command", 2));
  ASSERT_TRUE(app_.WriteProfileInt(u"Read card", u"Delay", 30));
  int result = RunDialog(
      [&](Script& script, CardReaderDialog& dialog) {
        script.ExpectText(res::kCardDelayEdit, u"30").Do("look", [&] {
          EXPECT_EQ(IsDlgButtonChecked(dialog.Handle(), res::kTrack1Check), UINT(BST_UNCHECKED));
          EXPECT_EQ(IsDlgButtonChecked(dialog.Handle(), res::kTrack2Check), UINT(BST_CHECKED));
          EXPECT_EQ(IsDlgButtonChecked(dialog.Handle(), res::kSeparateReadInfoCheck), UINT(BST_CHECKED));
          EXPECT_EQ(IsDlgButtonChecked(dialog.Handle(), res::kLongDelayCheck), UINT(BST_UNCHECKED));
          EXPECT_FALSE(IsWindowEnabled(dialog.GetDlgItem(res::kSeparateReadInfoCheck)));
          EXPECT_FALSE(IsWindowEnabled(dialog.GetDlgItem(res::kLongDelayCheck)));
          return ce::Ok();
        });
        // Tapping track 3 adds its bit, so confirming stores 2 | 4 = 6.
        script.Tap(res::kTrack3Check).TypeText(u"500", res::kCardDelayEdit).ChooseMenuCommand(IDOK);
      },
      false);
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(app_.GetProfileInt(u"Read card", u"Command", 0), 6u);
  EXPECT_EQ(app_.GetProfileInt(u"Read card", u"Delay", 0), 500u);
}

TEST_F(CardReaderDialogTest, ADelayOutOfRangeKeepsTheDialogOpen) {
  RunDialog([&](Script& script, CardReaderDialog&) {
    // 501 is one above the accepted delay, so OK leaves the dialog open with the text unchanged.
    script.TypeText(u"501", res::kCardDelayEdit).ChooseMenuCommand(IDOK).ExpectText(res::kCardDelayEdit, u"501");
  });
  ASSERT_EQ(boxes_.size(), 1u) << "the framework's range message";
  // Nothing is stored, so the read falls back to its default of 77.
  EXPECT_EQ(app_.GetProfileInt(u"Read card", u"Delay", 77), 77u);
}

TEST_F(CardReaderDialogTest, ScreenShowsTheDialogAsAPersonSeesIt) {
  const std::filesystem::path scratch = ce::testing::MakeScratchFolder("vostrel_card_reader");
  const std::filesystem::path shot = scratch / "card_reader_dialog.png";
  Swipe(kCard);
  RunDialog([&](Script& script, CardReaderDialog& dialog) {
    Read(script, dialog, kReadTrack1 | kReadTrack2, 10);
    script.ExpectText(res::kCardDataEdit, u" %B4111^DOE/J^? 4111=2512?").SaveScreenshot(shot);
  });
  ce::testing::ExpectMatchesGolden(shot, kGoldenDir, "card_reader_dialog");
  std::error_code ec;
  // Removal errors are ignored because the folder is only scratch space.
  std::filesystem::remove_all(scratch, ec);
}

}  // namespace
}  // namespace vostrel::testing
