// Clip regions: regions combined as areas of pixels, and every drawing call keeping out of
// the parts of a DC that its clip region leaves out.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ce/gdi.h"
#include "ce/gdi_region.h"
#include "testing/canvas.h"

namespace ce::testing {
namespace {

// The reference test for pixel membership: left and top edges are inside, right and bottom are
// outside, the same rule PtInRect follows.
bool In(const RECT& r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

TEST(RegionTest, CombinedRegionsHoldExactlyTheirPixels) {
  // The two rectangles overlap in {6,4,10,8}.
  const RECT a{2, 2, 10, 8}, b{6, 4, 14, 12};
  // For each combine mode: the region kind CombineRgn and GetRgnBox should both report, the
  // expected bounding box, and the membership rule in terms of being inside a and inside b.
  struct Case {
    int mode;
    int kind;
    RECT box;
    std::function<bool(bool, bool)> inside;
  };
  // AND keeps only the overlap, a single rectangle, so SIMPLEREGION. DIFF leaves a minus its
  // lower-right corner, an L shape whose box is still all of a. COPY takes the first region and
  // ignores the second.
  const Case cases[] = {
      {RGN_AND, SIMPLEREGION, {6, 4, 10, 8}, [](bool p, bool q) { return p && q; }},
      {RGN_OR, COMPLEXREGION, {2, 2, 14, 12}, [](bool p, bool q) { return p || q; }},
      {RGN_XOR, COMPLEXREGION, {2, 2, 14, 12}, [](bool p, bool q) { return p != q; }},
      {RGN_DIFF, COMPLEXREGION, {2, 2, 10, 8}, [](bool p, bool q) { return p && !q; }},
      {RGN_COPY, SIMPLEREGION, {2, 2, 10, 8}, [](bool p, bool) { return p; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    // The result starts empty; CombineRgn replaces its contents.
    HRGN first = CreateRectRgnIndirect(&a), second = CreateRectRgnIndirect(&b), result = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(result, first, second, c.mode), c.kind);
    RECT box;
    EXPECT_EQ(GetRgnBox(result, &box), c.kind);
    EXPECT_EQ(box.left, c.box.left);
    EXPECT_EQ(box.top, c.box.top);
    EXPECT_EQ(box.right, c.box.right);
    EXPECT_EQ(box.bottom, c.box.bottom);
    // A 16×16 scan reaches past both rectangles (right at most 14, bottom at most 12), so pixels
    // outside both are checked too.
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        // ASSERT ends the test at the first wrong pixel instead of reporting up to 256 failures.
        ASSERT_EQ(PtInRegion(result, x, y) != FALSE, c.inside(In(a, x, y), In(b, x, y))) << x << "," << y;
      }
    }
    DeleteObject(first);
    DeleteObject(second);
    DeleteObject(result);
  }
}

TEST(RegionTest, RegionsCutApartAndJoinedAgainAreOneRectangle) {
  // {0,0,10,10} minus {0,0,4,10} leaves {4,0,10,10}, one rectangle.
  HRGN whole = CreateRectRgn(0, 0, 10, 10), left = CreateRectRgn(0, 0, 4, 10), right = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(CombineRgn(right, whole, left, RGN_DIFF), SIMPLEREGION);
  HRGN joined = CreateRectRgn(0, 0, 0, 0);
  // Joining the two halves must merge back into one rectangle equal to the whole, not two
  // rectangles side by side.
  EXPECT_EQ(CombineRgn(joined, right, left, RGN_OR), SIMPLEREGION);
  EXPECT_TRUE(EqualRgn(joined, whole));
  // Moved right by 5, the region is {5,0,15,10}, and (14, 9) is its last pixel.
  EXPECT_EQ(OffsetRgn(joined, 5, 0), SIMPLEREGION);
  EXPECT_FALSE(EqualRgn(joined, whole));
  EXPECT_TRUE(PtInRegion(joined, 14, 9));
  // 99 is not a combine mode.
  EXPECT_EQ(CombineRgn(joined, joined, whole, 99), ERROR);
  for (HRGN r : {whole, left, right, joined}) DeleteObject(r);
}

// A 24-bit picture, white, whose DC has a hole cut out of its clip region; each call draws
// black over all of it: the hole stays white and the rest is drawn.
class ClipHoleTest : public ::testing::Test {
 protected:
  // An 8×8 square in the middle of the 20×20 picture.
  static constexpr RECT kHole{6, 6, 14, 14};
  // The clip is reset first because the tests call SetUp again. Filling white before excluding the
  // hole leaves the hole white. Removing the hole leaves a frame, which takes more than one
  // rectangle, hence COMPLEXREGION.
  void SetUp() override {
    SelectClipRgn(dc_, nullptr);
    Fill(dc_, RECT{0, 0, 20, 20}, RGB(255, 255, 255));
    EXPECT_EQ(ExcludeClipRect(dc_, kHole.left, kHole.top, kHole.right, kHole.bottom), COMPLEXREGION);
    SetTextColor(dc_, RGB(0, 0, 0));
    SetBkColor(dc_, RGB(0, 0, 0));
    SelectObject(dc_, GetStockObject(BLACK_BRUSH));
    SelectObject(dc_, GetStockObject(BLACK_PEN));
  }
  // Pixels drawn black inside and outside the hole.
  std::pair<int, int> BlackInsideAndOutside() {
    // The clip is dropped so GetPixel can read inside the hole; while the hole is excluded,
    // GetPixel returns CLR_INVALID there.
    SelectClipRgn(dc_, nullptr);
    int inside = 0, outside = 0;
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 20; ++x) {
        if (GetPixel(dc_, x, y) != RGB(0, 0, 0)) continue;
        (In(kHole, x, y) ? inside : outside)++;
      }
    }
    return {inside, outside};
  }
  Dib dib_{20, -20, 24};
  MemoryDC dc_{dib_.bitmap};
};

