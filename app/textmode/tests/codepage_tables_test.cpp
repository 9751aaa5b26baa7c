#include <gtest/gtest.h>

#include "app/textmode/codepage_tables.h"
#include "app/textmode/convert_with_tables.h"

namespace vostrel {
namespace {

TEST(CodePageTablesTest, SizesAreThoseOfThePublishedConversions) {
  struct Size {
    UINT code_page;
    size_t entries;
  };
  for (Size s : {Size{932, 9486}, Size{1251, 640}, Size{1252, 698}, Size{1253, 622},
                 Size{1254, 694}, Size{1257, 350}, Size{437, 0}, Size{1250, 0}}) {
    std::span<const CodePageTableEntry> table = CodePageTable(s.code_page);
    EXPECT_EQ(table.size(), s.entries) << s.code_page;
    for (size_t i = 1; i < table.size(); ++i)
      ASSERT_LT(table[i - 1].character, table[i].character) << s.code_page << " at " << i;
  }
}

struct RowCase {
  UINT code_page;
  char16_t character;
  BYTE lead_byte;
  BYTE byte;
};

TEST(CodePageTablesTest, KnownRowsIncludingBestFit) {
  const RowCase rows[] = {
      {932, 0x3042, 0x82, 0xA0},  {932, 0x00A5, 0x00, 0x5C},  {932, 0xFF71, 0x00, 0xB1},
      {1252, 0x0100, 0x00, 0x41}, {1252, 0x20AC, 0x00, 0x80}, {1252, 0x00E9, 0x00, 0xE9},
      {1251, 0x00C0, 0x00, 0x41}, {1251, 0x0416, 0x00, 0xC6}, {1257, 0x0100, 0x00, 0xC2},
      {1253, 0x03B1, 0x00, 0xE1}, {1254, 0x011F, 0x00, 0xF0},
  };
  for (const RowCase& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.code_page << " U+" << std::hex << int(row.character));
    const CodePageTableEntry* entry = FindTableEntry(CodePageTable(row.code_page), row.character);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->lead_byte, row.lead_byte);
    EXPECT_EQ(entry->byte, row.byte);
  }
  EXPECT_EQ(FindTableEntry(CodePageTable(1252), 0x4E00), nullptr);
  EXPECT_EQ(FindTableEntry(CodePageTable(1252), 0xFFFF), nullptr);
  EXPECT_EQ(FindTableEntry(CodePageTable(437), u'A'), nullptr);
}

struct ConvertCase {
  const char* name;
  UINT code_page;
  std::u16string text;  // converted up to its first zero
  size_t output_size;
  std::vector<BYTE> expected;
};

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
    std::vector<BYTE> buffer(c.output_size + 8, 0xEE);
    size_t written = ConvertWithTables(c.code_page, c.text.c_str(), buffer.data(), c.output_size);
    ASSERT_EQ(written, c.expected.size());
    EXPECT_EQ(std::vector<BYTE>(buffer.begin(), buffer.begin() + written), c.expected);
    for (size_t i = c.output_size; i < buffer.size(); ++i)
      ASSERT_EQ(buffer[i], 0xEE) << "wrote past the output size at " << i;
  }
  BYTE byte = 0;
  EXPECT_EQ(ConvertWithTables(1252, nullptr, &byte, 1), 0u);
}

}  // namespace
}  // namespace vostrel
