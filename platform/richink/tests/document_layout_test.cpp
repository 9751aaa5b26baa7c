// Laying a document out at a width: wrapping, alignment, indents and bullets, measured on
// the pieces the layout places.
#include "richink/document_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "richink/document_reader.h"
#include "testing/test_device.h"

namespace ce::richink {
namespace {

// Every call to LayOut uses this width unless it is given another. The expectations keep ink 4
// pixels clear of both edges, so a wrapped line's ink must end by 196.
constexpr int kWidth = 200;
// At 96 pixels per inch, 1440 twips make 96 pixels. So 720 twips lay out as 48 pixels and -360
// twips as -24, which is the arithmetic the bullet test checks.
constexpr int kPixelsPerInch = 96;

// Each test gets one memory DC and one font cache, shared by every layout and measurement in it.
// The destructor body runs before the members are destroyed, so the DC is deleted while device_
// still exists.
class DocumentLayoutTest : public ::testing::Test {
 protected:
  ~DocumentLayoutTest() override { DeleteDC(dc_); }
  // Passes the fixture's DC, pixels per inch and font cache, so layouts within one test reuse the
  // same fonts.
  DocumentLayout LayOut(const Document& document, int width = kWidth) {
    return LayOutDocument(dc_, document, width, kPixelsPerInch, fonts_);
  }
  // Measures where a line's ink ends. Each piece is measured in its own font from its placed x,
  // with trailing spaces dropped. The result is the largest x plus width. A line with no pieces,
  // or with only spaces, gives 0.
  int RightEdge(const LaidOutLine& line) {
    int right = 0;
    for (const PlacedText& piece : line.pieces) {
      // The piece's own font must be selected, or text in another size would be measured wrongly.
      SelectObject(dc_, piece.font);
      SIZE size{};
      // The piece is copied so that trimming the spaces leaves the layout untouched.
      std::u16string text = piece.text;
      while (!text.empty() && text.back() == u' ') text.pop_back();
      GetTextExtentPoint32W(dc_, text.data(), static_cast<int>(text.size()), &size);
      // A piece of nothing but spaces adds no ink. Without this check, its x alone would count as
      // a right edge.
      if (!text.empty()) right = std::max(right, piece.x + static_cast<int>(size.cx));
    }
    return right;
  }

