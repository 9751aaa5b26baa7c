// What the prints of pictures are measured with: the share of black dots in a part of the
// virtual ORB-60's paper, and a gray wedge across the whole print line (16 steps of 24 dots,
// levels 0, 17, ..., 255 from the left) whose every step must print about 1 - level / 255 of
// its dots black, as dark as it looks and no darker.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "ce/gdi.h"

namespace vostrel::testing {

constexpr int kWedgeSteps = 16;
constexpr int kWedgeStepWidth = 24;
constexpr int kWedgeWidth = kWedgeSteps * kWedgeStepWidth;  // the print line
constexpr int kWedgeHeight = 96;
// How far a step's share of black dots may be from 1 - level / 255.
constexpr double kWedgeTolerance = 0.04;

constexpr int WedgeLevel(int x) { return (x / kWedgeStepWidth) * 255 / (kWedgeSteps - 1); }

// The share of inked pixels (green below half) in a rectangle of the paper.
inline double InkShare(HBITMAP paper, int left, int top, int right, int bottom) {
  BITMAP bm{};
  GetObjectW(paper, sizeof bm, &bm);
  const auto* bits = static_cast<const uint8_t*>(bm.bmBits);
  int inked = 0, all = 0;
  for (int y = top; y < bottom && y < bm.bmHeight; ++y)
    for (int x = left; x < right && x < bm.bmWidth; ++x, ++all)
      if (bits[size_t(y) * bm.bmWidthBytes + size_t(x) * 3 + 1] < 128) ++inked;
  return all ? double(inked) / all : 0;
}

// Every step of a wedge printed from the paper's row `top` down.
inline void ExpectWedgePrinted(HBITMAP paper, int top) {
  BITMAP bm{};
  ASSERT_NE(GetObjectW(paper, sizeof bm, &bm), 0);
  ASSERT_EQ(bm.bmWidth, kWedgeWidth);
  ASSERT_GE(bm.bmHeight, top + kWedgeHeight);
  for (int step = 0; step < kWedgeSteps; ++step) {
    const int left = step * kWedgeStepWidth;
    const int level = WedgeLevel(left);
    EXPECT_NEAR(InkShare(paper, left, top, left + kWedgeStepWidth, top + kWedgeHeight), 1.0 - level / 255.0,
                kWedgeTolerance)
        << "level " << level;
  }
}

}  // namespace vostrel::testing
