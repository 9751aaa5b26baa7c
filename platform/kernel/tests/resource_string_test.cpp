/*
 * LoadStringW reads RT_STRING blocks. String n sits in block n/16 + 1, at slot n % 16 of that
 * block. Each slot is a length word followed by that many UTF-16 units. AddStrings builds these
 * blocks, counting a trailing zero in each length. SetUp also adds hand-made blocks: one laid out
 * without zeros, and two broken ones. A missing string gives 0, an empty buffer and
 * ERROR_RESOURCE_NAME_NOT_FOUND.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ce/resources.h"
#include "kernel/resource_registry.h"

namespace {

// Each word is stored low byte first; for example, 0x0410 becomes 0x10, 0x04.
std::vector<BYTE> Words(std::initializer_list<WORD> words) {
  std::vector<BYTE> bytes;
  for (WORD word : words) {
    bytes.push_back(static_cast<BYTE>(word & 0xFF));
    bytes.push_back(static_cast<BYTE>(word >> 8));
  }
  return bytes;
}

class LoadStringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ce::ResourceTable table;
    table.AddStrings({{0, u"zero"}, {1, u"abc"}, {3, u""}, {15, u"fifteen"}});
    table.AddStrings({{16, u"sixteen"}, {41, u"-.-"}, {8751, u"far"}, {65535, u"last"}});
    // A block as the handheld's resource compiler writes it: no terminating zeros.
    std::vector<BYTE> plain = Words({0, 3, u'x', u'y', u'z'});
    // 5 words give slot 64 with length 0 and slot 65 with length 3 followed by "xyz". The 14 zero
    // words cover slots 66 to 79, for 2 × 19 = 38 bytes.
    plain.resize(2 * (5 + 14), 0);
    table.Add(RT_STRING, 5, plain);  // strings 64 to 79
    // Hostile blocks: a length past the end, and a block cut inside a length word.
    table.Add(RT_STRING, 6, Words({0x10, u'a'}));  // strings 80 to 95
    table.Add(RT_STRING, 7, std::vector<BYTE>{0});  // strings 96 to 111
    ce::RegisterProgramResources(std::move(table));
  }
  void TearDown() override { ce::RegisterProgramResources({}); }
};

// A buffer of size n receives at most n − 1 units and then a zero, and the return value is the
// number copied. For example, string 1 with size 3 gives "ab" and returns 2. The '#' at index
// one.buffer must survive, showing nothing was written past the size.
TEST_F(LoadStringTest, CopiesAtMostOneLessThanTheBufferAndTerminates) {
  struct Case {
    UINT id;
    int buffer;
    int result;
    std::u16string text;
  } cases[] = {
      {1, 64, 3, u"abc"},
      {1, 4, 3, u"abc"},  // exact fit
      {1, 3, 2, u"ab"},
      {1, 2, 1, u"a"},
      {1, 1, 0, u""},
      {0, 64, 4, u"zero"},
      {15, 64, 7, u"fifteen"},  // last of its block
      {16, 64, 7, u"sixteen"},  // first of the next
      {8751, 64, 3, u"far"},
      {65535, 64, 4, u"last"},
      {3, 64, 0, u""},     // present and empty
      {65, 64, 3, u"xyz"},  // a block without terminating zeros
  };
  for (const Case& one : cases) {
    WCHAR buffer[80];
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    EXPECT_EQ(LoadStringW(nullptr, one.id, buffer, one.buffer), one.result) << "string " << one.id;
    EXPECT_EQ(std::u16string(buffer), one.text) << "string " << one.id << ", buffer " << one.buffer;
    EXPECT_EQ(buffer[one.buffer], u'#') << "wrote past the buffer: string " << one.id;
  }
}

// Id 0x10001 would land on string 1 if its top bits were dropped, so getting nothing shows that
// ids past 16 bits are refused. Id 81 shows that reading stops at the bad length of string 80.
TEST_F(LoadStringTest, MissingStringGivesZeroAndAnEmptyBuffer) {
  struct Case {
    UINT id;
    const char* why;
  } cases[] = {
      {2, "absent from a block that exists"},
      {100, "no block"},
      {1000, "no block at all near it"},
      {80, "length past the end of the block"},
      {81, "after a broken length"},
      {96, "block cut inside a length word"},
      {0x10001, "identifiers are 16-bit"},
  };
  for (const Case& one : cases) {
    WCHAR buffer[16] = u"unchanged";
    SetLastError(0);
    EXPECT_EQ(LoadStringW(nullptr, one.id, buffer, 16), 0) << one.why;
    EXPECT_EQ(buffer[0], 0) << one.why;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND)) << one.why;
  }
}

// A size of 0 makes the buffer argument receive a pointer to the stored text, and the return value
// is the length without the zero. Block 41 / 16 + 1 = 3 holds string 41. A missing string leaves
// the pointer as it was.
TEST_F(LoadStringTest, NoBufferGivesTheStringsOwnText) {
  const WCHAR* text = nullptr;
  EXPECT_EQ(LoadStringW(nullptr, 41, reinterpret_cast<LPWSTR>(&text), 0), 3);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::u16string(text, 3), u"-.-");
  EXPECT_EQ(text[3], 0) << "our tables keep a zero after each text";
  const WCHAR* again = nullptr;
  LoadStringW(nullptr, 41, reinterpret_cast<LPWSTR>(&again), 0);
  EXPECT_EQ(again, text) << "the resource's storage, not a copy";

  // It points into the string block itself, just after the string's length word.
  HRSRC block = FindResourceW(nullptr, MAKEINTRESOURCEW(41 / 16 + 1), RT_STRING);
  const BYTE* bytes = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, block)));
  const BYTE* where = reinterpret_cast<const BYTE*>(text);
  EXPECT_TRUE(where > bytes && where < bytes + SizeofResource(nullptr, block));
  EXPECT_EQ(where[-2], 4) << "length word counts the zero";

  const WCHAR* plain = nullptr;
  EXPECT_EQ(LoadStringW(nullptr, 65, reinterpret_cast<LPWSTR>(&plain), 0), 3);
  EXPECT_EQ(std::u16string(plain, 3), u"xyz");

  const WCHAR* untouched = u"before";
  const WCHAR* before = untouched;
  EXPECT_EQ(LoadStringW(nullptr, 2, reinterpret_cast<LPWSTR>(&untouched), 0), 0);
  EXPECT_EQ(untouched, before);
}

TEST_F(LoadStringTest, StringsAreStoredInBlocksOfSixteen) {
  HRSRC first = FindResourceW(nullptr, MAKEINTRESOURCEW(1), RT_STRING);
  ASSERT_NE(first, nullptr);
  const BYTE* bytes = static_cast<const BYTE*>(LockResource(LoadResource(nullptr, first)));
  std::vector<BYTE> block(bytes, bytes + SizeofResource(nullptr, first));
  // AddStrings writes each length plus one for the zero, writes 0 for an absent slot, and writes 1
  // followed by a zero for an empty string. Slots 0 to 15 fill block 1, and string 16 starts block
  // 2.
  std::vector<BYTE> expected = Words({5, u'z', u'e', u'r', u'o', 0,  // 0
                                      4, u'a', u'b', u'c', 0,        // 1
                                      0,                             // 2: absent
                                      1, 0,                          // 3: empty
                                      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 4 to 14
                                      8, u'f', u'i', u'f', u't', u'e', u'e', u'n', 0});
  EXPECT_EQ(block, expected);
  EXPECT_NE(FindResourceW(nullptr, MAKEINTRESOURCEW(8751 / 16 + 1), RT_STRING), nullptr);
  // Block 4096 is 65535 / 16 + 1, the last block.
  EXPECT_NE(FindResourceW(nullptr, MAKEINTRESOURCEW(4096), RT_STRING), nullptr);  // 65535
}

TEST_F(LoadStringTest, BadArgumentsFail) {
  SetLastError(0);
  // A null buffer with a nonzero size, or a negative size, is ERROR_INVALID_PARAMETER. An unknown
  // module handle is ERROR_INVALID_HANDLE.
  EXPECT_EQ(LoadStringW(nullptr, 1, nullptr, 10), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  WCHAR buffer[4] = u"abc";
  SetLastError(0);
  EXPECT_EQ(LoadStringW(nullptr, 1, buffer, -1), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  SetLastError(0);
  EXPECT_EQ(LoadStringW(reinterpret_cast<HINSTANCE>(0x40), 1, buffer, 4), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

TEST_F(LoadStringTest, LaterStringsJoinTheirBlock) {
  ce::ResourceTable table;
  table.AddStrings({{17, u"b"}});
  // The second AddStrings joins block 2 instead of replacing it, and its text for id 17 wins.
  // Registering this table drops SetUp's table, so string 1 is gone.
  table.AddStrings({{16, u"a"}, {17, u"B"}});  // a later text of the same id wins
  ce::RegisterProgramResources(std::move(table));
  WCHAR buffer[4];
  EXPECT_EQ(LoadStringW(nullptr, 16, buffer, 4), 1);
  EXPECT_EQ(std::u16string(buffer), u"a");
  EXPECT_EQ(LoadStringW(nullptr, 17, buffer, 4), 1);
  EXPECT_EQ(std::u16string(buffer), u"B");
  EXPECT_EQ(LoadStringW(nullptr, 1, buffer, 4), 0) << "the earlier table is gone";
}

}  // namespace