  // Declared first, so it is built before the DC and the font cache are made in declaration order.
  ce::testing::TestDevice device_;
  HDC dc_ = CreateCompatibleDC(nullptr);
  // Uses the same pixels per inch as LayOutDocument, so measured sizes match the layout's.
  DocumentFonts fonts_{kPixelsPerInch};
};

// Builds one paragraph holding one run in the default CharFormat, so only the text and the
// alignment vary between cases.
Document OneParagraph(std::u16string text, Alignment alignment = Alignment::Left) {
  Document document;
  document.paragraphs.push_back(Paragraph{{richink::Run{std::move(text), {}}}, alignment});
  return document;
}

const std::u16string kLongText =
    u"The quick brown fox jumps over the lazy dog while the receipt printer waits for paper";

// The same text at 120 and at 400 pixels must take more lines, and more height, when narrow. A
// space at a wrap stays on the line it ends, so no line may begin with one.
TEST_F(DocumentLayoutTest, WordsWrapAtTheWidthAndAWiderWindowTakesFewerLines) {
  const DocumentLayout narrow = LayOut(OneParagraph(kLongText), 120);
  const DocumentLayout wide = LayOut(OneParagraph(kLongText), 400);
  EXPECT_GT(narrow.lines.size(), wide.lines.size());
  EXPECT_GT(narrow.height, wide.height);
  for (const LaidOutLine& line : narrow.lines) {
    EXPECT_LE(RightEdge(line), 120 - 4);
    ASSERT_FALSE(line.pieces.empty());
    EXPECT_NE(line.pieces.front().text.front(), u' ') << "a line starts with a word";
  }
  // At 60 pixels, one word with no spaces cannot fit on one line. It must be split into more than
  // two lines, each still inside the margin.
  const DocumentLayout word = LayOut(OneParagraph(u"Supercalifragilisticexpialidocious"), 60);
  EXPECT_GT(word.lines.size(), 2u) << "a word wider than the window breaks";
  for (const LaidOutLine& line : word.lines) EXPECT_LE(RightEdge(line), 60 - 4);
}

// Left-aligned ink on the first wrapped line may end anywhere up to 196. Right-aligned and
// justified ink must end at 195 or 196.
TEST_F(DocumentLayoutTest, AlignmentsPlaceTheLines) {
  struct Case {
    const char* name;
    Alignment alignment;
    int first_line_right_min, first_line_right_max;  // the ink's right edge on a wrapped line
  } const cases[] = {
      {"left", Alignment::Left, 0, kWidth - 4},
      {"right", Alignment::Right, kWidth - 5, kWidth - 4},
      {"justified to both edges", Alignment::Justify, kWidth - 5, kWidth - 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DocumentLayout layout = LayOut(OneParagraph(kLongText, c.alignment));
    ASSERT_GE(layout.lines.size(), 2u);
    // A right-aligned line starts wherever its width leaves it. The other alignments start at the
    // 4-pixel margin.
    if (c.alignment != Alignment::Right) EXPECT_EQ(layout.lines.front().pieces.front().x, 4);
    EXPECT_GE(RightEdge(layout.lines.front()), c.first_line_right_min);
    EXPECT_LE(RightEdge(layout.lines.front()), c.first_line_right_max);
  }
  const DocumentLayout centred = LayOut(OneParagraph(u"Total", Alignment::Center));
  ASSERT_EQ(centred.lines.size(), 1u);
  const int left = centred.lines[0].pieces.front().x;
  // For a centred line, the left gap (x - 4) and the right gap (196 - right edge) must agree
  // within a pixel, allowing for an odd leftover pixel.
  EXPECT_NEAR(left - 4, kWidth - 4 - RightEdge(centred.lines[0]), 1);
  const DocumentLayout justified = LayOut(OneParagraph(kLongText, Alignment::Justify));
  const DocumentLayout left_aligned = LayOut(OneParagraph(kLongText));
  // The last line of a justified paragraph ends where the same line left-aligned ends, so the last
  // line is not stretched to the edge.
  EXPECT_EQ(RightEdge(justified.lines.back()), RightEdge(left_aligned.lines.back())) << "the last line is not stretched";
}

// With 720 twips of left indent and -360 twips of first-line indent, the bullet sits at 4 + 48 -
// 24 = 28. The text sits at 4 + 48 = 52, on the first line and on every wrapped line after it.
TEST_F(DocumentLayoutTest, IndentsBulletsAndLineBreaks) {
  Document document;
  Paragraph bullet{{richink::Run{u"Apples and pears and plums and cherries", {}}}};
  bullet.bullet = true;
  bullet.left_indent_twips = 720;         // half an inch: 48 pixels
  bullet.first_line_indent_twips = -360;  // the bullet hangs a quarter inch to the left
  document.paragraphs.push_back(bullet);
  // A line feed inside a run ends the line without starting a paragraph. "one" and "two" become
  // the last two lines.
  document.paragraphs.push_back(Paragraph{{richink::Run{u"one\ntwo", {}}}});
  const DocumentLayout layout = LayOut(document);
  ASSERT_GE(layout.lines.size(), 4u);
  const LaidOutLine& first = layout.lines[0];
  EXPECT_EQ(first.pieces[0].text, u"\u2022");
  EXPECT_EQ(first.pieces[0].x, 4 + 48 - 24);
  EXPECT_EQ(first.pieces[1].x, 4 + 48) << "the text starts at the left indent";
  EXPECT_EQ(layout.lines[1].pieces[0].x, 4 + 48) << "following lines keep the indent";
  EXPECT_EQ(layout.lines[layout.lines.size() - 2].pieces[0].text, u"one");
  EXPECT_EQ(layout.lines.back().pieces[0].text, u"two");
  // Lines stack with no gap between them. The second line's top is the first's top plus a height,
  // taken from the last line since both lines are the same size.
  EXPECT_EQ(layout.lines.back().top, layout.lines[layout.lines.size() - 2].top + layout.lines.back().height);
}

// 48 half-points is 24pt, against the default of 20 half-points, or 10pt. The line holding both
// sizes must be more than twice as tall as a small-only line.
TEST_F(DocumentLayoutTest, BiggerTextMakesTallerLinesOnACommonBaseline) {
  Document document;
  CharFormat big;
  big.half_points = 48;
  document.paragraphs.push_back(Paragraph{{richink::Run{u"small ", {}}, richink::Run{u"BIG", big}}});
  document.paragraphs.push_back(Paragraph{{richink::Run{u"small", {}}}});
  const DocumentLayout layout = LayOut(document);
  ASSERT_EQ(layout.lines.size(), 2u);
  EXPECT_GT(layout.lines[0].height, layout.lines[1].height * 2);
  // Within one line, the small piece's top is lower than the big piece's top, because both share
  // the line's baseline.
  EXPECT_GT(layout.lines[0].pieces.front().top, layout.lines[0].pieces.back().top) << "small text sits lower, on the baseline";
}

// A width of 0 must still give lines and must end. An empty document gives no lines.
TEST_F(DocumentLayoutTest, NoWidthAndExtremeValuesStillEnd) {
  const DocumentLayout layout = LayOut(OneParagraph(u"abc def"), 0);
  EXPECT_FALSE(layout.lines.empty());
  EXPECT_TRUE(LayOut(Document{}, 100).lines.empty());

  // What any reader might hand over.
  Document extreme = OneParagraph(u"indented far");
  // Indents of INT_MAX and INT_MIN must not overflow the x arithmetic.
  extreme.paragraphs[0].left_indent_twips = INT_MAX;
  extreme.paragraphs[0].first_line_indent_twips = INT_MIN;
  extreme.paragraphs[0].runs[0].format.half_points = INT_MAX;
  // The copy keeps the extreme indents. Only its size changes, to INT_MIN, so both size extremes
  // are laid out.
  extreme.paragraphs.push_back(extreme.paragraphs[0]);
  extreme.paragraphs[1].runs[0].format.half_points = INT_MIN;
  const DocumentLayout laid_out = LayOut(extreme);
  ASSERT_FALSE(laid_out.lines.empty());
  // Pieces starting with a space may be pushed past the edge. Every other piece must start left of
  // 200.
  for (const LaidOutLine& line : laid_out.lines)
    for (const PlacedText& piece : line.pieces)
      if (piece.text.front() != u' ') EXPECT_LT(piece.x, kWidth) << "text starts inside the window";
}

}  // namespace
}  // namespace ce::richink
