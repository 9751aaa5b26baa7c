/*
 * Tests ReadCard against a file store of the test device, with swipes queued through a second
 * store on the same folder as another process would queue them. FakeClock moves its time only by
 * the durations given to Sleep, so time-outs cost no real waiting, and its on_sleep hook lets a
 * swipe arrive in the middle of a wait.
 */
#include "driver/virtual/card_reader.h"

#include <gtest/gtest.h>

#include <functional>

#include "testing/test_device.h"

namespace orb60 {
namespace {

// A clock whose waiting takes no time; a hook runs at each wait (another process swiping).
class FakeClock final : public CardClock {
 public:
  std::chrono::steady_clock::time_point Now() override { return now_; }
  // sleeps is counted before the hook runs, so the hook sees 1 at the first wait.
  void Sleep(std::chrono::milliseconds duration) override {
    now_ += duration;
    ++sleeps;
    if (on_sleep) on_sleep();
  }
  int sleeps = 0;
  std::function<void()> on_sleep;

 private:
  std::chrono::steady_clock::time_point now_{};
};

class CardReaderTest : public ce::testing::DeviceTest {
 protected:
  void SetUp() override {
    // Two stores of one folder keep separate caches; what other_process_ writes reaches store_
    // only through the state file.
    store_ = std::move(FileStateStore::ForCurrentDevice().value());
    other_process_ = std::move(FileStateStore::ForCurrentDevice().value());
  }
  std::unique_ptr<FileStateStore> store_, other_process_;
  FakeClock clock_;
};

TEST_F(CardReaderTest, NoSwipeWithinTheTimeOutFails) {
  auto read = ReadCard(*store_, kTrack1, 5, 256, clock_);
  EXPECT_EQ(read.code(), ERROR_TIMEOUT);
  // A time-out of 5 is expected to take at least 5000 / 50 = 100 sleeps; a time-out of 0 fails too
  // when nothing is queued.
  EXPECT_GE(clock_.sleeps, 5000 / 50);
  auto immediate = ReadCard(*store_, kTrack1, 0, 256, clock_);
  EXPECT_EQ(immediate.code(), ERROR_TIMEOUT);
}

TEST_F(CardReaderTest, SwipeDuringTheWaitIsReadWithItsMarkers) {
  clock_.on_sleep = [&] {
    if (clock_.sleeps == 10) {
      ASSERT_TRUE(QueueSwipe(*other_process_, {{"%B4111^DOE/J^?", "4111=2512?", "999"}}).ok());
    }
  };
  auto read = ReadCard(*store_, kTrack1 | kTrack2, 3, 256, clock_);
  ASSERT_TRUE(read.ok());
  // Each requested track comes after its marker byte, and the unrequested track 3 is absent; the
  // literal is split because a hex escape would swallow a following hex digit such as 4.
  std::string expected = "\xF1%B4111^DOE/J^?\xF2" "4111=2512?";
  EXPECT_EQ(std::string(read->begin(), read->end()), expected);
  // The swipe is taken: the next read times out.
  EXPECT_EQ(ReadCard(*store_, kTrack2, 1, 256, clock_).code(), ERROR_TIMEOUT);
}

TEST_F(CardReaderTest, SwipesAreReadInOrderAndCutToTheBuffer) {
  ASSERT_TRUE(QueueSwipe(*other_process_, {{"first", "", ""}}).ok());
  ASSERT_TRUE(QueueSwipe(*other_process_, {{"second", "", ""}}).ok());
  auto first = ReadCard(*store_, kTrack1, 0, 4, clock_);
  ASSERT_TRUE(first.ok());
  // A buffer of 4 holds the marker and three bytes; the cut rest of the first swipe is lost, as
  // the next read gets the second swipe. The literal is split since f is a hex digit.
  EXPECT_EQ(std::string(first->begin(), first->end()), "\xF1" "fir");
  auto second = ReadCard(*store_, kTrack1, 0, 256, clock_);
  ASSERT_TRUE(second.ok());
  EXPECT_EQ(std::string(second->begin(), second->end()), "\xF1second");
}

TEST_F(CardReaderTest, RequestsThePrinterCannotServe) {
  ASSERT_TRUE(QueueSwipe(*other_process_, {{"1", "2", "3"}}).ok());
  EXPECT_EQ(ReadCard(*store_, 0, 1, 256, clock_).code(), ERROR_INVALID_PARAMETER);
  // Tracks 1 and 3 together need the three-head reader.
  EXPECT_EQ(ReadCard(*store_, kTrack1 | kTrack3, 1, 256, clock_).code(), ERROR_NOT_SUPPORTED);
  ASSERT_TRUE(store_->Update([](PrinterState& s) { s.Set(Capability::kThreeHeadReader, true); }).ok());
  // The swipe queued at the start is still read here, so the two refused requests took nothing
  // from the queue.
  auto all = ReadCard(*store_, kTrack1 | kTrack2 | kTrack3, 1, 256, clock_);
  ASSERT_TRUE(all.ok());
  EXPECT_EQ(std::string(all->begin(), all->end()), "\xF1" "1\xF2" "2\xF3" "3");
  ASSERT_TRUE(store_->Update([](PrinterState& s) { s.Set(Capability::kCardReader, false); }).ok());
  EXPECT_EQ(ReadCard(*store_, kTrack1, 1, 256, clock_).code(), ERROR_NOT_SUPPORTED);
}

}  // namespace
}  // namespace orb60
