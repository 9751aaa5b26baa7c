/*
 * Checks FormatWide, which builds a u16string from a printf-style format, and FormatWideInto,
 * which writes into a fixed buffer and reports the length and whether output was cut. The cases
 * cover the formats the system's texts use and integer sizes, where l stays 32 bits while ll and
 * I64 are 64. They also cover floats, narrow and wide text and characters, and unknown
 * conversions. The last tests check the bound on huge widths and that narrow text is read in the
 * device's ANSI code page.
 */
#include "kernel/text_format.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "ce/codepages.h"
#include "kernel/device.h"
#include "testing/test_device.h"

namespace ce {
namespace {

// The call sits in a lambda so that ExpectAll makes it under the trace of its index.
struct FormatCase {
  const char16_t* expected;
  std::function<std::u16string()> format;
};

void ExpectAll(const std::vector<FormatCase>& cases) {
  for (size_t i = 0; i < cases.size(); ++i) {
    // The trace names the failing case's index, since every expectation in the loop looks the
    // same.
    SCOPED_TRACE(::testing::Message() << "case " << i);
    EXPECT_EQ(cases[i].format(), std::u16string(cases[i].expected));
  }
}

// Every format the string tables and the programs' own format texts use.
TEST(FormatWide, TheSystemsOwnFormats) {
  // Among these, (106 - 32) * 0.1 prints as 7.4 under %1.1lf. %*d takes its width 4 from the
  // arguments, so 65 is padded to "  65".
  ExpectAll({
      {u"Inbox:Anna (Hello)", [] { return FormatWide(u"%s:%s (%s)", u"Inbox", u"Anna", u"Hello"); }},
      {u"5: Access is denied.", [] { return FormatWide(u"%d: %s", 5, u"Access is denied."); }},
      {u"Undescriptioned error 1234.", [] { return FormatWide(u"Undescriptioned error %d.", 1234); }},
      {u"ANSI - Latin I / 1252", [] { return FormatWide(u"%s / %d", u"ANSI - Latin I", 1252); }},
      {u"1234 / 1234", [] { return FormatWide(u"%s / %d", u"1234", 1234); }},
      {u"Printing page 1 from 3\u2026", [] { return FormatWide(u"Printing page %d from %d\u2026", 1, 3); }},
      {u"Sending 64 from 128 bytes\u2026",
       [] { return FormatWide(u"Sending %d from %d bytes\u2026", 64, 128); }},
      {u"Vostrel ver 1.2", [] { return FormatWide(u"%s%d.%d", u"Vostrel ver ", 1, 2); }},
      {u"QAVO Vostrel ver 1.2 (563)",
       [] { return FormatWide(u"%s %s%d.%d (%d)", u"QAVO", u"Vostrel ver ", 1, 2, 563); }},
      {u"Lighter 10%", [] { return FormatWide(u"Lighter %d%%", 10); }},
      {u"Darker 50%", [] { return FormatWide(u"Darker %d%%", 50); }},
      {u"7.4 V", [] { return FormatWide(u"%1.1lf V", (106 - 32) * 0.1); }},
      {u"0.0 V", [] { return FormatWide(u"%1.1lf V", (32 - 32) * 0.1); }},
      {u"28\u00B0 C", [] { return FormatWide(u"%d\u00B0 C", 60 - 32); }},
      {u"-12\u00B0 F", [] { return FormatWide(u"%d\u00B0 F", 20 - 32); }},
      {u"\nPreview LOGO 'Logo 1':\n", [] { return FormatWide(u"\nPreview LOGO '%s':\n", u"Logo 1"); }},
      {u"'A'\t  65", [] { return FormatWide(u"'%c'\t%*d", u'A', 4, 65); }},
      {u"'\u00E9'\t233", [] { return FormatWide(u"'%c'\t%*d", u'\u00E9', 3, 233); }},
      {u"Installing\nDo You want to try to reboot the 'PocketPC Device' now?\nIf the device does "
       u"not respond for a long time reset it manually (see your PDA manual).",
       [] {
         // The second and third %s are joined by the literal space, giving 'PocketPC Device'.
         return FormatWide(u"%s\nDo You want to try to reboot the '%s %s' now?\nIf the device "
                           u"does not respond for a long time reset it manually (see your PDA "
                           u"manual).",
                           u"Installing", u"PocketPC", u"Device");
       }},
      {u"Comm\\IrDA\\Parms", [] { return FormatWide(u"Comm\\%s\\Parms", u"IrDA"); }},
      {u"00001A2B", [] { return FormatWide(u"%08X", 0x1A2Bu); }},
      {u"DEADBEEF", [] { return FormatWide(u"%08X", 0xDEADBEEFu); }},
  });
}

TEST(FormatWide, Integers) {
  // -42 under %u is 2^32 - 42 = 4294967254. %hd keeps the low 16 bits, so 65537 gives 1 and 65535
  // gives -1, and %hhu turns 511 into 255. %05d puts the minus sign inside the width, giving
  // -0042, and a negative width taken by * left-justifies. %.0d of 0 prints nothing, %#x of 0 has
  // no prefix, and %#o of 15 is 017.
  ExpectAll({
      {u"-42 -42 4294967254", [] { return FormatWide(u"%d %i %u", -42, -42, -42); }},
      {u"ff FF 0xff 0XFF 0 017", [] { return FormatWide(u"%x %X %#x %#X %#x %#o", 255, 255, 255, 255, 0, 15); }},
      {u"+5 -5  5 +0", [] { return FormatWide(u"%+d %+d % d %+i", 5, -5, 5, 0); }},
      {u"[   42][42   ][00042][-0042]",
       [] { return FormatWide(u"[%5d][%-5d][%05d][%05d]", 42, 42, 42, -42); }},
      {u"[  042][042][]", [] { return FormatWide(u"[%5.3d][%.3d][%.0d]", 42, 42, 0); }},
      {u"[   42][42   ]", [] { return FormatWide(u"[%*d][%*d]", 5, 42, -5, 42); }},
      {u"[0042]", [] { return FormatWide(u"[%.*d]", 4, 42); }},
      {u"1 -1 255", [] { return FormatWide(u"%hd %hd %hhu", 65537, 65535, 511); }},
      // l is 32 bits as on the handheld; ll and I64 are 64.
      {u"-1 4294967295", [] { return FormatWide(u"%ld %lu", LONG(-1), DWORD(0xFFFFFFFF)); }},
      {u"-9223372036854775807 18446744073709551615 1099511627776",
       [] { return FormatWide(u"%lld %llu %I64d", -LLONG_MAX, ULLONG_MAX, 1LL << 40); }},
      {u"123 4294967296", [] { return FormatWide(u"%I32d %Iu", 123, size_t(1) << 32); }},
      {u"7 9", [] { return FormatWide(u"%zu %jd", size_t(7), intmax_t(9)); }},
      {u"-2147483648", [] { return FormatWide(u"%d", INT_MIN); }},
  });
}

TEST(FormatWide, Floats) {
  // %g switches to exponent form when the exponent is below -4 (0.00001) or at least the precision
  // of 6 (1e6). %#.0f keeps the point. %Lg is given a double here and prints it.
  ExpectAll({
      {u"3.141593 3.14 3", [] { return FormatWide(u"%f %.2f %.0f", 3.14159265, 3.14159265, 3.14159265); }},
      {u"[  2.50][2.50  ][002.50][+2.50]",
       [] { return FormatWide(u"[%6.2f][%-6.2f][%06.2f][%+.2f]", 2.5, 2.5, 2.5, 2.5); }},
      {u"1.234500e+03 1.2345E+03", [] { return FormatWide(u"%e %.4E", 1234.5, 1234.5); }},
      {u"0.0001 1e-05 100000 1e+06", [] { return FormatWide(u"%g %g %g %g", 0.0001, 0.00001, 100000.0, 1e6); }},
      {u"2.", [] { return FormatWide(u"%#.0f", 2.0); }},
      {u"1.5", [] { return FormatWide(u"%Lg", 1.5); }},
  });
}

TEST(FormatWide, TextAndCharacters) {
  // Precision also cuts the "(null)" shown for a null pointer, so %.2s gives "(n". %hs and %S take
  // narrow text, %ls and %ws take wide text, and %hc and %C take a narrow character. %04s pads
  // text with zeros, and a surrogate pair passes through whole.
  ExpectAll({
      {u"[  abc][abc  ][ab][(null)][(n]",
       [] {
         return FormatWide(u"[%5s][%-5s][%.2s][%s][%.2s]", u"abc", u"abc", u"abc",
                           static_cast<const WCHAR*>(nullptr), static_cast<const WCHAR*>(nullptr));
       }},
      {u"[narrow][narrow][wide][wide]",
       [] { return FormatWide(u"[%hs][%S][%ls][%ws]", "narrow", "narrow", u"wide", u"wide"); }},
      {u"[(null)]", [] { return FormatWide(u"[%hs]", static_cast<const char*>(nullptr)); }},
      {u"[x][y][z][\u20AC][  q]",
       [] { return FormatWide(u"[%c][%hc][%C][%lc][%3c]", u'x', 'y', 'z', u'\u20AC', u'q'); }},
      {u"[00ab]", [] { return FormatWide(u"[%04s]", u"ab"); }},
      {u"\U0001F600!", [] { return FormatWide(u"%s!", u"\U0001F600"); }},
  });
}

TEST(FormatWide, OddFormats) {
  int written = 7;
  // An unknown conversion prints its letter, and a lone % at the end is dropped. %n still takes
  // its pointer argument.
  ExpectAll({
      {u"100%", [] { return FormatWide(u"100%%"); }},
      {u"y", [] { return FormatWide(u"%y"); }},
      {u"end", [] { return FormatWide(u"end%"); }},
      {u"[]", [&written] { return FormatWide(u"[%n]", &written); }},
  });
  EXPECT_EQ(written, 7);  // %n writes nothing
  std::u16string pointer = FormatWide(u"%p", reinterpret_cast<void*>(0xABCDEF));
  // The pointer prints as two upper-case hex digits per byte, zero-padded, so the last eight
  // digits are 00ABCDEF.
  EXPECT_EQ(pointer.size(), sizeof(void*) * 2);
  EXPECT_EQ(pointer.substr(pointer.size() - 8), u"00ABCDEF");
  EXPECT_EQ(FormatWide(nullptr), u"");
}

TEST(FormatWide, HugeWidthsAreBounded) {
  // A width of 99,999,999 yields no more than 65536 characters.
  EXPECT_EQ(FormatWide(u"%99999999d", 1).size(), 65536u);
  WCHAR buffer[8];
  FormatOutcome outcome{};
  // FormatWideInto takes a va_list, so the lambda is variadic in order to build one. The buffer
  // holds 8 characters.
  auto into = [&](const WCHAR* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    outcome = FormatWideInto(buffer, 8, format, arguments);
    va_end(arguments);
  };
  into(u"%2000000000d", 5);
  // The reported length is the buffer's 8 characters, and the output is flagged as cut.
  EXPECT_EQ(outcome.length, 8u);
  EXPECT_TRUE(outcome.truncated);
  into(u"%.3000000000f", 1.0);
  // A precision of 3,000,000,000 is also cut at the buffer rather than formatted in full.
  EXPECT_TRUE(outcome.truncated);
}

TEST(FormatWide, NarrowTextIsReadInTheDevicesAnsiCodePage) {
  // Creates the device that Device::Current() returns. Before any setting, the narrow bytes read
  // as ü, ß and é. Once AnsiCodePage is 1251, the same %S conversion reads its bytes as Cyrillic.
  testing::TestDevice device;
  EXPECT_EQ(FormatWide(u"%hs|%hc", "Gr\xFC\xDF", '\xE9'), u"Gr\u00FC\u00DF|\u00E9");
  ASSERT_TRUE(Device::Current().SetSetting("AnsiCodePage", "1251").ok());
  EXPECT_EQ(FormatWide(u"%S", "\xCF\xF0\xE8"), u"\u041F\u0440\u0438");
}

}  // namespace
}  // namespace ce
