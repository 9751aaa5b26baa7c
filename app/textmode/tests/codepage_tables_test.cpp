/*
 * Checks the built-in conversion tables page by page. Each table must have its listed number of
 * entries and be strictly ascending by character, so no character appears twice. Chosen rows must
 * give the expected lead and trail bytes, including best-fit rows that map a character the page
 * lacks to a near one. A page without a table (437, 1250) yields an empty span, and every lookup
 * in it returns null.
 */
#include <gtest/gtest.h>

#include "app/textmode/codepage_tables.h"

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
    // Strict less-than also rejects two entries for the same character.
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
  // A lead byte of 0x00 marks a one-byte result, as in 1252's U+0100 to 0x41. 932's U+3042 gives
  // the pair 0x82 0xA0.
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
  // Characters absent from a table give null, including U+FFFF. The empty table of 437 gives null
  // even for plain 'A'.
  EXPECT_EQ(FindTableEntry(CodePageTable(1252), 0x4E00), nullptr);
  EXPECT_EQ(FindTableEntry(CodePageTable(1252), 0xFFFF), nullptr);
  EXPECT_EQ(FindTableEntry(CodePageTable(437), u'A'), nullptr);
}

}  // namespace
}  // namespace vostrel
