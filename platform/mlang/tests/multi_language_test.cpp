/*
 * Checks the service's conversions, code page and charset descriptions, code page enumeration and
 * best-fit table sizes. Conversion from Unicode is table-driven. Each row writes into a buffer
 * pre-filled with 0x7E, then checks the result, the bytes, the source consumed and that nothing
 * lies past the reported size. Other tests cover sizing without a destination, counted and
 * zero-terminated sources, a too-small buffer, argument errors, and conversion to Unicode and
 * between pages. They also walk the enumerator's Next, Reset, Skip and Clone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "ce/mlang.h"
#include "mlang/best_fit_tables.h"
#include "mlang/tests/mlang_fixture.h"

namespace ce::mlang::testing {
namespace {

// Builds a byte string from ints so bytes above 0x7F can be written as numbers. Each value is cut
// to a char, so {0x82, 0xA0} gives two bytes.
std::string Bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out += static_cast<char>(v);
  return out;
}

struct FromUnicodeCase {
  const char* name;
  UINT code_page;
  std::u16string text;
  HRESULT expected_result;
  std::string expected;
};

// Rows expecting S_FALSE expect no output. In the user-defined row U+F7A0 maps to 0xA0, and
// U+00E9, having no mapping, becomes 0x3F. Page 0 is refused as no page number, and the surrogate
// pair in the supplementary row yields one '?'.
const FromUnicodeCase kFromUnicodeCases[] = {
    // The best-fit pages: look-alikes where the page lacks a character, "?" where no
    // look-alike exists.
    {"1252 best fit and euro", 1252, u"A\u0100\u20AC", S_OK, Bytes({0x41, 0x41, 0x80})},
    {"1252 without a look-alike", 1252, u"\u4E00x", S_OK, "?x"},
    {"932 kana and yen", 932, u"\u3042\u00A5", S_OK, Bytes({0x82, 0xA0, 0x5C})},
    {"932 half-width kana", 932, u"\uFF71", S_OK, Bytes({0xB1})},
    {"1251 best fit", 1251, u"\u00C0", S_OK, "A"},
    {"1257 native", 1257, u"\u0100", S_OK, Bytes({0xC2})},
    {"1253 greek", 1253, u"\u03B1", S_OK, Bytes({0xE1})},
    {"1254 turkish", 1254, u"\u011F", S_OK, Bytes({0xF0})},
    {"supplementary character", 1252, u"\U0001F600!", S_OK, "?!"},
    // Everything else through the platform's converters.
    {"437", 437, u"Hi\u00E9", S_OK, Bytes({0x48, 0x69, 0x82})},
    {"utf-8", 65001, u"\u20AC", S_OK, Bytes({0xE2, 0x82, 0xAC})},
    {"utf-16", 1200, u"H\u20AC", S_OK, Bytes({0x48, 0x00, 0xAC, 0x20})},
    {"utf-16 big-endian", 1201, u"H\u20AC", S_OK, Bytes({0x00, 0x48, 0x20, 0xAC})},
    {"user-defined", 50000, u"a\uF7A0\u00E9", S_OK, Bytes({0x61, 0xA0, 0x3F})},
    {"page nobody converts", 54321, u"abc", S_FALSE, ""},
    {"the device's ANSI stand-in", 0, u"abc", S_FALSE, ""},
    {"empty text", 1252, u"", S_OK, ""},
};

TEST_F(MultiLanguageTest, ConvertStringFromUnicodeCases) {
  for (const FromUnicodeCase& c : kFromUnicodeCases) {
    SCOPED_TRACE(c.name);
    std::u16string text = c.text;
    // Counted in UTF-16 units, so the supplementary row counts 3 units for two characters.
    UINT source_size = static_cast<UINT>(text.size());
    char buffer[32];
    std::memset(buffer, 0x7E, sizeof buffer);
    UINT size = sizeof buffer;
    DWORD mode = 0;
    EXPECT_EQ(service_->ConvertStringFromUnicode(&mode, c.code_page, text.data(), &source_size,
                                                 buffer, &size),
              c.expected_result);
    EXPECT_EQ(std::string(buffer, size), c.expected);
    EXPECT_EQ(source_size, c.expected_result == S_OK ? text.size() : 0u);
    // The buffer holds 32 bytes, more than any row writes, so buffer[size] is in range and must
    // still hold the fill.
    EXPECT_EQ(buffer[size], 0x7E) << "wrote past what it reported";
  }
}

TEST_F(MultiLanguageTest, ConvertStringFromUnicodeSizesAndLimits) {
  std::u16string text = u"\u3042\u3044b";  // 5 bytes in 932
  char buffer[8] = {};

  // Without a destination: only the size needed.
  UINT size = 0;
  // With no destination the call only reports the size needed. With no source count the text is
  // read to its terminator, which data() of a std::u16string provides.
  EXPECT_EQ(service_->ConvertStringFromUnicode(nullptr, 932, text.data(), nullptr, nullptr, &size),
            S_OK);
  EXPECT_EQ(size, 5u);

  // A counted source stops at its count; -1 reads up to the zero, which is not converted.
  UINT source_size = 1;
  size = sizeof buffer;
  EXPECT_EQ(service_->ConvertStringFromUnicode(nullptr, 932, text.data(), &source_size, buffer,
                                               &size),
            S_OK);
  // A count of 1 converts only the first kana, which takes two bytes.
  EXPECT_EQ(size, 2u);
  source_size = static_cast<UINT>(-1);
  size = sizeof buffer;
  EXPECT_EQ(service_->ConvertStringFromUnicode(nullptr, 932, text.data(), &source_size, buffer,
                                               &size),
            S_OK);
  EXPECT_EQ(size, 5u);
  // Reading up to the zero consumes 3 units and gives 5 bytes; the zero itself is neither
  // converted nor counted.
  EXPECT_EQ(source_size, 3u);

  // Too small: nothing is written and the caller learns it.
  std::memset(buffer, 0x7E, sizeof buffer);
  size = 4;
  source_size = 3;
  // Four bytes cannot hold the five needed, so the call fails, reports size 0 and leaves the fill
  // untouched.
  EXPECT_EQ(service_->ConvertStringFromUnicode(nullptr, 932, text.data(), &source_size, buffer,
                                               &size),
            E_FAIL);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(buffer[0], 0x7E);

  // A null source or a null destination size is an argument error.
  EXPECT_EQ(service_->ConvertStringFromUnicode(nullptr, 932, nullptr, nullptr, buffer, &size),
            E_INVALIDARG);
  EXPECT_EQ(service_->ConvertStringFromUnicode(nullptr, 932, text.data(), nullptr, buffer,
                                               nullptr),
            E_INVALIDARG);
}

TEST_F(MultiLanguageTest, ConvertsToUnicodeAndBetweenPages) {
  CHAR sjis[] = "\x82\xA0z";
  WCHAR wide[8] = {};
  UINT source_size = 3;
  UINT size = 8;
  // The bytes 0x82 0xA0 decode to U+3042 and 'z' to itself. The count of 3 leaves out the array's
  // trailing zero, and size comes back in UTF-16 units.
  EXPECT_EQ(service_->ConvertStringToUnicode(nullptr, 932, sjis, &source_size, wide, &size), S_OK);
  EXPECT_EQ(std::u16string(wide, size), u"\u3042z");

  BYTE latin[] = {0x80, 0x41, 0};
  BYTE utf8[8] = {};
  size = sizeof utf8;
  // With no source count the bytes are read up to the zero. 0x80 is the euro sign in 1252, three
  // bytes in UTF-8, followed by 'A'.
  EXPECT_EQ(service_->ConvertString(nullptr, 1252, 65001, latin, nullptr, utf8, &size), S_OK);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(utf8), size), Bytes({0xE2, 0x82, 0xAC, 0x41}));

  size = sizeof utf8;
  // An unknown source page gives S_FALSE and writes nothing.
  EXPECT_EQ(service_->ConvertString(nullptr, 54321, 65001, latin, nullptr, utf8, &size), S_FALSE);
  EXPECT_EQ(size, 0u);
}

struct ConvertibleCase {
  DWORD source;
  DWORD destination;
  HRESULT expected;
};

TEST_F(MultiLanguageTest, IsConvertibleCases) {
  // S_FALSE whenever either side is 54321 or the destination is 0; identical pages and a UTF-16
  // source count as convertible.
  const ConvertibleCase cases[] = {
      {1252, 932, S_OK},     {1252, 437, S_OK},      {1252, 1252, S_OK},
      {1252, 65001, S_OK},   {1252, 50000, S_OK},    {1200, 1257, S_OK},
      {1252, 54321, S_FALSE}, {54321, 1252, S_FALSE}, {1252, 0, S_FALSE},
  };
  for (const ConvertibleCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.source << " -> " << c.destination);
    EXPECT_EQ(service_->IsConvertible(c.source, c.destination), c.expected);
  }
}

TEST_F(MultiLanguageTest, DescribesCodePages) {
  MIMECPINFO info{};
  ASSERT_EQ(service_->GetCodePageInfo(1251, &info), S_OK);
  EXPECT_EQ(std::u16string(info.wszDescription), u"Cyrillic (Windows)");
  EXPECT_EQ(std::u16string(info.wszWebCharset), u"windows-1251");
  EXPECT_EQ(info.uiCodePage, 1251u);
  EXPECT_TRUE(info.dwFlags & MIMECONTF_VALID);
  EXPECT_EQ(info.bGDICharset, 204);
  EXPECT_EQ(service_->GetCodePageInfo(54321, &info), E_FAIL);

  UINT family = 0;
  // 51932 belongs to the 932 family.
  EXPECT_EQ(service_->GetFamilyCodePage(51932, &family), S_OK);
  EXPECT_EQ(family, 932u);

  MIMECSETINFO charset{};
  WCHAR name[] = u"ISO-8859-1";
  ASSERT_EQ(service_->GetCharsetInfo(name, &charset), S_OK);
  EXPECT_EQ(charset.uiInternetEncoding, 28591u);
  EXPECT_EQ(std::u16string(charset.wszCharset), u"ISO-8859-1");
  WCHAR unknown[] = u"x-nothing";
  EXPECT_EQ(service_->GetCharsetInfo(unknown, &charset), E_FAIL);
}

void FetchAll(IEnumCodePage* pages, ULONG expected) {
  // Asks for five more than expected so the enumerator runs out, which must give S_FALSE with
  // exactly the expected number fetched.
  std::vector<MIMECPINFO> records(expected + 5);
  ULONG fetched = 0;
  EXPECT_EQ(pages->Next(static_cast<ULONG>(records.size()), records.data(), &fetched), S_FALSE);
  EXPECT_EQ(fetched, expected);
}

TEST_F(MultiLanguageTest, EnumeratesValidCodePages) {
  UINT count = 0;
  ASSERT_EQ(service_->GetNumberOfCodePageInfo(&count), S_OK);

  IEnumCodePage* all = nullptr;
  ASSERT_EQ(service_->EnumCodePages(0, &all), S_OK);
  FetchAll(all, count);  // every page the count promised
  all->Release();

  IEnumCodePage* valid = nullptr;
  ASSERT_EQ(service_->EnumCodePages(MIMECONTF_VALID, &valid), S_OK);
  std::vector<MIMECPINFO> records(count + 1);
  ULONG fetched = 0;
  // Asking for one more than the total forces S_FALSE; the valid pages can only be a subset of the
  // count.
  ASSERT_EQ(valid->Next(count + 1, records.data(), &fetched), S_FALSE);
  ASSERT_LE(fetched, count);
  records.resize(fetched);
  std::vector<UINT> pages;
  for (const MIMECPINFO& record : records) {
    EXPECT_TRUE(record.dwFlags & MIMECONTF_VALID) << record.uiCodePage;
    pages.push_back(record.uiCodePage);
  }
  for (UINT wanted : {1252u, 932u, 1251u, 1253u, 1254u, 1257u, 65001u, 50000u})
    EXPECT_NE(std::find(pages.begin(), pages.end(), wanted), pages.end()) << wanted;

  // Reset, Skip and Clone walk the same list.
  ASSERT_EQ(valid->Reset(), S_OK);
  ASSERT_EQ(valid->Skip(2), S_OK);
  IEnumCodePage* copy = nullptr;
  ASSERT_EQ(valid->Clone(&copy), S_OK);
  MIMECPINFO third{};
  // The clone keeps the position after Skip(2), so its first record is the third valid page.
  ASSERT_EQ(copy->Next(1, &third, nullptr), S_OK);
  EXPECT_EQ(third.uiCodePage, pages[2]);
  EXPECT_EQ(copy->Skip(1000), S_FALSE);
  // The clone and the original each hold their own single reference.
  EXPECT_EQ(copy->Release(), 0u);
  EXPECT_EQ(valid->Release(), 0u);
}

TEST(BestFitTablesTest, HoldTheWholePublishedConversions) {
  struct Size {
    UINT code_page;
    size_t entries;
  };
  // Page 437 has no table, so it goes through the platform's converters.
  for (Size s : {Size{932, 9486}, Size{1251, 640}, Size{1252, 698}, Size{1253, 622},
                 Size{1254, 694}, Size{1257, 350}, Size{437, 0}})
    EXPECT_EQ(BestFitTable(s.code_page).size(), s.entries) << s.code_page;
}

}  // namespace
}  // namespace ce::mlang::testing
