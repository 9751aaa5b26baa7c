// The entries of the translation code-page list from given sources: the order of addition,
// the names (service, table, number), the pages never or always offered.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include "app/textmode/code_page_list.h"
#include "app/textmode/code_page_names.h"
#include "ce/codepages.h"
#include "testing/test_device.h"

namespace vostrel {
namespace {

// Collects each item's code page in list order, so a test can compare the sequence of numbers
// without the display texts.
std::vector<UINT> PagesOf(const std::vector<CodePageItem>& items) {
  std::vector<UINT> pages;
  for (const auto& item : items) pages.push_back(item.code_page);
  return pages;
}

// Four numbers are found in the table of 150 names. A number the table lacks, such as 54321, gives
// an empty string, and the other tests treat that as "not in the table".
TEST(CodePageNamesTest, HoldsTheTableSortedByNumber) {
  EXPECT_EQ(CodePageNames().size(), 150u);
  EXPECT_EQ(FindCodePageName(37), u"IBM EBCDIC - U.S./Canada");
  EXPECT_EQ(FindCodePageName(858), u"OEM - Multlingual Latin I + Euro symbol");
  EXPECT_EQ(FindCodePageName(65001), u"Unicode UTF-8");
  EXPECT_EQ(FindCodePageName(38598), u"ISO 8859-8 Hebrew");
  EXPECT_EQ(FindCodePageName(54321), u"");
}

TEST(CodePageListTest, SystemPagesThenTheMissingTabledPagesNamedFromTheTableOrByNumber) {
  ce::testing::TestDevice device;
  CodePageSources sources;
  // Six strings give three entries: "0", "abc" and "99999999999" (too large for a UINT) produce no
  // item. "54321" stays even though nothing names it.
  sources.system_pages = std::vector<std::u16string>{u"437", u"0", u"abc", u"54321", u"1252", u"99999999999"};
  const std::vector<CodePageItem> items = MakeCodePageItems(sources);
  ASSERT_EQ(items.size(), 8u);
  EXPECT_EQ(items[0].text, u"OEM - United States / 437");
  EXPECT_EQ(items[1].text, u"54321 / 54321") << "a page nobody names shows its number twice";
  EXPECT_EQ(items[2].text, u"ANSI - Latin I / 1252");
  // Trace: the system's 437, 54321 and 1252 come first, in the given order. Then the tabled pages
  // not yet listed follow in table order; 1252 is not repeated, which makes 8 items in all.
  EXPECT_EQ(PagesOf(items), (std::vector<UINT>{437, 54321, 1252, 932, 1251, 1253, 1254, 1257}));
  // The first appended tabled page is named from the table, like the system pages.
  EXPECT_EQ(items[3].text, u"ANSI/OEM - Japanese, Shift-JIS / 932");
}

TEST(CodePageListTest, WithoutSystemEnumerationAndServiceTheTablesConvertiblePagesStandIn) {
  ce::testing::TestDevice device;
  // With neither a system list nor a service, only the tabled pages remain. Each must be valid,
  // carry a table name, appear exactly once and keep ascending order.
  const std::vector<CodePageItem> items = MakeCodePageItems(CodePageSources{});
  ASSERT_FALSE(items.empty());
  for (const CodePageItem& item : items) {
    EXPECT_TRUE(IsValidCodePage(item.code_page)) << item.code_page;
    EXPECT_FALSE(FindCodePageName(item.code_page).empty()) << item.code_page;
  }
  const std::vector<UINT> pages = PagesOf(items);
  EXPECT_TRUE(std::ranges::is_sorted(pages)) << "in the table's order";
  for (UINT page : kTabledCodePages) EXPECT_EQ(std::ranges::count(pages, page), 1) << page;
}

TEST(CodePageListTest, TheServiceNamesPagesAndAddsItsValidOnesButNotUserDefined) {
  ce::testing::TestDevice device;
  // COM is started before the service is created. Release and CoUninitialize come only after
  // MakeCodePageItems has returned, so the list is built while the service is alive.
  ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
  IMultiLanguage* service = CreateMultiLanguage();
  ASSERT_NE(service, nullptr);
  CodePageSources sources;
  sources.system_pages = std::vector<std::u16string>{u"1252", u"54321"};
  sources.service = service;
  const std::vector<CodePageItem> items = MakeCodePageItems(sources);
  service->Release();
  CoUninitialize();
  ASSERT_GE(items.size(), 2u);
  // The service's name replaces the table's "ANSI - Latin I". 54321 keeps its number twice because
  // the service does not name it either.
  EXPECT_EQ(items[0].text, u"Western European (Windows) / 1252");
  EXPECT_EQ(items[1].text, u"54321 / 54321");
  const std::vector<UINT> pages = PagesOf(items);
  // The user-defined page is left out. 1200 can appear only because the service describes it, and
  // 1252 from both sources counts once.
  EXPECT_EQ(std::ranges::count(pages, kUserDefinedCodePage), 0);
  EXPECT_EQ(std::ranges::count(pages, 1252u), 1) << "listed once";
  EXPECT_EQ(std::ranges::count(pages, 1200u), 1) << "described by the service only";
  for (UINT page : kTabledCodePages) EXPECT_EQ(std::ranges::count(pages, page), 1) << page;
}

}  // namespace
}  // namespace vostrel
