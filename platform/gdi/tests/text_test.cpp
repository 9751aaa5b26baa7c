// Fonts and text: the device's faces, metrics, measuring, DrawTextW layouts, rendering.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "ce/gdi.h"
#include "testing/canvas.h"

namespace ce::testing {
namespace {

// Builds a font request. A negative height asks for a character height in pixels. The copy
// includes the terminating zero, so the face name must fit in LF_FACESIZE with its zero.
LOGFONTW FontRecord(const char16_t* face, int height, int weight = FW_NORMAL) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfCharSet = DEFAULT_CHARSET;
  lf.lfQuality = ANTIALIASED_QUALITY;
  lf.lfPitchAndFamily = VARIABLE_PITCH;
  std::char_traits<char16_t>::copy(lf.lfFaceName, face, std::char_traits<char16_t>::length(face) + 1);
  return lf;
}

// A DC on a white bitmap with a font selected; everything released at the end.
class TextCanvas {
 public:
  TextCanvas(int width, int height, int bpp, const LOGFONTW& lf)
      : dib_(width, -height, bpp, bpp <= 8 ? GrayRamp(1 << bpp) : std::vector<COLORREF>{}), dc_(dib_.bitmap) {
    Fill(dc_, RECT{0, 0, width, height}, RGB(255, 255, 255));
    font_ = CreateFontIndirectW(&lf);
    old_font_ = SelectObject(dc_, font_);
    // Transparent mode, so drawing text changes only glyph pixels and leaves the white around
    // them.
    SetBkMode(dc_, TRANSPARENT);
  }
  ~TextCanvas() {
    // The previous font is put back before the font is deleted, so the DC never holds a deleted
    // font.
    SelectObject(dc_, old_font_);
    DeleteObject(font_);
  }
  HDC dc() const { return dc_; }
  int Height() const { return height_; }
  // Bounds of the non-white pixels, and the set of colours met.
  RECT InkBounds(std::set<COLORREF>* colours = nullptr) const {
    BITMAP bm;
    GetObjectW(dib_.bitmap, sizeof bm, &bm);
    // The box starts inverted, {width, height, -1, -1}, and each non-white pixel widens it. With
    // no ink, right stays -1.
    RECT box{bm.bmWidth, bm.bmHeight, -1, -1};
    for (int y = 0; y < bm.bmHeight; ++y) {
      for (int x = 0; x < bm.bmWidth; ++x) {
        COLORREF c = GetPixel(dc_, x, y);
        // Every colour met is recorded, white included.
        if (colours) colours->insert(c);
        if (c == RGB(255, 255, 255)) continue;
        box = RECT{std::min<LONG>(box.left, x), std::min<LONG>(box.top, y), std::max<LONG>(box.right, x + 1),
                   std::max<LONG>(box.bottom, y + 1)};
      }
    }
    return box;
  }

