// The wait cursor: nested begins and ends are counted; the hourglass shows from the
// outermost begin to the outermost end, and an end too many changes nothing.
#include "framework/wait_cursor.h"

#include <gtest/gtest.h>

#include <vector>

namespace ce::fw {
namespace {

// The hook records each Shown or Hidden transition in order.
class WaitCursorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetWaitCursorHook([this](WaitCursorState state) { changes_.push_back(state); });
  }
  void TearDown() override {
    while (WaitCursorCount() > 0) EndWaitCursor();
    SetWaitCursorHook(nullptr);
  }
  std::vector<WaitCursorState> changes_;
};

TEST_F(WaitCursorTest, NestedBeginsShowTheHourglassOnceUntilTheOutermostEnd) {
  using enum WaitCursorState;
  // For each step: whether it begins or ends, then the expected count, the expected state, and the
  // total number of hook calls so far.
  struct Step {
    bool begin;
    int count;
    WaitCursorState state;
    size_t changes;
  } const steps[] = {
      {true, 1, Shown, 1},   {true, 2, Shown, 1},    {true, 3, Shown, 1},  {false, 2, Shown, 1},
      {false, 1, Shown, 1},  {false, 0, Hidden, 2},  {false, 0, Hidden, 2},  // an end too many
      {true, 1, Shown, 3},   {false, 0, Hidden, 4},
  };
  int index = 0;
  for (const Step& step : steps) {
    step.begin ? BeginWaitCursor() : EndWaitCursor();
    EXPECT_EQ(WaitCursorCount(), step.count) << "step " << index;
    EXPECT_EQ(CurrentWaitCursorState(), step.state) << "step " << index;
    EXPECT_EQ(changes_.size(), step.changes) << "step " << index;
    ++index;
  }
  // Three nested begins and three ends give only one Shown and one Hidden.
  EXPECT_EQ(changes_, (std::vector<WaitCursorState>{Shown, Hidden, Shown, Hidden}));
}

TEST_F(WaitCursorTest, ScopedWaitCursorEndsOnEveryPath) {
  auto work = [](bool fail) {
    WaitCursor wait;
    EXPECT_EQ(WaitCursorCount(), 1);
    // Returns with only the outer WaitCursor alive. Its destructor still brings the count back to
    // zero.
    if (fail) return false;
    WaitCursor inner;
    EXPECT_EQ(WaitCursorCount(), 2);
    return true;
  };
  EXPECT_FALSE(work(true));
  EXPECT_EQ(WaitCursorCount(), 0);
  EXPECT_TRUE(work(false));
  EXPECT_EQ(WaitCursorCount(), 0);
  EXPECT_EQ(CurrentWaitCursorState(), WaitCursorState::Hidden);
}

}  // namespace
}  // namespace ce::fw
