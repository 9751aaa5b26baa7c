/*
 * Tests ToUtf8 and ToUtf16 and their strict variants. Well-formed text must survive a round trip
 * unchanged. The lenient calls replace each broken piece with U+FFFD, while the strict calls
 * return nullopt for any ill-formed input.
 */
#include "kernel/utf.h"

#include <gtest/gtest.h>

namespace ce {
namespace {

TEST(Utf, WellFormedTextRoundTrips) {
  const std::u16string texts[] = {u"", u"plain", u"Gr\u00FC\u00DFe \u20AC", u"\u65E5\u672C",
                                  u"\U0001F600 and \U00010348", std::u16string(u"a\0b", 3)};
  for (const std::u16string& text : texts) EXPECT_EQ(ToUtf16(ToUtf8(text)), text);
  EXPECT_EQ(ToUtf8(u"\u20AC\U0001F600"), "\xE2\x82\xAC\xF0\x9F\x98\x80");
}

TEST(Utf, LoneSurrogatesBecomeTheReplacementCharacter) {
  const struct {
    std::u16string text;
    std::string utf8;
  } cases[] = {
      {u"a\xD800", "a\xEF\xBF\xBD"},
      {u"\xDC00z", "\xEF\xBF\xBDz"},
      {u"\xDC00\xD800", "\xEF\xBF\xBD\xEF\xBF\xBD"},  // reversed halves are no pair
  };
  for (const auto& c : cases) EXPECT_EQ(ToUtf8(c.text), c.utf8);
  // A null pointer converts to empty text.
  EXPECT_EQ(ToUtf8(static_cast<const WCHAR*>(nullptr)), "");
}

// The cases show that a sequence cut short gives one replacement, while an overlong form, an
// encoded surrogate or a value beyond U+10FFFF gives one per byte.
TEST(Utf, IllFormedUtf8BecomesOneReplacementPerBrokenPiece) {
  const struct {
    std::string utf8;
    std::u16string text;
  } cases[] = {
      {"\x80", u"\uFFFD"},                     // a lone continuation byte
      {"a\xE2\x82", u"a\uFFFD"},               // cut at the end
      {"\xE2\x82z", u"\uFFFDz"},               // cut in the middle
      {"\xC0\xAF", u"\uFFFD\uFFFD"},           // overlong
      {"\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"}, // an encoded surrogate
      {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
      {"\xFF", u"\uFFFD"},
  };
  for (const auto& c : cases) {
    // The byte length labels a failure, since the inputs are hard to print.
    SCOPED_TRACE(c.utf8.size());
    EXPECT_EQ(ToUtf16(c.utf8), c.text);
  }
}

TEST(Utf, StrictConversionsRefuseIllFormedInput) {
  EXPECT_EQ(ToUtf8Strict(u"Gr\u00FC\u00DFe \U0001F600"), "Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80");
  EXPECT_EQ(ToUtf16Strict("Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80"), u"Gr\u00FC\u00DFe \U0001F600");
  // A replacement character that was really there is still text.
  EXPECT_EQ(ToUtf16Strict("\xEF\xBF\xBD"), u"\uFFFD");
  // A lone high or low surrogate makes the strict UTF-8 conversion fail.
  for (std::u16string text : {u"a\xD800", u"\xDC00z"}) EXPECT_EQ(ToUtf8Strict(text), std::nullopt);
  for (std::string text : {"\x80", "a\xE2\x82", "\xC0\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xFF"}) {
    SCOPED_TRACE(text.size());
    EXPECT_EQ(ToUtf16Strict(text), std::nullopt);
  }
}

}  // namespace
}  // namespace ce