 private:
  Dib dib_;
  MemoryDC dc_;
  HFONT font_;
  HGDIOBJ old_font_;
  int height_ = 0;
};

// `param` carries the vector to fill. Returning 1 keeps the enumeration going; a return of 0 would
// stop it.
int CALLBACK CollectFamily(const LOGFONTW* lf, const TEXTMETRICW*, DWORD type, LPARAM param) {
  auto* families = reinterpret_cast<std::vector<std::pair<std::u16string, DWORD>>*>(param);
  families->emplace_back(lf->lfFaceName, type);
  return 1;
}

TEST(TextTest, FontFamiliesIncludeTahomaAndDejaVu) {
  std::vector<std::pair<std::u16string, DWORD>> families;
  HDC screen = GetDC(nullptr);
  EnumFontFamiliesW(screen, nullptr, CollectFamily, reinterpret_cast<LPARAM>(&families));
  auto has = [&](const std::u16string& name) {
    return std::any_of(families.begin(), families.end(), [&](auto& f) { return f.first == name; });
  };
  EXPECT_TRUE(has(u"Tahoma"));
  EXPECT_TRUE(has(u"DejaVu Sans"));
  EXPECT_TRUE(has(u"DejaVu Serif"));
  for (auto& f : families) EXPECT_EQ(f.second, static_cast<DWORD>(TRUETYPE_FONTTYPE));
  std::set<std::u16string> unique;
  for (auto& f : families) unique.insert(f.first);
  // Without a family name, each family is reported only once.
  EXPECT_EQ(unique.size(), families.size()) << "one call per family";

  std::vector<std::pair<std::u16string, DWORD>> styles;
  // Naming a family lists its styles instead, one call per style.
  EnumFontFamiliesW(screen, u"Tahoma", CollectFamily, reinterpret_cast<LPARAM>(&styles));
  EXPECT_EQ(styles.size(), 2u) << "regular and bold";
  ReleaseDC(nullptr, screen);
}

TEST(TextTest, TahomaEightPointGivesTheDialogBaseUnits) {
  // 8 points at 96 dpi.
  TextCanvas canvas(10, 10, 16, FontRecord(u"Tahoma", -((8 * 96 + 36) / 72)));
  TEXTMETRICW tm{};
  ASSERT_TRUE(GetTextMetricsW(canvas.dc(), &tm));
  const char16_t letters[] = u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  SIZE size{};
  ASSERT_TRUE(GetTextExtentPoint32W(canvas.dc(), letters, 52, &size));
  // The width of 52 letters divided by 26 is twice the average width. Adding 1 and halving rounds
  // it.
  int base_x = (size.cx / 26 + 1) / 2;
  int base_y = tm.tmHeight;
  EXPECT_EQ(base_x, 6);
  EXPECT_EQ(base_y, 13);
  // (160·6 + 2) / 4 = 240 and (165·13 + 4) / 8 = 268.
  EXPECT_EQ((160 * base_x + 2) / 4, 240);
  EXPECT_EQ((165 * base_y + 4) / 8, 268);
  WCHAR face[LF_FACESIZE];
  GetTextFaceW(canvas.dc(), LF_FACESIZE, face);
  EXPECT_EQ(std::u16string(face), u"Tahoma");
}

TEST(TextTest, ExtentsAndFit) {
  TextCanvas canvas(10, 10, 24, FontRecord(u"DejaVu Sans", -12));
  int dx[5];
  int fit = -1;
  SIZE size;
  // dx receives running extents. fit counts the leading characters whose running extent is at most
  // 20.
  ASSERT_TRUE(GetTextExtentExPointW(canvas.dc(), u"iiWWi", 5, 20, &fit, dx, &size));
  for (int i = 1; i < 5; ++i) EXPECT_GT(dx[i], dx[i - 1]);
  EXPECT_EQ(size.cx, dx[4]);
  // The two narrow i's fit within 20.
  EXPECT_GE(fit, 2);
  EXPECT_LE(dx[fit - 1], 20);
  if (fit < 5) {
    EXPECT_GT(dx[fit], 20);
  }
  // A null size pointer makes the call fail.
  EXPECT_FALSE(GetTextExtentExPointW(canvas.dc(), u"x", 1, 0, nullptr, nullptr, nullptr));
}

TEST(TextTest, LargerAndBolderFontsMeasureWider) {
  SIZE normal, bold, big;
  {
    TextCanvas c(4, 4, 24, FontRecord(u"Tahoma", -11));
    GetTextExtentPoint32W(c.dc(), u"Receipt", 7, &normal);
  }
  {
    TextCanvas c(4, 4, 24, FontRecord(u"Tahoma", -11, FW_BOLD));
    GetTextExtentPoint32W(c.dc(), u"Receipt", 7, &bold);
  }
  {
    TextCanvas c(4, 4, 24, FontRecord(u"Tahoma", -22));
    GetTextExtentPoint32W(c.dc(), u"Receipt", 7, &big);
  }
  EXPECT_GT(bold.cx, normal.cx);
  EXPECT_GT(big.cx, normal.cx * 3 / 2);
  // A font twice the height should measure more than half as wide and tall again.
  EXPECT_GT(big.cy, normal.cy * 3 / 2);
}

struct LayoutCase {
  const char16_t* text;
  UINT format;
  int width;
  // The expected number of lines: the returned height divided by one line's height.
  int lines;  // expected number of lines (height / line height)
};

TEST(TextTest, DrawTextLinesAndCalcRect) {
  // A 1-bit picture, so any drawn pixel would show as black.
  TextCanvas canvas(400, 400, 1, FontRecord(u"DejaVu Sans", -14));
  TEXTMETRICW tm;
  GetTextMetricsW(canvas.dc(), &tm);
  SIZE word;
  GetTextExtentPoint32W(canvas.dc(), u"word ", 5, &word);
  // The width of three "word " runs, so six words need two lines and seven need three.
  const int w3 = word.cx * 3;  // room for three "word " on a line
  // With a single line, width is ignored. CR LF, LF and CR each end a line, giving four. An empty
  // line in the middle counts, a trailing break adds none, empty text has no lines, and a word too
  // long for the width is split across four lines.
  const LayoutCase cases[] = {
      {u"word word word word word word", DT_WORDBREAK, w3, 2},
      {u"word word word word word word word", DT_WORDBREAK, w3, 3},
      {u"word word word word word word", DT_WORDBREAK, 10000, 1},
      {u"word word word word word word", DT_SINGLELINE, w3, 1},
      {u"one\r\ntwo\nthree\rfour", DT_LEFT, 10000, 4},
      {u"one\r\n\r\nthree", DT_WORDBREAK, 10000, 3},
      {u"trailing break\r\n", DT_WORDBREAK, 10000, 1},
      {u"", DT_WORDBREAK, 100, 0},
      {u"averyveryveryverylongwordthatcannotfit", DT_WORDBREAK, word.cx * 2, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
    // The bottom of 30 is a placeholder; DT_CALCRECT sets the bottom to the height of the laid-out
    // text.
    RECT r{10, 20, 10 + c.width, 30};
    int height = DrawTextW(canvas.dc(), c.text, -1, &r, c.format | DT_NOPREFIX | DT_CALCRECT);
    EXPECT_EQ(height, c.lines * tm.tmHeight);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.bottom, 20 + c.lines * tm.tmHeight);
    EXPECT_EQ(r.left, 10);
    if (c.format & DT_WORDBREAK) {
      EXPECT_LE(r.right - r.left, c.width);
    }
    EXPECT_EQ(canvas.InkBounds().right, -1) << "measuring draws nothing";
  }
}

TEST(TextTest, DrawTextAlignsLines) {
  for (UINT align : {DT_LEFT, DT_CENTER, DT_RIGHT}) {
    // A fresh canvas for each alignment, so ink from one run cannot affect the next.
    TextCanvas canvas(200, 40, 1, FontRecord(u"Tahoma", -14));
    SIZE size;
    GetTextExtentPoint32W(canvas.dc(), u"Total", 5, &size);
    RECT r{0, 0, 200, 40};
    EXPECT_GT(DrawTextW(canvas.dc(), u"Total", -1, &r, align | DT_WORDBREAK | DT_NOPREFIX), 0);
    RECT ink = canvas.InkBounds();
    // Centred text starts at (200 - width) / 2; right-aligned text ends at 200.
    int expected_left = align == DT_LEFT ? 0 : align == DT_CENTER ? (200 - size.cx) / 2 : 200 - size.cx;
    EXPECT_NEAR(ink.left, expected_left, 2) << align;
    EXPECT_LE(ink.right, expected_left + size.cx + 1) << align;
  }
}

TEST(TextTest, SingleLineCentredVertically) {
  TextCanvas canvas(100, 60, 24, FontRecord(u"Tahoma", -11));
  TEXTMETRICW tm;
  GetTextMetricsW(canvas.dc(), &tm);
  RECT r{0, 0, 100, 60};
  int result = DrawTextW(canvas.dc(), u"Mid", 3, &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
  // The cell is centred in the 60-pixel height, and DrawTextW is expected to return the cell's
  // bottom.
  int top = (60 - tm.tmHeight) / 2;
  EXPECT_EQ(result, top + tm.tmHeight);
  RECT ink = canvas.InkBounds();
  EXPECT_GE(ink.top, top);
  EXPECT_LE(ink.bottom, top + tm.tmHeight);
}

TEST(TextTest, OneBitTargetsGetPlainGlyphsColourTargetsSmoothOnes) {
  std::set<COLORREF> mono, smooth;
  {
    TextCanvas canvas(120, 30, 1, FontRecord(u"DejaVu Sans", -16));
    TextOutW(canvas.dc(), 2, 2, u"Gray?", 5);
    canvas.InkBounds(&mono);
  }
  {
    TextCanvas canvas(120, 30, 8, FontRecord(u"DejaVu Sans", -16));
    TextOutW(canvas.dc(), 2, 2, u"Gray?", 5);
    canvas.InkBounds(&smooth);
  }
  // A 1-bit target holds only black and white.
  EXPECT_EQ(mono, (std::set<COLORREF>{RGB(0, 0, 0), RGB(255, 255, 255)}));
  // The 8-bit grey target shows intermediate shades.
  EXPECT_GT(smooth.size(), 4u) << "anti-aliased edges";
}

TEST(TextTest, TextStaysInsideItsCellAndClip) {
  TextCanvas canvas(200, 50, 8, FontRecord(u"Tahoma", -11));
  TEXTMETRICW tm;
  GetTextMetricsW(canvas.dc(), &tm);
  SIZE size;
  GetTextExtentPoint32W(canvas.dc(), u"Hello, printer", 14, &size);
  TextOutW(canvas.dc(), 10, 5, u"Hello, printer", 14);
  RECT ink = canvas.InkBounds();
  EXPECT_GE(ink.left, 10);
  EXPECT_GE(ink.top, 5);
  // The ink stays within the cell measured by GetTextExtentPoint32W and tmHeight, with one pixel
  // allowed on the right.
  EXPECT_LE(ink.right, 10 + size.cx + 1);
  EXPECT_LE(ink.bottom, 5 + tm.tmHeight);

  TextCanvas clipped(200, 50, 8, FontRecord(u"Tahoma", -11));
  RECT clip{0, 0, 30, 50};
  // ETO_CLIPPED limits the glyphs to the rectangle, which ends at x = 30.
  ExtTextOutW(clipped.dc(), 10, 5, ETO_CLIPPED, &clip, u"Hello, printer", 14, nullptr);
  EXPECT_LE(clipped.InkBounds().right, 30);
}

TEST(TextTest, OpaqueBackgroundFillsTheCell) {
  TextCanvas canvas(100, 30, 24, FontRecord(u"Tahoma", -11));
  SetBkMode(canvas.dc(), OPAQUE);
  SetBkColor(canvas.dc(), RGB(0, 0, 255));
  SetTextColor(canvas.dc(), RGB(255, 255, 0));
  TextOutW(canvas.dc(), 0, 0, u"ab", 2);
  // The corner of the text cell takes the blue background, not the yellow text colour.
  EXPECT_EQ(GetPixel(canvas.dc(), 0, 0), RGB(0, 0, 255));
  RECT r{50, 10, 60, 20};
  // No characters, so only the rectangle is filled, in the background colour.
  ExtTextOutW(canvas.dc(), 0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
  EXPECT_EQ(GetPixel(canvas.dc(), 55, 15), RGB(0, 0, 255));
}

TEST(TextTest, FontRecordsRoundTrip) {
  LOGFONTW lf = FontRecord(u"Tahoma", -13, FW_BOLD);
  lf.lfItalic = 1;
  lf.lfUnderline = 1;
  HFONT font = CreateFontIndirectW(&lf);
  LOGFONTW back{};
  // 92 bytes is the size of LOGFONTW: five LONGs, eight BYTEs and 32 WCHARs.
  EXPECT_EQ(GetObjectW(font, sizeof back, &back), 92);
  // FontRecord starts from a zeroed record, so the whole record, including the tail of the face
  // name, can be compared byte for byte.
  EXPECT_EQ(std::memcmp(&lf, &back, sizeof lf), 0);
  DeleteObject(font);
  EXPECT_EQ(CreateFontIndirectW(nullptr), nullptr);
}

}  // namespace
}  // namespace ce::testing
