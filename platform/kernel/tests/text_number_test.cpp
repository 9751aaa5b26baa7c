/*
 * Checks the wide-string number readers and writers of ce/text.h. wcstol follows C in what it
 * skips and where it stops. long and unsigned long are 32 bits, clamping and setting ERANGE on
 * overflow, while the long long forms take 64. wcstod reads a point whatever the C locale, and
 * _itow and its siblings write in the given base.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <string>

#include "ce/text.h"

namespace {

// "0xg" in base 16 stops after the 0, since no hex digit follows the x. Base 36 reads "zz" as 35 *
// 36 + 35 = 1295. A leading no-break space is skipped, and text with no digits leaves end at the
// start.
TEST(WideNumbers, ReadIntegersAsC) {
  const struct {
    const char16_t* text;
    int base;
    long value;
    size_t used;
  } cases[] = {
      {u"  42xyz", 10, 42, 4},  {u"-17", 10, -17, 3},     {u"+8", 0, 8, 2},
      {u"0x1F", 16, 31, 4},     {u"0x1F", 0, 31, 4},      {u"017", 0, 15, 3},
      {u"0xg", 16, 0, 1},       {u"zz", 36, 1295, 2},     {u"abc", 10, 0, 0},
      {u"", 10, 0, 0},          {u"101", 2, 5, 3},        {u"\u00A012", 10, 12, 3},
  };
  for (const auto& c : cases) {
    WCHAR* end = nullptr;
    // The used count is printed so that a failing case can be told apart.
    EXPECT_EQ(wcstol(c.text, &end, c.base), c.value) << c.used;
    EXPECT_EQ(size_t(end - c.text), c.used);
  }
}

TEST(WideNumbers, LongIsThirtyTwoBitsAsOnTheHandheld) {
  // errno is reset before each check that expects 0, since ERANGE stays set after an overflow.
  errno = 0;
  EXPECT_EQ(wcstol(u"2147483647", nullptr, 10), 2147483647L);
  EXPECT_EQ(errno, 0);
  EXPECT_EQ(wcstol(u"2147483648", nullptr, 10), 2147483647L);
  EXPECT_EQ(errno, ERANGE);
  errno = 0;
  EXPECT_EQ(wcstol(u"-2147483648", nullptr, 10), -2147483647L - 1);
  EXPECT_EQ(errno, 0);
  EXPECT_EQ(wcstol(u"-99999999999999999999999", nullptr, 10), -2147483647L - 1);
  EXPECT_EQ(errno, ERANGE);
  errno = 0;
  EXPECT_EQ(wcstoul(u"4294967295", nullptr, 10), 4294967295UL);
  // "-1" is negated in 32 bits and gives 4294967295 without an error.
  EXPECT_EQ(wcstoul(u"-1", nullptr, 10), 4294967295UL);
  EXPECT_EQ(errno, 0);
  EXPECT_EQ(wcstoul(u"4294967296", nullptr, 10), 4294967295UL);
  EXPECT_EQ(errno, ERANGE);
  EXPECT_EQ(wcstoll(u"-9223372036854775808", nullptr, 10), INT64_MIN);
  EXPECT_EQ(wcstoull(u"18446744073709551615", nullptr, 10), UINT64_MAX);
  EXPECT_EQ(_wtoi(u" 123abc"), 123);
  EXPECT_EQ(_wtoi(nullptr), 0);
  EXPECT_EQ(_wtol(u"-5"), -5);
}

TEST(WideNumbers, ReadDoublesWithAPointWhateverTheLocale) {
  // The current numeric locale is saved and put back at the end, so later tests keep it.
  const char* old_locale = setlocale(LC_NUMERIC, nullptr);
  std::string saved = old_locale ? old_locale : "C";
  setlocale(LC_NUMERIC, "de_DE.UTF-8");  // may be missing; the point must work either way
  WCHAR* end = nullptr;
  const WCHAR* text = u" 7.25 V";
  EXPECT_DOUBLE_EQ(wcstod(text, &end), 7.25);
  // end lies past the space and "7.25", five characters in.
  EXPECT_EQ(end, text + 5);
  EXPECT_DOUBLE_EQ(wcstod(u"-1e3", nullptr), -1000.0);
  const WCHAR* none = u"V";
  // With no number, 0.0 is returned and end stays at the start.
  EXPECT_EQ(wcstod(none, &end), 0.0);
  EXPECT_EQ(end, none);
  setlocale(LC_NUMERIC, saved.c_str());
}

TEST(WideNumbers, WriteIntegers) {
  WCHAR buffer[40];
  EXPECT_EQ(std::u16string(_itow(-123, buffer, 10)), u"-123");
  // A negative number in base 16 shows its 32-bit two's complement.
  EXPECT_EQ(std::u16string(_itow(-1, buffer, 16)), u"ffffffff");
  EXPECT_EQ(std::u16string(_itow(5, buffer, 2)), u"101");
  EXPECT_EQ(std::u16string(_ltow(-1, buffer, 16)), u"ffffffff");
  EXPECT_EQ(std::u16string(_ultow(4294967295UL, buffer, 10)), u"4294967295");
  EXPECT_EQ(std::u16string(_itow(0, buffer, 36)), u"0");
  // Base 1 gives an empty string.
  EXPECT_EQ(std::u16string(_itow(7, buffer, 1)), u"");
}

}  // namespace
