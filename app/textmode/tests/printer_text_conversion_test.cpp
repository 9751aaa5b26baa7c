#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/textmode/printer_text_conversion.h"
#include "ce/objbase.h"
#include "kernel/builtin_modules.h"
#include "testing/test_device.h"

namespace vostrel {
namespace {

enum class Service { kPresent, kAbsent, kComNotStarted };

struct ChainCase {
  const char* name;
  Service service;
  UINT code_page;
  std::u16string text;
  std::vector<BYTE> expected;
};

// The order of the ways shows in what each makes of the same text: the service writes "?"
// for a character the page lacks, the tables its low byte, the platform adds the zero.
const ChainCase kChainCases[] = {
    {"service: best fit, default char", Service::kPresent, 1252, u"\u0100\u4E41",
     {0x41, 0x3F}},
    {"no service: the tables", Service::kAbsent, 1252, u"\u0100\u4E41", {0x41, 0x41}},
    {"COM not started: the tables", Service::kComNotStarted, 1252, u"\u0100", {0x41}},
    {"no service, 932: the tables", Service::kAbsent, 932, u"\u3042\u00A5", {0x82, 0xA0, 0x5C}},
    {"service, 437: no zero", Service::kPresent, 437, u"Hi", {0x48, 0x69}},
    {"no service, 437: the platform, zero included", Service::kAbsent, 437, u"Hi",
     {0x48, 0x69, 0x00}},
    {"no service, utf-8: the platform", Service::kAbsent, 65001, u"\u3042",
     {0xE3, 0x81, 0x82, 0x00}},
    {"page nobody converts: the ANSI page", Service::kAbsent, 54321, u"\u00E9", {0xE9, 0x00}},
    {"service refuses the page: the ANSI page", Service::kPresent, 54321, u"\u00E9",
     {0xE9, 0x00}},
};

TEST(ConvertForPrinterTest, TriesTheWaysInOrder) {
  for (const ChainCase& c : kChainCases) {
    SCOPED_TRACE(c.name);
    ce::testing::TestDevice device;  // ANSI code page 1252
    std::optional<ce::HiddenModule> hidden;
    if (c.service == Service::kAbsent) hidden.emplace(u"mlang.dll");
    if (c.service != Service::kComNotStarted) {
      ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
    }
    EXPECT_EQ(ConvertForPrinter(c.text, c.code_page), c.expected);
    if (c.service != Service::kComNotStarted) CoUninitialize();
  }
}

// Pages of more than two bytes per character get all their bytes, whichever way converts.
TEST(ConvertForPrinterTest, LongResultsAreNotCutShort) {
  ce::testing::TestDevice device;
  const std::u16string text(100, u'\u3042');
  std::vector<BYTE> expected;
  for (int i = 0; i < 100; ++i) expected.insert(expected.end(), {0xE3, 0x81, 0x82});

  ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
  EXPECT_EQ(ConvertForPrinter(text, 65001), expected);
  {
    ce::HiddenModule hidden(u"mlang.dll");
    expected.push_back(0x00);
    EXPECT_EQ(ConvertForPrinter(text, 65001), expected);
  }
  CoUninitialize();
}

}  // namespace
}  // namespace vostrel
