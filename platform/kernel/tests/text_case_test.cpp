/*
 * Checks the wide-character case and class functions of ce/text.h. Case mapping covers Latin,
 * Cyrillic and Greek letters and leaves characters with no single counterpart alone. The
 * comparison and conversion tests show that characters beyond the 16-bit range, written as
 * surrogate pairs, are mapped as whole characters. lstrcmpW and lstrcmpiW sort in word order
 * rather than by code unit, and the in-place converters return their argument.
 */
#include <gtest/gtest.h>

#include <string>

#include "ce/text.h"

namespace {

// Only the sign of a comparison result is specified, so each result is reduced to -1, 0 or 1
// before it is compared.
int Sign(int value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

TEST(WideCase, CharactersBeyondAscii) {
  const struct {
    WCHAR lower, upper;
  } pairs[] = {{u'a', u'A'}, {u'\u00E9', u'\u00C9'}, {u'\u0434', u'\u0414'}, {u'\u03C9', u'\u03A9'},
               {u'\u0105', u'\u0104'}};
  for (const auto& p : pairs) {
    EXPECT_EQ(towupper(p.lower), p.upper);
    EXPECT_EQ(towlower(p.upper), p.lower);
    EXPECT_TRUE(iswupper(p.upper) && iswlower(p.lower) && iswalpha(p.lower));
  }
  EXPECT_EQ(towupper(u'\u00DF'), u'\u00DF');  // no single upper-case form
  EXPECT_EQ(towupper(u'1'), u'1');
  // A lone surrogate half is not a character and comes back unchanged.
  EXPECT_EQ(towupper(WCHAR(0xD800)), WCHAR(0xD800));
}

TEST(WideCase, Classes) {
  EXPECT_TRUE(iswdigit(u'7'));
  EXPECT_FALSE(iswdigit(u'\u0663'));  // only 0-9, as in C
  EXPECT_TRUE(iswxdigit(u'F') && !iswxdigit(u'g'));
  // The no-break space U+00A0 counts as space, beyond the ASCII space and tab.
  EXPECT_TRUE(iswspace(u' ') && iswspace(u'\t') && iswspace(u'\u00A0') && !iswspace(u'x'));
  EXPECT_TRUE(iswpunct(u'$') && iswpunct(u'+') && iswpunct(u'.') && !iswpunct(u'a'));
  EXPECT_TRUE(iswalnum(u'\u0416') && iswcntrl(u'\n') && iswprint(u'a') && !iswprint(u'\n'));
  EXPECT_TRUE(IsCharAlphaW(u'\u00E9') && !IsCharAlphaW(u'1'));
  EXPECT_TRUE(IsCharAlphaNumericW(u'1') && IsCharUpperW(u'\u00C9') && IsCharLowerW(u'\u00E9'));
}

TEST(WideCase, CaseInsensitiveComparisons) {
  const struct {
    const char16_t* a;
    const char16_t* b;
    int sign;
  } cases[] = {
      {u"ORB-60", u"orb-60", 0},
      {u"\u00C9t\u00E9", u"\u00E9T\u00C9", 0},
      {u"\u041F\u0420\u0418\u041D\u0422\u0415\u0420", u"\u043F\u0440\u0438\u043D\u0442\u0435\u0440", 0},
      {u"abc", u"ABD", -1},
      {u"abc", u"AB", 1},
      {u"A", u"_", 1},  // compared as lower case, as the handheld does
      {u"\U00010400", u"\U00010428", 0},  // Deseret capital and small letter
  };
  // For "A" against "_", 'a' is 0x61 and '_' is 0x5F, so the result is positive even though 'A'
  // (0x41) is below '_'.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sign);
    EXPECT_EQ(Sign(_wcsicmp(c.a, c.b)), c.sign);
    // Swapping the arguments must flip the sign, and equal pairs must stay equal both ways.
    EXPECT_EQ(Sign(_wcsicmp(c.b, c.a)), -c.sign);
  }
  EXPECT_EQ(_wcsnicmp(u"ORB-60 Printer", u"orb-60", 6), 0);
  EXPECT_NE(_wcsnicmp(u"ORB-60 Printer", u"orb-61", 6), 0);
  // Only the first character is compared, and É matches é.
  EXPECT_EQ(_wcsnicmp(u"\u00C9x", u"\u00E9y", 1), 0);
  EXPECT_EQ(_wcsnicmp(u"a", u"b", 0), 0);
  // A null string sorts before any string, and two nulls are equal.
  EXPECT_LT(_wcsicmp(nullptr, u"a"), 0);
  EXPECT_EQ(_wcsicmp(nullptr, nullptr), 0);
}

TEST(WideCase, LstrcmpSortsInWordOrder) {
  // 'B' is below 'a' as a code unit, yet "apple" sorts first.
  EXPECT_LT(lstrcmpW(u"apple", u"Banana"), 0);  // the alphabet, not the code units
  EXPECT_LT(lstrcmpW(u"a", u"A"), 0);
  // é is 0xE9, above 'f' (0x66), but it sorts with e.
  EXPECT_LT(lstrcmpW(u"\u00E9clair", u"f"), 0);
  EXPECT_EQ(lstrcmpW(u"same", u"same"), 0);
  EXPECT_EQ(lstrcmpiW(u"Stra\u00DFe", u"STRA\u00DFE"), 0);
  EXPECT_EQ(lstrcmpiW(u"\u00C9T\u00C9", u"\u00E9t\u00E9"), 0);
  EXPECT_NE(lstrcmpiW(u"\u00E9", u"e"), 0);  // accents still count
  // The result here is exactly 1, not just some positive value.
  EXPECT_EQ(lstrcmpiW(u"b", u"A"), 1);
  EXPECT_EQ(lstrcmpW(nullptr, u""), -1);
  EXPECT_EQ(lstrcmpW(nullptr, nullptr), 0);
}

TEST(WideCase, InPlaceConversions) {
  // ß has no single upper-case form and stays as it is. The last character is a surrogate pair.
  WCHAR text[] = u"Gr\u00FC\u00DF \u0434\u0430 \U00010428";
  EXPECT_EQ(CharUpperW(text), text);
  EXPECT_EQ(std::u16string(text), u"GR\u00DC\u00DF \u0414\u0410 \U00010400");
  EXPECT_EQ(std::u16string(_wcslwr(text)), u"gr\u00FC\u00DF \u0434\u0430 \U00010428");
  EXPECT_EQ(std::u16string(_wcsupr(text)), u"GR\u00DC\u00DF \u0414\u0410 \U00010400");
  EXPECT_EQ(std::u16string(CharLowerW(text)), u"gr\u00FC\u00DF \u0434\u0430 \U00010428");

  // A character in the low word comes back converted, as a character.
  LPWSTR single = CharUpperW(reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(u'\u00E9')));
  EXPECT_EQ(reinterpret_cast<ULONG_PTR>(single), ULONG_PTR(u'\u00C9'));

  WCHAR part[] = u"abcd";
  // Only the first two characters change, and the number of characters converted is returned.
  EXPECT_EQ(CharUpperBuffW(part, 2), 2u);
  EXPECT_EQ(std::u16string(part), u"ABcd");
  EXPECT_EQ(CharLowerBuffW(part, 4), 4u);
  EXPECT_EQ(std::u16string(part), u"abcd");
}

}  // namespace