TEST_F(ClipHoleTest, EveryDrawingCallKeepsOutOfTheHole) {
  // A black source picture for the blit calls.
  Dib black(20, 20, 24);
  MemoryDC source(black.bitmap);
  Fill(source, RECT{0, 0, 20, 20}, RGB(0, 0, 0));
  // A 40-pixel font, so the glyph cells are large enough to cover the hole.
  const LOGFONTW font{-40};
  HFONT big = CreateFontIndirectW(&font);
  // A zero-filled 32-bit image after its header, so every pixel StretchDIBits copies is black.
  std::vector<uint8_t> black_dib(sizeof(BITMAPINFOHEADER) + 20 * 20 * 4, 0);
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(black_dib.data());
  *header = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 20, 20, 1, 32, BI_RGB};
  // The triangle reaches beyond the picture on all sides, so its inside covers all 20×20 pixels.
  const POINT triangle[] = {{-10, -10}, {40, -10}, {-10, 40}};
  const std::pair<std::string, std::function<void(HDC)>> calls[] = {
      {"FillRect", [](HDC dc) { Fill(dc, RECT{0, 0, 20, 20}, RGB(0, 0, 0)); }},
      {"Rectangle", [](HDC dc) { Rectangle(dc, 0, 0, 20, 20); }},
      {"Ellipse", [](HDC dc) { Ellipse(dc, -10, -10, 30, 30); }},
      {"Polygon", [&](HDC dc) { Polygon(dc, triangle, 3); }},
      {"LineTo", [](HDC dc) {
         // A 20-wide pen run down x = 10 from above to below the picture covers it from side to
         // side.
         HPEN wide = CreatePen(PS_SOLID, 20, RGB(0, 0, 0));
         HGDIOBJ old = SelectObject(dc, wide);
         MoveToEx(dc, 10, -5, nullptr);
         LineTo(dc, 10, 25);
         SelectObject(dc, old);
         DeleteObject(wide);
       }},
      {"PatBlt", [](HDC dc) { PatBlt(dc, 0, 0, 20, 20, PATCOPY); }},
      {"BitBlt", [&](HDC dc) { BitBlt(dc, 0, 0, 20, 20, source, 0, 0, SRCCOPY); }},
      {"StretchBlt", [&](HDC dc) { StretchBlt(dc, 0, 0, 20, 20, source, 0, 0, 5, 5, SRCCOPY); }},
      {"StretchDIBits", [&](HDC dc) {
         StretchDIBits(dc, 0, 0, 20, 20, 0, 0, 20, 20, black_dib.data() + sizeof(BITMAPINFOHEADER),
                       reinterpret_cast<BITMAPINFO*>(black_dib.data()), DIB_RGB_COLORS, SRCCOPY);
       }},
      {"SetPixel", [](HDC dc) {
         for (int y = 0; y < 20; ++y)
           for (int x = 0; x < 20; ++x) SetPixel(dc, x, y, RGB(0, 0, 0));
       }},
      {"ExtTextOutW opaque", [](HDC dc) {
         RECT all{0, 0, 20, 20};
         // With ETO_OPAQUE and no characters, only the rectangle is filled with the background
         // colour.
         ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &all, nullptr, 0, nullptr);
       }},
      {"DrawTextW", [&](HDC dc) {
         HGDIOBJ old = SelectObject(dc, big);
         SetBkMode(dc, OPAQUE);
         RECT all{-4, -10, 40, 40};
         // DT_NOCLIP and a rectangle larger than the picture, so the clip region is the only thing
         // keeping the text out of the hole.
         DrawTextW(dc, u"MMMM", -1, &all, DT_LEFT | DT_NOCLIP);
         SelectObject(dc, old);
       }},
  };
  for (const auto& [name, draw] : calls) {
    SCOPED_TRACE(name);
    // Each call starts again on a fresh white picture with the hole cut out. GoogleTest's own
    // SetUp already ran once before the test body.
    SetUp();
    draw(dc_);
    auto [inside, outside] = BlackInsideAndOutside();
    EXPECT_EQ(inside, 0);
    // More than 20 black pixels outside shows the call drew something, so a clean hole is not just
    // the result of drawing nothing.
    EXPECT_GT(outside, 20);
  }
  DeleteObject(big);
}

