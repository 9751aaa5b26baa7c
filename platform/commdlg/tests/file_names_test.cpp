// Filters, patterns and handheld paths as the file dialogs read them.
#include <gtest/gtest.h>

#include "commdlg/file_filter.h"
#include "commdlg/file_paths.h"
#include "commdlg/margin_text.h"

namespace ce::commdlg {
namespace {

TEST(FileFilterTest, PairsAreReadUpToTheirEnd) {
  // The double zero ends the list, so the "Never" pair after it is ignored; "*.bmp; *.png" splits
  // into two patterns with the space trimmed.
  auto pairs = ParseFilter(u"Text\0*.txt\0Pictures\0*.bmp; *.png\0\0Never\0*.x\0");
  ASSERT_EQ(pairs.size(), 2u);
  EXPECT_EQ(pairs[0].description, u"Text");
  EXPECT_EQ(pairs[1].patterns, (std::vector<std::u16string>{u"*.bmp", u"*.png"}));
  // A null filter gives a single pair that shows every file.
  EXPECT_EQ(ParseFilter(nullptr).front().patterns, std::vector<std::u16string>{u"*.*"});
  EXPECT_EQ(ParseFilter(u"Only a description\0\0").size(), 1u) << "an unpaired description shows every file";
  // Five thousand characters with no pair terminator in reach make the filter fall back to every
  // file.
  std::u16string endless(5000, u'a');  // no terminator within the limit
  endless.push_back(0);
  EXPECT_EQ(ParseFilter(endless.c_str()).front().patterns, std::vector<std::u16string>{u"*.*"});
}

TEST(FileFilterTest, PatternsMatchWithoutCase) {
  struct Case {
    const char16_t* name;
    const char16_t* pattern;
    bool matches;
  };
  // The whole name must match ("logo.bmp.txt" fails "*.bmp"), "?" takes exactly one character
  // ("jne.txt" fails "j?ne.*"), and "*" may take any run, so "aaa" matches "*a*a*a" but "aab" does
  // not.
  const Case cases[] = {
      {u"LOGO.BMP", u"*.bmp", true},   {u"logo.bmp.txt", u"*.bmp", false}, {u"a", u"*.*", true},
      {u"june.txt", u"j?ne.*", true},  {u"jne.txt", u"j?ne.*", false},     {u"x.fnt", u"*.fnt", true},
      {u"aaa", u"*a*a*a", true},       {u"aab", u"*a*a*a", false},         {u"receipt", u"receipt", true},
  };
  for (const Case& c : cases) EXPECT_EQ(MatchesPattern(c.name, c.pattern), c.matches) << &c - cases;
}

TEST(FilePathsTest, PathsAreNormalised) {
  struct Case {
    const char16_t* in;
    std::optional<std::u16string> out;
  };
  // Doubled separators and "." collapse, ".." removes the folder before it and stops at the root,
  // a trailing separator goes except on the root itself, and "|" or "..." makes the path invalid.
  const Case cases[] = {
      {u"\\My Documents\\\\a.txt", u"\\My Documents\\a.txt"},
      {u"\\My Documents\\.\\x\\..\\a.txt", u"\\My Documents\\a.txt"},
      {u"\\..\\..\\a", u"\\a"},
      {u"\\", u"\\"},
      {u"\\a\\", u"\\a"},
      {u"\\a|b", std::nullopt},
      {u"\\a\\...", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(NormalisePath(c.in), c.out) << &c - cases;
  // A name of 300 characters is refused as a whole.
  EXPECT_EQ(NormalisePath(std::u16string(300, u'a')), std::nullopt);
  // A relative name joins the folder; a name starting with a separator replaces it.
  EXPECT_EQ(ResolvePath(u"\\My Documents", u"a.txt"), u"\\My Documents\\a.txt");
  EXPECT_EQ(ResolvePath(u"\\My Documents", u"\\Temp\\a.txt"), u"\\Temp\\a.txt");
  // Inside the base folder the chain starts at the base; outside it, the chain starts at the root.
  EXPECT_EQ(FolderChain(u"\\My Documents", u"\\My Documents\\a\\b"),
            (std::vector<std::u16string>{u"\\My Documents", u"\\My Documents\\a", u"\\My Documents\\a\\b"}));
  EXPECT_EQ(FolderChain(u"\\My Documents", u"\\Temp"), (std::vector<std::u16string>{u"\\", u"\\Temp"}));
  EXPECT_EQ(FolderChain(u"\\", u"\\"), std::vector<std::u16string>{u"\\"});
}

TEST(MarginTextTest, MarginsGoIntoTheBoxAndComeBackUnchanged) {
  // Each value must survive formatting and parsing in both units, from 0 up to seven digits.
  for (LONG value : {0, 1, 100, 512, 4805, 9999999})
    for (MarginUnits units : {MarginUnits::HundredthsOfMillimetres, MarginUnits::ThousandthsOfInches})
      EXPECT_EQ(ParseMargin(FormatMargin(value, units), units), value);
  // Hundredths of millimetres show two decimals (100 gives "1.00"), thousandths of inches three
  // (1500 gives "1.500").
  EXPECT_EQ(FormatMargin(100, MarginUnits::HundredthsOfMillimetres), u"1.00");
  EXPECT_EQ(FormatMargin(1500, MarginUnits::ThousandthsOfInches), u"1.500");
  // Surrounding spaces are trimmed and a comma stands for the point: " 2,5 " gives 2.50 mm, 250.
  EXPECT_EQ(ParseMargin(u" 2,5 ", MarginUnits::HundredthsOfMillimetres), 250);
  // Refused: empty, a bare point, two points, a sign, an exponent, nine digits, and a third
  // decimal where hundredths allow two.
  for (const char16_t* bad : {u"", u".", u"1.2.3", u"-1", u"1e3", u"123456789", u"0.001"})
    EXPECT_EQ(ParseMargin(bad, MarginUnits::HundredthsOfMillimetres), std::nullopt);
}

}  // namespace
}  // namespace ce::commdlg
