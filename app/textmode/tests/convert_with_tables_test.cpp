/*
 * Table-driven checks of ConvertWithTables. It turns UTF-16 text, up to its first zero, into at
 * most output_size bytes using the built-in tables, and returns the count written. The cases cover
 * best fit, double-byte pages, characters with no entry, a page without a table, and results cut
 * off at the size. Every case also checks that nothing is written beyond the given size.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/textmode/convert_with_tables.h"

namespace vostrel {
namespace {

struct ConvertCase {
  const char* name;
  UINT code_page;
  std::u16string text;  // converted up to its first zero
  size_t output_size;
  std::vector<BYTE> expected;
};

// With no entry, the character's low byte is written: U+4E41 gives 0x41, and U+4E00 gives 0x00,
// which is still counted and does not end the output.
const ConvertCase kConvertCases[] = {
    {"best fit and euro", 1252, u"A\u0100\u20AC", 16, {0x41, 0x41, 0x80}},
    {"double-byte and yen", 932, u"\u3042\u00A5", 16, {0x82, 0xA0, 0x5C}},
    {"no entry: the low byte", 1252, u"\u4E41\u4E00", 16, {0x41, 0x00}},
    {"1257", 1257, u"\u0100", 16, {0xC2}},
    {"stops at the zero", 1251, std::u16string(u"ab\0cd", 5), 16, {'a', 'b'}},
    {"page without a table", 437, u"abc", 16, {}},
    {"one-byte results up to the size", 1252, u"abc", 2, {'a', 'b'}},
    // A double-byte result that does not fit ends the conversion; nothing goes past the size.
    {"double-byte result cut off", 932, u"\u3042\u3044", 3, {0x82, 0xA0}},
    {"no room for the first", 932, u"\u3042", 1, {}},
    {"no room at all", 1252, u"a", 0, {}},
};

TEST(ConvertWithTablesTest, Cases) {
  for (const ConvertCase& c : kConvertCases) {
    SCOPED_TRACE(c.name);
    // Eight extra bytes preset to 0xEE reveal any write beyond output_size.
    std::vector<BYTE> buffer(c.output_size + 8, 0xEE);
    size_t written = ConvertWithTables(c.code_page, c.text.c_str(), buffer.data(), c.output_size);
    ASSERT_EQ(written, c.expected.size());
    EXPECT_EQ(std::vector<BYTE>(buffer.begin(), buffer.begin() + written), c.expected);
    for (size_t i = c.output_size; i < buffer.size(); ++i)
      ASSERT_EQ(buffer[i], 0xEE) << "wrote past the output size at " << i;
  }
  BYTE byte = 0;
  // A null text writes nothing and returns 0.
  EXPECT_EQ(ConvertWithTables(1252, nullptr, &byte, 1), 0u);
}

}  // namespace
}  // namespace vostrel
