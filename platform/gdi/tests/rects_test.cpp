// The rectangle helpers: overlaps and bounds with empty rectangles and edges that only touch,
// points on the edges that a rectangle holds and those it does not.
#include <gtest/gtest.h>

#include "ce/gdi.h"

// GoogleTest finds these beside RECT, in the global namespace.
static bool operator==(const RECT& a, const RECT& b) { return EqualRect(&a, &b); }

// Lets GoogleTest print a failed RECT comparison as its four edges, {left, top, right, bottom},
// instead of as raw bytes.
static void PrintTo(const RECT& r, std::ostream* out) {
  *out << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

namespace ce::testing {
namespace {

// The result expected in `out` whenever an intersection or union comes out empty. The cases check
// that a failing call zeroes its output.
constexpr RECT kZero{0, 0, 0, 0};

// One row of the table: two input rectangles, then the expected return value and output rectangle
// for IntersectRect and for UnionRect.
struct PairCase {
  const char* name;
  RECT a, b;
  BOOL intersects;
  RECT intersection;
  BOOL unites;
  RECT bounds;
};

// In "overlapping", the intersection takes the larger left/top (5, 5) and the smaller right/bottom
// (10, 10), and the bounds take the smaller left/top (0, 0) and the larger right/bottom (20, 15).
// In "edges touching", right 10 meets left 10, so the overlap has zero width. UnionRect leaves out
// an empty or inverted input, and fails only when both inputs are empty.
const PairCase kPairCases[] = {
    {"overlapping", {0, 0, 10, 10}, {5, 5, 20, 15}, TRUE, {5, 5, 10, 10}, TRUE, {0, 0, 20, 15}},
    {"one inside the other", {0, 0, 10, 10}, {2, 3, 4, 5}, TRUE, {2, 3, 4, 5}, TRUE, {0, 0, 10, 10}},
    {"edges touching", {0, 0, 10, 10}, {10, 0, 20, 10}, FALSE, kZero, TRUE, {0, 0, 20, 10}},
    {"apart", {0, 0, 5, 5}, {8, 8, 9, 9}, FALSE, kZero, TRUE, {0, 0, 9, 9}},
    {"first empty", {3, 3, 3, 9}, {1, 1, 4, 4}, FALSE, kZero, TRUE, {1, 1, 4, 4}},
    {"second inverted", {1, 1, 4, 4}, {9, 9, 2, 2}, FALSE, kZero, TRUE, {1, 1, 4, 4}},
    {"both empty", {5, 5, 5, 5}, {7, 7, 6, 6}, FALSE, kZero, FALSE, kZero},
    {"negative coordinates", {-10, -10, 0, 0}, {-5, -20, 5, -5}, TRUE, {-5, -10, 0, -5}, TRUE, {-10, -20, 5, 0}},
};

TEST(Rects, IntersectionAndUnionOfPairs) {
  for (const PairCase& c : kPairCases) {
    SCOPED_TRACE(c.name);
    // Seeded with non-zero values, so an empty result must really be written as zeros and not just
    // left alone.
    RECT out{1, 2, 3, 4};
    EXPECT_EQ(IntersectRect(&out, &c.a, &c.b), c.intersects);
    EXPECT_EQ(out, c.intersection);
    out = RECT{1, 2, 3, 4};
    EXPECT_EQ(UnionRect(&out, &c.a, &c.b), c.unites);
    EXPECT_EQ(out, c.bounds);
    // Both are symmetric.
    EXPECT_EQ(IntersectRect(&out, &c.b, &c.a), c.intersects);
    EXPECT_EQ(UnionRect(&out, &c.b, &c.a), c.unites);
  }
}

TEST(Rects, ARectangleHoldsItsLeftAndTopEdgesOnly) {
  const RECT r{10, 20, 30, 40};
  const struct {
    POINT point;
    BOOL inside;
  } cases[] = {{{10, 20}, TRUE}, {{29, 39}, TRUE}, {{30, 20}, FALSE}, {{10, 40}, FALSE}, {{9, 25}, FALSE}};
  for (const auto& c : cases) EXPECT_EQ(PtInRect(&r, c.point), c.inside) << c.point.x << "," << c.point.y;
  // A zero-width rectangle holds no point, not even one on its own left edge.
  const RECT empty{5, 5, 5, 10};
  EXPECT_FALSE(PtInRect(&empty, POINT{5, 6}));
}

TEST(Rects, MovingGrowingAndComparing) {
  RECT r;
  ASSERT_TRUE(SetRect(&r, 1, 2, 3, 4));
  // {1,2,3,4} moved by (10, -2) gives {11,0,13,2}.
  ASSERT_TRUE(OffsetRect(&r, 10, -2));
  EXPECT_EQ(r, (RECT{11, 0, 13, 2}));
  // Growing by 1 across and shrinking by 1 down gives {10,1,14,1}. Top now equals bottom, so the
  // rectangle is empty.
  ASSERT_TRUE(InflateRect(&r, 1, -1));
  EXPECT_EQ(r, (RECT{10, 1, 14, 1}));
  EXPECT_TRUE(IsRectEmpty(&r));
  RECT copy;
  ASSERT_TRUE(CopyRect(&copy, &r));
  EXPECT_TRUE(EqualRect(&copy, &r));
  ASSERT_TRUE(SetRectEmpty(&copy));
  // The copy is now all zero while r is {10,1,14,1}. Both are empty but unequal, so EqualRect
  // compares coordinates, not emptiness.
  EXPECT_FALSE(EqualRect(&copy, &r));
}

TEST(Rects, NullPointersFail) {
  RECT r{0, 0, 1, 1};
  EXPECT_FALSE(SetRect(nullptr, 0, 0, 1, 1));
  EXPECT_FALSE(OffsetRect(nullptr, 1, 1));
  EXPECT_FALSE(InflateRect(nullptr, 1, 1));
  EXPECT_FALSE(CopyRect(&r, nullptr));
  EXPECT_FALSE(IntersectRect(nullptr, &r, &r));
  EXPECT_FALSE(UnionRect(&r, nullptr, &r));
  EXPECT_FALSE(EqualRect(&r, nullptr));
  EXPECT_FALSE(PtInRect(nullptr, POINT{0, 0}));
  // IsRectEmpty is the one call that answers TRUE for null, treating a missing rectangle as empty.
  EXPECT_TRUE(IsRectEmpty(nullptr));
}

}  // namespace
}  // namespace ce::testing
