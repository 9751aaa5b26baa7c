// What the prints of pictures are measured with: the paper read back (PrintedPaper), and a
// gray wedge across the whole print line (16 steps of 24 dots, levels 0, 17, ..., 255 from
// the left) whose every step must print about 1 - level / 255 of its dots black, as dark as
// it looks and no darker.
#pragma once

#include <gtest/gtest.h>

#include "ce/gdi.h"
#include "testing/printed_paper.h"

namespace vostrel::testing {

using ce::testing::PrintedPaper;

constexpr int kWedgeSteps = 16;
constexpr int kWedgeStepWidth = 24;
constexpr int kWedgeWidth = kWedgeSteps * kWedgeStepWidth;  // the print line
constexpr int kWedgeHeight = 96;
// How far a step's share of black dots may be from 1 - level / 255.
constexpr double kWedgeTolerance = 0.04;

constexpr int WedgeLevel(int x) { return (x / kWedgeStepWidth) * 255 / (kWedgeSteps - 1); }

// Every step of a wedge printed from the paper's row `top` down.
inline void ExpectWedgePrinted(HBITMAP paper, int top) {
  BITMAP bm{};
  ASSERT_NE(GetObjectW(paper, sizeof bm, &bm), 0);
  ASSERT_EQ(bm.bmWidth, kWedgeWidth);
  ASSERT_GE(bm.bmHeight, top + kWedgeHeight);
  for (int step = 0; step < kWedgeSteps; ++step) {
    const int left = step * kWedgeStepWidth;
    const int level = WedgeLevel(left);
    EXPECT_NEAR(PrintedPaper(paper).DarkShare(left, top, left + kWedgeStepWidth, top + kWedgeHeight),
                1.0 - level / 255.0, kWedgeTolerance)
        << "level " << level;
  }
}

}  // namespace vostrel::testing