TEST_F(ClipHoleTest, TheClipBoxAndPixelsReadOutsideTheRegion) {
  RECT box;
  // The frame's bounding box is the whole picture, even though its middle is left out.
  EXPECT_EQ(GetClipBox(dc_, &box), COMPLEXREGION);
  EXPECT_EQ(box.right, 20);
  // (8, 8) is inside the excluded hole; (2, 8) is in the frame.
  EXPECT_EQ(GetPixel(dc_, 8, 8), CLR_INVALID);
  EXPECT_EQ(GetPixel(dc_, 2, 8), RGB(255, 255, 255));
  // Intersecting the frame with the column {6,0,14,20} leaves two strips, {6,0,14,6} and
  // {6,14,14,20}. Intersecting those with the hole square leaves nothing.
  EXPECT_EQ(IntersectClipRect(dc_, 6, 0, 14, 20), COMPLEXREGION);
  EXPECT_EQ(IntersectClipRect(dc_, 6, 6, 14, 14), NULLREGION);
  EXPECT_EQ(GetClipBox(dc_, &box), NULLREGION);
}

// Copying within one picture through a clip of several rectangles reads the picture as it
// was before the copy, whatever part is written first.
TEST_F(ClipHoleTest, CopiesWithinOnePictureReadTheOldPixels) {
  // Each column x gets red x*10, so every pixel's colour names the column it came from.
  SelectClipRgn(dc_, nullptr);
  for (int x = 0; x < 20; ++x) {
    RECT column{x, 0, x + 1, 20};
    Fill(dc_, column, RGB(x * 10, 0, 0));
  }
  ExcludeClipRect(dc_, kHole.left, kHole.top, kHole.right, kHole.bottom);
  // Shifts the picture right by one column onto itself.
  BitBlt(dc_, 1, 0, 19, 20, dc_, 0, 0, SRCCOPY);
  SelectClipRgn(dc_, nullptr);
  for (int x = 1; x < 20; ++x) {
    // Row 2 misses the hole, so every pixel must hold its left neighbour's old colour. This holds
    // only if all source pixels were read before any were written.
    EXPECT_EQ(GetPixel(dc_, x, 2), RGB((x - 1) * 10, 0, 0)) << x;
    // In row 8, pixels 6 to 13 are in the hole and keep their own colour.
    EXPECT_EQ(GetPixel(dc_, x, 8), In(kHole, x, 8) ? RGB(x * 10, 0, 0) : RGB((x - 1) * 10, 0, 0)) << x;
  }
}

}  // namespace
}  // namespace ce::testing
