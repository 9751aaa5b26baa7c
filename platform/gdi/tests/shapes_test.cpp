// Shapes and lines: what the pen and brush touch, mixing modes.
#include <gtest/gtest.h>

#include "ce/gdi.h"
#include "ce/gdi_platform.h"
#include "testing/canvas.h"

namespace ce::testing {
namespace {

TEST(ShapesTest, NotLinesInvertAndASecondPassRestores) {
  // An 8-bit picture with a 256-entry grey palette. Its bytes are palette indices 0, 30, …, 210.
  Dib dib(8, -1, 8, GrayRamp(256));
  for (int i = 0; i < 8; ++i) dib.Bytes()[i] = static_cast<uint8_t>(i * 30);
  MemoryDC dc(dib.bitmap);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  // SetROP2 returns the previous mode, and the test expects R2_COPYPEN before any change.
  EXPECT_EQ(SetROP2(dc, R2_NOT), R2_COPYPEN);
  MoveToEx(dc, 0, 0, nullptr);
  ASSERT_TRUE(LineTo(dc, 8, 0));
  // R2_NOT ignores the pen colour and inverts each index: 30 becomes 225.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(dib.Bytes()[i], 255 - i * 30) << i;
  MoveToEx(dc, 0, 0, nullptr);
  LineTo(dc, 8, 0);
  // Inverting twice gives back the original index.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(dib.Bytes()[i], i * 30) << i;
}

TEST(ShapesTest, LinesLeaveOutTheirEndPoint) {
  Dib dib(5, -5, 24);
  MemoryDC dc(dib.bitmap);
  Fill(dc, RECT{0, 0, 5, 5}, RGB(255, 255, 255));
  POINT previous;
  MoveToEx(dc, 0, 0, nullptr);
  // A diagonal from (0,0) to (4,4) draws (0,0) through (3,3) only.
  LineTo(dc, 4, 4);
  MoveToEx(dc, 1, 1, &previous);
  // The previous position is the line's end point, so LineTo moved the current point there.
  EXPECT_EQ(previous.x, 4);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(GetPixel(dc, i, i), RGB(0, 0, 0)) << i;
  EXPECT_EQ(GetPixel(dc, 4, 4), RGB(255, 255, 255));
}

TEST(ShapesTest, RectangleCoversItsRectangleWithOrWithoutPen) {
  Dib dib(6, -6, 24);
  MemoryDC dc(dib.bitmap);
  Fill(dc, RECT{0, 0, 6, 6}, RGB(0, 0, 0));
  SelectObject(dc, GetStockObject(NULL_PEN));
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  // With no pen, the fill still reaches the right and bottom pixel, (5,5).
  ASSERT_TRUE(Rectangle(dc, 0, 0, 6, 6));
  EXPECT_EQ(GetPixel(dc, 5, 5), RGB(255, 255, 255)) << "a page cleared this way is cleared whole";

  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  // The pen draws an outline on pixels 1 to 4. The hollow brush leaves (2,2) white from the
  // earlier fill, and (5,5) lies past the right and bottom edges.
  Rectangle(dc, 1, 1, 5, 5);
  EXPECT_EQ(GetPixel(dc, 1, 1), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 4, 4), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 2, 2), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 5, 5), RGB(255, 255, 255));
}

TEST(ShapesTest, SystemColourBrushes) {
  Dib dib(2, -1, 24);
  MemoryDC dc(dib.bitmap);
  RECT r{0, 0, 1, 1};
  // A brush handle made from a system colour index plus one fills with that system colour.
  FillRect(dc, &r, reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1));
  EXPECT_EQ(GetPixel(dc, 0, 0), GetSysColor(COLOR_BTNFACE));
  r = RECT{1, 0, 2, 1};
  HBRUSH highlight = GetSysColorBrush(COLOR_HIGHLIGHT);
  FillRect(dc, &r, highlight);
  EXPECT_EQ(GetPixel(dc, 1, 0), GetSysColor(COLOR_HIGHLIGHT));
  // Deleting a system colour brush returns TRUE, but GetObjectW can still read it afterwards.
  EXPECT_TRUE(DeleteObject(highlight)) << "system brushes survive deletion";
  LOGBRUSH lb{};
  EXPECT_EQ(GetObjectW(highlight, sizeof lb, &lb), static_cast<int>(sizeof lb));
}

TEST(ShapesTest, BeepsAreRecorded) {
  // Cleared before and after, so beeps from other tests neither show up here nor remain
  // afterwards.
  ClearRecordedBeeps();
  MessageBeep(MB_ICONHAND);
  MessageBeep(MB_ICONEXCLAMATION);
  EXPECT_EQ(RecordedBeeps(), (std::vector<UINT>{MB_ICONHAND, MB_ICONEXCLAMATION}));
  ClearRecordedBeeps();
}

}  // namespace
}  // namespace ce::testing
