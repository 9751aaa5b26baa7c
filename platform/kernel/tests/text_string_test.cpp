/*
 * Tests the wide-string routines on WCHAR text given as u"" literals: copying, joining, comparing,
 * searching, splitting into tokens, the lstr*W calls, duplication, and stepping over whole
 * characters. Each test stands alone. Where a test must see which units a call wrote and which it
 * left alone, it first fills its buffers with '#'.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ce/text.h"

namespace {

TEST(WideStrings, CopyAndJoin) {
  WCHAR buffer[16];
  EXPECT_EQ(wcslen(u"abc"), 3u);
  // wcsnlen stops at its bound, so six units of "abcdef" report as 4.
  EXPECT_EQ(wcsnlen(u"abcdef", 4), 4u);
  wcscpy(buffer, u"ab");
  wcscat(buffer, u"cd");
  EXPECT_EQ(std::u16string(buffer), u"abcd");
  // At most 2 units of "efgh" are appended, then a terminator.
  wcsncat(buffer, u"efgh", 2);
  EXPECT_EQ(std::u16string(buffer), u"abcdef");

  // wcsncpy pads with zeros, and a source as long as the count leaves no terminator.
  std::fill(std::begin(buffer), std::end(buffer), u'#');
  // A count of 5 writes exactly 5 units: "ab" and three zeros, so index 5 keeps its '#'.
  wcsncpy(buffer, u"ab", 5);
  EXPECT_EQ(std::u16string(buffer, 6), std::u16string(u"ab\0\0\0#", 6));
  std::fill(std::begin(buffer), std::end(buffer), u'#');
  // Only "abc" is written and index 3 keeps '#', so the caller must add the terminator itself.
  wcsncpy(buffer, u"abcdef", 3);
  EXPECT_EQ(std::u16string(buffer, 4), u"abc#");
}

TEST(WideStrings, CompareAndSearch) {
  EXPECT_EQ(wcscmp(u"abc", u"abc"), 0);
  EXPECT_LT(wcscmp(u"ab", u"abc"), 0);
  EXPECT_GT(wcscmp(u"\u00E9", u"z"), 0);  // code units, not the alphabet
  EXPECT_EQ(wcsncmp(u"abcx", u"abcy", 3), 0);

  const WCHAR* text = u"a.b.c";
  EXPECT_EQ(wcschr(text, u'.'), text + 1);
  EXPECT_EQ(wcsrchr(text, u'.'), text + 3);
  // A search for the terminator finds it, at index 5.
  EXPECT_EQ(wcschr(text, u'\0'), text + 5);
  EXPECT_EQ(wcschr(text, u'x'), nullptr);
  EXPECT_EQ(wcsstr(text, u"b.c"), text + 2);
  // An empty needle matches at the very start.
  EXPECT_EQ(wcsstr(text, u""), text);
  EXPECT_EQ(wcsstr(text, u"c.d"), nullptr);
  // The first unit found in the set wins: 'b' at index 2 comes before 'c'.
  EXPECT_EQ(wcspbrk(text, u"cb"), text + 2);
  EXPECT_EQ(wcsspn(u"aab", u"a"), 2u);
  EXPECT_EQ(wcscspn(u"aab", u"b"), 2u);

  WCHAR mutable_text[] = u"x";
  WCHAR* found = wcschr(mutable_text, u'x');  // the non-const overload
  *found = u'y';
  EXPECT_EQ(mutable_text[0], u'y');
}

TEST(WideStrings, Tokens) {
  WCHAR text[] = u" one,,two ,three";
  WCHAR* context = nullptr;
  std::vector<std::u16string> tokens;
  // Only the first call passes the text; later calls pass nullptr, and context carries the
  // position. The leading space and the ",," run yield no empty tokens.
  for (WCHAR* token = wcstok(text, u" ,", &context); token; token = wcstok(nullptr, u" ,", &context))
    tokens.push_back(token);
  EXPECT_EQ(tokens, (std::vector<std::u16string>{u"one", u"two", u"three"}));
}

TEST(WideStrings, HandheldStringCallsTolerateNull) {
  WCHAR buffer[8] = u"zz";
  EXPECT_EQ(lstrlenW(nullptr), 0);
  EXPECT_EQ(lstrlenW(u"four"), 4);
  // A null source makes lstrcpyW return nullptr, while lstrcatW with a null source returns the
  // buffer unchanged.
  EXPECT_EQ(lstrcpyW(buffer, nullptr), nullptr);
  EXPECT_EQ(lstrcpyW(buffer, u"ab"), buffer);
  EXPECT_EQ(lstrcatW(buffer, nullptr), buffer);
  EXPECT_EQ(std::u16string(lstrcatW(buffer, u"cd")), u"abcd");
  // A count of 0 leaves no room even for the terminator, so the call fails.
  EXPECT_EQ(lstrcpynW(buffer, u"abcdef", 0), nullptr);
}

// max_length includes the terminator: 1 copies only the zero, 3 copies "ab", and 7 or 8 copy all
// six units.
TEST(WideStrings, LstrcpynAlwaysTerminates) {
  const struct {
    int max_length;
    const char16_t* copied;
  } cases[] = {{1, u""}, {3, u"ab"}, {7, u"abcdef"}, {8, u"abcdef"}};
  for (const auto& c : cases) {
    WCHAR buffer[10];
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    EXPECT_EQ(lstrcpynW(buffer, u"abcdef", c.max_length), buffer);
    EXPECT_EQ(std::u16string(buffer), c.copied) << c.max_length;
    // The unit at max_length stays '#', so nothing is written beyond max_length units.
    EXPECT_EQ(buffer[c.max_length], u'#') << c.max_length;
  }
}

TEST(WideStrings, DuplicateAndCharacterSteps) {
  // The copy is heap memory that is released with free.
  WCHAR* copy = _wcsdup(u"copy");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(std::u16string(copy), u"copy");
  free(copy);
  EXPECT_EQ(_wcsdup(nullptr), nullptr);

  const WCHAR* text = u"a\U0001F600b";  // a, a surrogate pair, b
  EXPECT_EQ(CharNextW(text), text + 1);
  // The surrogate pair at indexes 1 and 2 counts as one step, landing on 'b' at 3; index 4 is the
  // terminator.
  EXPECT_EQ(CharNextW(text + 1), text + 3);
  EXPECT_EQ(CharNextW(text + 4), text + 4);  // at the end it stays
  // Stepping back from 'b' skips the whole pair.
  EXPECT_EQ(CharPrevW(text, text + 3), text + 1);
  EXPECT_EQ(CharPrevW(text, text), text);
}

}  // namespace
