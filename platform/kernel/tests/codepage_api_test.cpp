/*
 * Exercises the code-page conversion API and the page-information calls the way a caller would,
 * checking both results and the last-error code. ToWide and ToBytes convert the two-call way: they
 * first ask for the size with a null buffer, then convert into exactly that many units. Each round
 * trip therefore also checks that the sizing and converting calls agree. Table-driven tests cover
 * round trips, invalid input, refused arguments and flags, and default and best-fit characters.
 * Other tests cover concurrent use, enumeration through a global collector, and how the device's
 * AnsiCodePage and OemCodePage settings steer CP_ACP and CP_OEMCP.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "ce/codepages.h"
#include "kernel/device.h"
#include "testing/test_device.h"

namespace ce {
namespace {

using ::ce::testing::TestDevice;

// Both directions through the API, with the counts given explicitly.
std::u16string ToWide(UINT code_page, const std::string& bytes, DWORD flags = 0) {
  // A null output with zero length asks only for the number of UTF-16 units needed. Empty input is
  // refused (see the zero-count case below), so it returns 0 and yields an empty string, as does
  // any failing call.
  int needed = MultiByteToWideChar(code_page, flags, bytes.data(), int(bytes.size()), nullptr, 0);
  std::u16string text(needed, u'\0');
  // Skipping the second call when nothing is needed matters: with a zero length it would just be
  // another size query.
  if (needed > 0) {
    EXPECT_EQ(MultiByteToWideChar(code_page, flags, bytes.data(), int(bytes.size()), text.data(),
                                  needed),
              needed);
  }
  return text;
}

std::string ToBytes(UINT code_page, const std::u16string& text, DWORD flags = 0,
                    const char* default_char = nullptr, BOOL* used_default = nullptr) {
  // default_char and used_default go to both calls, so when conversion happens, used_default holds
  // the second call's answer.
  int needed = WideCharToMultiByte(code_page, flags, text.data(), int(text.size()), nullptr, 0,
                                   default_char, used_default);
  std::string bytes(needed, '\0');
  if (needed > 0) {
    EXPECT_EQ(WideCharToMultiByte(code_page, flags, text.data(), int(text.size()), bytes.data(),
                                  needed, default_char, used_default),
              needed);
  }
  return bytes;
}

// text and bytes must map onto each other exactly in both directions, so no character may need a
// best fit or the default character.
struct RoundTrip {
  UINT code_page;
  std::u16string text;
  std::string bytes;
};

TEST(CodePageConversion, RoundTripsThroughEveryKindOfPage) {
  // The pages range from single-byte and double-byte to UTF-8 and the EBCDIC page 37, each
  // converted both ways.
  const RoundTrip cases[] = {
      {1252, u"Gr\u00FC\u00DFe \u20AC5", "Gr\xFC\xDF" "e \x80" "5"},
      {1251, u"\u041F\u0440\u0438\u0432\u0435\u0442 \u0451", "\xCF\xF0\xE8\xE2\xE5\xF2 \xB8"},
      {932, u"\u3042\u30A2\u6F22A\uFF71", "\x82\xA0\x83\x41\x8A\xBF\x41\xB1"},
      {1250, u"\u0141\u00F3d\u017A", "\xA3\xF3" "d\x9F"},
      {1253, u"\u0391\u03C9", "\xC1\xF9"},
      {437, u"\u00C7\u2591\u00B2", "\x80\xB0\xFD"},
      {850, u"\u00C7\u00F8", "\x80\x9B"},
      {874, u"\u0E01", "\xA1"},
      {936, u"\u4E2D\u6587", "\xD6\xD0\xCE\xC4"},
      {949, u"\uD55C", "\xC7\xD1"},
      {950, u"\u4E2D", "\xA4\xA4"},
      {CP_UTF8, u"\u00E9\u20AC\U0001F600", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
      {37, u"A1", "\xC1\xF1"},
  };
  for (const RoundTrip& c : cases) {
    // Labels any failure with the page number, since one loop checks all the pages.
    SCOPED_TRACE(c.code_page);
    EXPECT_EQ(ToWide(c.code_page, c.bytes), c.text);
    EXPECT_EQ(ToBytes(c.code_page, c.text), c.bytes);
  }
}

TEST(CodePageConversion, Every1252ByteSurvivesTheRoundTrip) {
  std::string bytes;
  // Bytes 1 through 255 in order, so the character for byte b sits at index b - 1. A single-byte
  // page must give exactly one character per byte, 255 in all.
  for (int b = 1; b < 256; ++b) bytes += char(b);
  std::u16string text = ToWide(1252, bytes);
  ASSERT_EQ(text.size(), 255u);
  // Byte 0x80 is at index 0x7F because the string starts at byte 1.
  EXPECT_EQ(text[0x80 - 1], u'\u20AC');
  EXPECT_EQ(text[0x81 - 1], u'\u0081');  // the unassigned bytes keep their C1 controls
  // Converting back must reproduce all 255 bytes, so no byte maps to a character that returns as a
  // different byte.
  EXPECT_EQ(ToBytes(1252, text), bytes);
}

// replaced is what a conversion with flags 0 yields, with each bad sequence turned into U+FFFD and
// the rest kept.
struct BrokenInput {
  UINT code_page;
  std::string bytes;
  std::u16string replaced;
};

TEST(CodePageConversion, InvalidBytesAreReplacedOrRefused) {
  const BrokenInput cases[] = {
      {932, "A\x82", u"A\uFFFD"},               // half a double-byte character at the end
      {932, "\x82\x20" "B", u"\uFFFD B"},       // a lead byte without its trail byte
      {932, "\xA0" "C", u"\uFFFD" "C"},         // a byte no character has
      {1253, "\xD2", u"\uFFFD"},
      {CP_UTF8, "a\xE3\x81", u"a\uFFFD"},       // a cut UTF-8 sequence
      {CP_UTF8, "\xC0\xAF", u"\uFFFD\uFFFD"},   // an overlong form
  };
  for (const BrokenInput& c : cases) {
    SCOPED_TRACE(c.code_page);
    // Without flags, bad input never fails; it is replaced and conversion goes on.
    EXPECT_EQ(ToWide(c.code_page, c.bytes), c.replaced);
    WCHAR out[16];
    // Cleared first, so a stale error code cannot make the check below pass.
    SetLastError(0);
    // MB_ERR_INVALID_CHARS turns the same input into a whole-call failure returning 0.
    EXPECT_EQ(MultiByteToWideChar(c.code_page, MB_ERR_INVALID_CHARS, c.bytes.data(),
                                  int(c.bytes.size()), out, 16),
              0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_UNICODE_TRANSLATION));
  }
  // Valid input passes with the flag too.
  WCHAR out[4];
  // The strict flag must not reject good input: one two-byte character gives one UTF-16 unit.
  EXPECT_EQ(MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, "\x82\xA0", 2, out, 4), 1);
  EXPECT_EQ(out[0], u'\u3042');
}

TEST(CodePageConversion, MinusOneCountsAndConvertsTheTerminatingZero) {
  WCHAR wide[8];
  std::fill(std::begin(wide), std::end(wide), u'#');
  // A count of -1 finds the length by the terminator and includes it. Three characters plus the
  // zero give 4.
  EXPECT_EQ(MultiByteToWideChar(1252, 0, "ab\xE9", -1, wide, 8), 4);
  // The fifth unit is still '#', so nothing is written past the four counted units.
  EXPECT_EQ(std::u16string(wide, 5), std::u16string(u"ab\u00E9\0#", 5));
  // The size query with -1 counts the zero as well.
  EXPECT_EQ(MultiByteToWideChar(1252, 0, "ab\xE9", -1, nullptr, 0), 4);

  std::fill(std::begin(wide), std::end(wide), u'#');
  // With an explicit count of 3, exactly 3 units come back.
  EXPECT_EQ(MultiByteToWideChar(1252, 0, "ab\xE9", 3, wide, 8), 3);
  EXPECT_EQ(wide[3], u'#');  // an explicit count adds no zero

  char bytes[8];
  std::fill(std::begin(bytes), std::end(bytes), '#');
  // 'A' takes one byte, U+3042 takes two under page 932, and the zero one more: 4.
  EXPECT_EQ(WideCharToMultiByte(932, 0, u"A\u3042", -1, bytes, 8, nullptr, nullptr), 4);
  EXPECT_EQ(std::string(bytes, 5), std::string("A\x82\xA0\0#", 5));
  EXPECT_EQ(WideCharToMultiByte(932, 0, u"A\u3042", -1, nullptr, 0, nullptr, nullptr), 4);
  std::fill(std::begin(bytes), std::end(bytes), '#');
  // An explicit count of 2 gives 1 + 2 = 3 bytes, and bytes[3] keeps its '#'.
  EXPECT_EQ(WideCharToMultiByte(932, 0, u"A\u3042", 2, bytes, 8, nullptr, nullptr), 3);
  EXPECT_EQ(bytes[3], '#');
}

TEST(CodePageConversion, TooSmallABufferFailsAndStaysUntouched) {
  WCHAR wide[3] = {u'#', u'#', u'#'};
  SetLastError(0);
  // "abc" with -1 needs 4 units, so a 3-unit buffer fails. The first unit stays '#', which shows
  // no partial output is left behind.
  EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", -1, wide, 3), 0);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(wide[0], u'#');

  char bytes[2] = {'#', '#'};
  SetLastError(0);
  // One character, two bytes: exactly the size that does not fit.
  EXPECT_EQ(WideCharToMultiByte(932, 0, u"\u3042", -1, bytes, 2, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(bytes[0], '#');
}

TEST(CodePageConversion, UnknownPagesFailAsInvalidParameter) {
  // Each listed page must fail in both directions with ERROR_INVALID_PARAMETER, and
  // IsValidCodePage must agree with that refusal.
  for (UINT code_page : {12345u, 1200u, 99999u}) {
    SCOPED_TRACE(code_page);
    WCHAR wide[4];
    char bytes[4];
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(code_page, 0, "a", 1, wide, 4), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    SetLastError(0);
    EXPECT_EQ(WideCharToMultiByte(code_page, 0, u"a", 1, bytes, 4, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    EXPECT_FALSE(IsValidCodePage(code_page));
  }
}

TEST(CodePageConversion, BadArgumentsAndFlagsAreRefused) {
  // The buffers and text are static so that captureless lambdas can reach them. Only a captureless
  // lambda converts to the plain function pointer stored in Case.
  static WCHAR wide[4];
  static char bytes[4];
  static const char* text = "ab";
  struct Case {
    const char* what;
    int (*call)();
    DWORD error;
  };
  // Argument faults give ERROR_INVALID_PARAMETER and flag faults give ERROR_INVALID_FLAGS. Counts
  // may only be positive or -1, so -2 is refused. A default character under UTF-8 counts as an
  // argument fault, not a flag fault.
  const Case cases[] = {
      {"null input", [] { return MultiByteToWideChar(1252, 0, nullptr, 2, wide, 4); },
       ERROR_INVALID_PARAMETER},
      {"zero count", [] { return MultiByteToWideChar(1252, 0, text, 0, wide, 4); },
       ERROR_INVALID_PARAMETER},
      {"count -2", [] { return MultiByteToWideChar(1252, 0, text, -2, wide, 4); },
       ERROR_INVALID_PARAMETER},
      {"negative out", [] { return MultiByteToWideChar(1252, 0, text, 2, wide, -1); },
       ERROR_INVALID_PARAMETER},
      {"null out", [] { return MultiByteToWideChar(1252, 0, text, 2, nullptr, 4); },
       ERROR_INVALID_PARAMETER},
      {"unknown flag", [] { return MultiByteToWideChar(1252, 0x100, text, 2, wide, 4); },
       ERROR_INVALID_FLAGS},
      {"both forms",
       [] { return MultiByteToWideChar(1252, MB_PRECOMPOSED | MB_COMPOSITE, text, 2, wide, 4); },
       ERROR_INVALID_FLAGS},
      {"flags on UTF-8",
       [] { return MultiByteToWideChar(CP_UTF8, MB_PRECOMPOSED, text, 2, wide, 4); },
       ERROR_INVALID_FLAGS},
      {"wide null input",
       [] { return WideCharToMultiByte(1252, 0, nullptr, 2, bytes, 4, nullptr, nullptr); },
       ERROR_INVALID_PARAMETER},
      {"wide zero count",
       [] { return WideCharToMultiByte(1252, 0, u"ab", 0, bytes, 4, nullptr, nullptr); },
       ERROR_INVALID_PARAMETER},
      {"wide null out",
       [] { return WideCharToMultiByte(1252, 0, u"ab", 2, nullptr, 4, nullptr, nullptr); },
       ERROR_INVALID_PARAMETER},
      {"wide unknown flag",
       [] { return WideCharToMultiByte(1252, 0x8000, u"ab", 2, bytes, 4, nullptr, nullptr); },
       ERROR_INVALID_FLAGS},
      {"strict flag off UTF-8",
       [] {
         return WideCharToMultiByte(1252, WC_ERR_INVALID_CHARS, u"ab", 2, bytes, 4, nullptr,
                                    nullptr);
       },
       ERROR_INVALID_FLAGS},
      {"default char on UTF-8",
       [] { return WideCharToMultiByte(CP_UTF8, 0, u"ab", 2, bytes, 4, "?", nullptr); },
       ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Reset for each case, so the error compared below comes from that case's call.
    SetLastError(0);
    EXPECT_EQ(c.call(), 0);
    EXPECT_EQ(GetLastError(), c.error);
  }
}

TEST(CodePageConversion, CharactersThePageLacksBecomeTheDefaultCharacter) {
  // The initial -1 is neither TRUE nor FALSE, so each check sees a value the call actually wrote.
  BOOL used = -1;
  // With no default character given, '?' stands in for the missing character, and used reports it.
  EXPECT_EQ(ToBytes(1252, u"a\u4E00b", 0, nullptr, &used), "a?b");
  EXPECT_EQ(used, TRUE);
  EXPECT_EQ(ToBytes(1252, u"a\u4E00b", 0, "*", &used), "a*b");
  EXPECT_EQ(used, TRUE);
  EXPECT_EQ(ToBytes(1252, u"abc", 0, "*", &used), "abc");
  // The call writes FALSE when nothing was replaced; it does not leave the TRUE from the previous
  // call.
  EXPECT_EQ(used, FALSE);
  EXPECT_EQ(ToBytes(932, u"\u0E01", 0, nullptr, &used), "?");
  EXPECT_EQ(used, TRUE);
  // A double-byte default character stays whole.
  EXPECT_EQ(ToBytes(932, u"x\u0E01", 0, "\x81\x48", &used), "x\x81\x48");
  EXPECT_EQ(ToBytes(37, u"\u4E00", 0, nullptr, &used), "\x6F");  // "?" in EBCDIC
  EXPECT_EQ(ToBytes(1252, u"a\xD800z", 0, nullptr, &used), "a?z");  // a lone surrogate
  EXPECT_EQ(used, TRUE);
}

TEST(CodePageConversion, BestFitUnlessRefused) {
  BOOL used = -1;
  // By default, a character the page lacks may map to a similar one (a best fit), and that does
  // not count as using the default: used stays FALSE.
  EXPECT_EQ(ToBytes(1252, u"\u0100\uFF21", 0, nullptr, &used), "AA");
  EXPECT_EQ(used, FALSE);
  // WC_NO_BEST_FIT_CHARS turns best fit off, so the default '?' appears and used becomes TRUE.
  EXPECT_EQ(ToBytes(1252, u"\u0100", WC_NO_BEST_FIT_CHARS, nullptr, &used), "?");
  EXPECT_EQ(used, TRUE);
  EXPECT_EQ(ToBytes(1251, u"\u00C0"), "A");
  // A best fit may expand one character into two bytes.
  EXPECT_EQ(ToBytes(1252, u"\uFB01"), "fi");
  // A look-alike outside ASCII is no best fit: one default character, not four.
  EXPECT_EQ(ToBytes(1252, u"\u3300", 0, nullptr, &used), "?");
  EXPECT_EQ(used, TRUE);
  // Page 932 best-fits U+00A5 to byte 0x5C, and the flag refuses that fit too.
  EXPECT_EQ(ToBytes(932, u"\u00A5"), "\x5C");
  EXPECT_EQ(ToBytes(932, u"\u00A5", WC_NO_BEST_FIT_CHARS), "?");
}

TEST(CodePageConversion, Utf8HandlesLoneSurrogates) {
  // Under UTF-8 a lone low surrogate is replaced by a three-byte sequence by default; it is not
  // dropped.
  EXPECT_EQ(ToBytes(CP_UTF8, u"a\xDC00"), "a\xEF\xBF\xBD");
  char bytes[8];
  SetLastError(0);
  // WC_ERR_INVALID_CHARS makes the same input fail with 0.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, u"a\xDC00", 2, bytes, 8, nullptr,
                                nullptr),
            0);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_NO_UNICODE_TRANSLATION));
}

TEST(CodePageConversion, CompositeForms) {
  // MB_COMPOSITE splits a precomposed character into its base and a combining mark, and
  // WC_COMPOSITECHECK joins them again.
  EXPECT_EQ(ToWide(1252, "\xE9", MB_COMPOSITE), u"e\u0301");
  EXPECT_EQ(ToBytes(1252, u"e\u0301", WC_COMPOSITECHECK), "\xE9");
  // When a pair has no precomposed form, WC_DISCARDNS drops the mark, while WC_DEFAULTCHAR
  // replaces the whole pair with one '?'.
  EXPECT_EQ(ToBytes(1252, u"q\u0301", WC_COMPOSITECHECK | WC_DISCARDNS), "q");
  EXPECT_EQ(ToBytes(1252, u"q\u0301", WC_COMPOSITECHECK | WC_DEFAULTCHAR), "?");
}

TEST(CodePageConversion, SymbolPageUsesThePrivateArea) {
  // A control byte passes through unchanged, while other bytes map into the private-use area at
  // 0xF000 plus the byte, and back again.
  EXPECT_EQ(ToWide(CP_SYMBOL, "\x09\x41"), u"\x09\uF041");
  EXPECT_EQ(ToBytes(CP_SYMBOL, u"\uF041"), "\x41");
}

TEST(CodePageConversion, ConvertsFromManyThreadsAtOnce) {
  // Four threads each run 200 round trips. Their pages rotate, so different pages convert at the
  // same time. Each thread counts failures in its own slot, so no counter is shared.
  std::vector<std::thread> threads;
  std::vector<int> failures(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([t, &failures] {
      const UINT pages[] = {932, 1251, 936, 1252};
      for (int i = 0; i < 200; ++i) {
        UINT page = pages[(t + i) % 4];
        WCHAR wide[8];
        // Each page must turn these three bytes into characters that convert back to the same
        // three bytes.
        int n = MultiByteToWideChar(page, 0, "\xC0\xC1" "A", 3, wide, 8);
        char back[8];
        // n is passed as the count, so exactly the units the first call produced are converted
        // back.
        int m = WideCharToMultiByte(page, 0, wide, n, back, 8, nullptr, nullptr);
        if (n <= 0 || m != 3 || std::string(back, 3) != "\xC0\xC1" "A") ++failures[t];
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures, std::vector<int>(4, 0));
}

TEST(CodePageInfo, ValidPages) {
  // Both lists are checked one page at a time, with the page number streamed into any failure.
  for (UINT page : {1252u, 1250u, 1258u, 437u, 850u, 874u, 932u, 936u, 949u, 950u, 65001u, 65000u})
    EXPECT_TRUE(IsValidCodePage(page)) << page;
  for (UINT page : {0u, 1u, 42u, 1200u, 12345u}) EXPECT_FALSE(IsValidCodePage(page)) << page;
}

// Global because the enumeration callbacks take no context. Each use points it at a local vector,
// and the test nulls it at the end so no callback writes through a dangling pointer.
std::vector<std::u16string>* enumerated;
BOOL CALLBACK Collect(LPWSTR number) {
  enumerated->push_back(number);
  return TRUE;
}
BOOL CALLBACK StopAtThird(LPWSTR number) {
  enumerated->push_back(number);
  // Returning FALSE after the third page stops the enumeration, yet EnumSystemCodePagesW still
  // reports success.
  return enumerated->size() < 3;
}

TEST(CodePageInfo, EnumeratesThePagesAsDecimalText) {
  std::vector<std::u16string> pages;
  enumerated = &pages;
  ASSERT_TRUE(EnumSystemCodePagesW(Collect, CP_SUPPORTED));
  // Only membership is checked, not order.
  for (const char16_t* expected : {u"437", u"1252", u"1251", u"932", u"65001"})
    EXPECT_NE(std::find(pages.begin(), pages.end(), expected), pages.end());
  std::vector<std::u16string> installed;
  enumerated = &installed;
  ASSERT_TRUE(EnumSystemCodePagesW(Collect, CP_INSTALLED));
  EXPECT_FALSE(installed.empty());
  for (const std::u16string& page : installed) {
    UINT number = 0;
    // Parses the decimal text back into a number, so every installed page must also pass
    // IsValidCodePage.
    for (char16_t digit : page) number = number * 10 + (digit - u'0');
    EXPECT_TRUE(IsValidCodePage(number)) << number;
  }
  std::vector<std::u16string> first;
  enumerated = &first;
  ASSERT_TRUE(EnumSystemCodePagesW(StopAtThird, CP_SUPPORTED));
  EXPECT_EQ(first.size(), 3u);

  SetLastError(0);
  // A flags value of 0 is refused as bad flags, and a null callback as a bad parameter.
  EXPECT_FALSE(EnumSystemCodePagesW(Collect, 0));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_FLAGS));
  SetLastError(0);
  EXPECT_FALSE(EnumSystemCodePagesW(nullptr, CP_INSTALLED));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
  enumerated = nullptr;
}

TEST(CodePageInfo, DoubleBytePagesReportTheirLeadBytes) {
  CPINFO info{};
  ASSERT_TRUE(GetCPInfo(932, &info));
  EXPECT_EQ(info.MaxCharSize, 2u);
  EXPECT_EQ(info.DefaultChar[0], '?');
  // LeadByte holds inclusive ranges in pairs, ended by two zeros. 0x82 lies in the first range and
  // 0x41 in none.
  const BYTE lead_bytes[] = {0x81, 0x9F, 0xE0, 0xFC, 0, 0};
  EXPECT_TRUE(std::equal(std::begin(lead_bytes), std::end(lead_bytes), info.LeadByte));
  EXPECT_TRUE(IsDBCSLeadByteEx(932, 0x82));
  EXPECT_FALSE(IsDBCSLeadByteEx(932, 0x41));
  ASSERT_TRUE(GetCPInfo(1252, &info));
  EXPECT_EQ(info.MaxCharSize, 1u);
  // A single-byte page lists no ranges, so the first entry is already the terminating zero.
  EXPECT_EQ(info.LeadByte[0], 0);
  EXPECT_FALSE(GetCPInfo(12345, &info));
}

TEST(DeviceCodePages, FollowTheDeviceSettings) {
  // A fresh device starts with the default pages 1252 and 437.
  TestDevice device;
  EXPECT_EQ(GetACP(), 1252u);
  EXPECT_EQ(GetOEMCP(), 437u);
  WCHAR wide[2];
  ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, "\xC0", 1, wide, 2), 1);
  EXPECT_EQ(wide[0], u'\u00C0');

  ASSERT_TRUE(Device::Current().SetSetting("AnsiCodePage", "1251").ok());
  ASSERT_TRUE(Device::Current().SetSetting("OemCodePage", "866").ok());
  // New settings take effect on the next call; nothing has to be reopened.
  EXPECT_EQ(GetACP(), 1251u);
  EXPECT_EQ(GetOEMCP(), 866u);
  ASSERT_EQ(MultiByteToWideChar(CP_ACP, 0, "\xC0", 1, wide, 2), 1);
  EXPECT_EQ(wide[0], u'\u0410');
  // CP_OEMCP follows the new OEM setting, separately from CP_ACP.
  ASSERT_EQ(MultiByteToWideChar(CP_OEMCP, 0, "\x80", 1, wide, 2), 1);
  EXPECT_EQ(wide[0], u'\u0410');
  char byte;
  ASSERT_EQ(WideCharToMultiByte(CP_ACP, 0, u"\u0410", 1, &byte, 1, nullptr, nullptr), 1);
  EXPECT_EQ(byte, '\xC0');
}

TEST(DeviceCodePages, AnUnusableSettingKeepsTheDefault) {
  TestDevice device;
  // Each setting is rejected: unknown, not a number, empty, UTF-8, zero, or beyond 32 bits. 65001
  // passes IsValidCodePage in ValidPages yet is still not taken as the ANSI page.
  for (const char* setting : {"12345", "cp1251", "", "65001", "0", "99999999999"}) {
    ASSERT_TRUE(Device::Current().SetSetting("AnsiCodePage", setting).ok());
    EXPECT_EQ(GetACP(), 1252u) << setting;
  }
}

}  // namespace
}  // namespace ce
