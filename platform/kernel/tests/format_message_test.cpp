/*
 * Tests FormatMessageW with messages taken from a string, with inserts read from an argument array
 * or from a va_list, and with messages from the system table, including error codes for bad
 * requests and buffers allocated on the local heap. FromArray and FromVaList wrap the two ways of
 * passing arguments and turn a failure into a marker string, so most cases compare a single
 * string.
 */
#include <gtest/gtest.h>

#include <cstdarg>

#include "ce/system.h"
#include "kernel/system_strings.h"

namespace {

// With FORMAT_MESSAGE_ARGUMENT_ARRAY the last parameter points at an array of DWORD_PTR values,
// passed through the va_list* parameter by a cast. On failure it returns "<error N>" built from
// the last error.
std::u16string FromArray(const char16_t* text, std::initializer_list<DWORD_PTR> arguments,
                         DWORD flags = 0) {
  std::vector<DWORD_PTR> values(arguments);
  WCHAR buffer[512];
  DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ARGUMENT_ARRAY | flags, text, 0, 0,
                                buffer, 512, reinterpret_cast<va_list*>(values.data()));
  if (length == 0) return u"<error " + ce::ToUtf16(std::to_string(GetLastError())) + u">";
  // The returned length must equal the text's length up to its terminator, without counting it.
  EXPECT_EQ(length, std::u16string(buffer).size());
  return buffer;
}

// The types read from the variadic arguments come from the inserts: a bare insert reads a string
// pointer, !d! an int, !f! a double.
std::u16string FromVaList(const char16_t* text, ...) {
  va_list arguments;
  va_start(arguments, text);
  WCHAR buffer[512];
  DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_STRING, text, 0, 0, buffer, 512, &arguments);
  va_end(arguments);
  return length ? std::u16string(buffer) : u"<error>";
}

DWORD_PTR Text(const char16_t* text) { return reinterpret_cast<DWORD_PTR>(text); }

TEST(FormatMessage, InsertsAndEscapesFromAString) {
  struct Case {
    const char16_t* text;
    std::initializer_list<DWORD_PTR> arguments;
    std::u16string expected;
  };
  // %n gives \r\n; %%, %. and %! give the escaped character; %t gives a tab and %r a lone carriage
  // return. %0 ends the output, %10 is a single two-digit insert, !d! reads the DWORD -5 as
  // signed, and a null string argument prints (null).
  const Case cases[] = {
      {u"%1 has %2!d! items%n", {Text(u"Box"), 3}, u"Box has 3 items\r\n"},
      {u"%2 before %1", {Text(u"one"), Text(u"two")}, u"two before one"},
      {u"%1!08X!|%1!x!|%1!u!", {0xBEEF}, u"0000BEEF|beef|48879"},
      {u"%1!d! %2!d!", {static_cast<DWORD_PTR>(static_cast<DWORD>(-5)), 0}, u"-5 0"},
      {u"[%1!-5s!][%1!5s!][%1!.2s!]", {Text(u"abc")}, u"[abc  ][  abc][ab]"},
      {u"%1!c!%2!hc!", {u'\u00E9', 'Z'}, u"\u00E9Z"},
      {u"%1!S! and %1!hs!", {reinterpret_cast<DWORD_PTR>("narrow")}, u"narrow and narrow"},
      {u"%1!I64u!", {1ull << 40}, u"1099511627776"},
      {u"100%% sure%. %! %t%r", {}, u"100% sure. ! \t\r"},
      {u"kept%0 and dropped", {}, u"kept"},
      {u"%10 tenth", {1, 2, 3, 4, 5, 6, 7, 8, 9, Text(u"10th")}, u"10th tenth"},
      {u"%1", {0}, u"(null)"},
      {u"line one\r\nline two", {}, u"line one\r\nline two"},
  };
  for (const Case& c : cases) EXPECT_EQ(FromArray(c.text, c.arguments), c.expected) << ce::ToUtf8(c.text);
}

TEST(FormatMessage, InsertsFromAVaList) {
  EXPECT_EQ(FromVaList(u"%1!d! %2 %3!.2f! %4!c!", -7, u"wide", 2.5, u'Q'), u"-7 wide 2.50 Q");
  EXPECT_EQ(FromVaList(u"%2!d! after %1", u"skipped", 9), u"9 after skipped");
}

TEST(FormatMessage, IgnoredInsertsStayAsWritten) {
  // With IGNORE_INSERTS the inserts are copied as written, but %n still becomes \r\n.
  EXPECT_EQ(FromArray(u"%1 and %2!d!%n", {}, FORMAT_MESSAGE_IGNORE_INSERTS), u"%1 and %2!d!\r\n");
}

TEST(FormatMessage, MalformedMessagesFail) {
  // An unclosed format, a * width, an unknown type and an oversized width all fail with the same
  // error.
  const char16_t* bad[] = {u"%1!d", u"%1!*d!", u"%1!q!", u"%1!99999d!"};
  for (const char16_t* text : bad) EXPECT_EQ(FromArray(text, {1}), u"<error 87>") << ce::ToUtf8(text);
  WCHAR buffer[16];
  // A null argument pointer with an insert in the text fails as an invalid parameter.
  EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_STRING, u"%1", 0, 0, buffer, 16, nullptr), 0u)
      << "an insert without arguments";
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_STRING, nullptr, 0, 0, buffer, 16, nullptr), 0u);
}

TEST(FormatMessage, SystemTextsOfKnownCodes) {
  struct Case {
    DWORD id;
    DWORD flags;
    std::u16string expected;
  };
  // FORMAT_MESSAGE_MAX_WIDTH_MASK turns the line end into a space. A width of 30 breaks the text
  // into lines of at most 30 characters, each ending in \r\n, and ends it with a space.
  const Case cases[] = {
      {ERROR_FILE_NOT_FOUND, 0, u"The system cannot find the file specified.\r\n"},
      {ERROR_ACCESS_DENIED, 0, u"Access is denied.\r\n"},
      {ERROR_BAD_EXE_FORMAT, FORMAT_MESSAGE_IGNORE_INSERTS, u"%1 is not a valid Win32 application.\r\n"},
      {ERROR_INVALID_HANDLE, FORMAT_MESSAGE_MAX_WIDTH_MASK, u"The handle is invalid. "},
      {ERROR_SHARING_VIOLATION, 30,
       u"The process cannot access the\r\nfile because it is being used\r\nby another process. "},
  };
  for (const Case& c : cases) {
    WCHAR buffer[1024];
    DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | c.flags, nullptr, c.id, 0, buffer, 1024, nullptr);
    ASSERT_NE(length, 0u) << c.id << ": error " << GetLastError();
    EXPECT_EQ(std::u16string(buffer, length), c.expected) << c.id;
  }
}

TEST(FormatMessage, UnknownCodesLanguagesAndSmallBuffersFail) {
  WCHAR buffer[8];
  struct Case {
    DWORD flags;
    DWORD id;
    DWORD language;
    DWORD size;
    DWORD error;
  };
  // Each row must fail with its error: a code with no message, a language the table lacks, an
  // 8-character buffer that is too small, a module source with no module, and no source flag at
  // all.
  const Case cases[] = {
      {FORMAT_MESSAGE_FROM_SYSTEM, 0xDEAD, 0, 8, ERROR_MR_MID_NOT_FOUND},
      {FORMAT_MESSAGE_FROM_SYSTEM, ERROR_ACCESS_DENIED, MAKELANGID(0x07, SUBLANG_DEFAULT), 8,
       ERROR_RESOURCE_LANG_NOT_FOUND},
      {FORMAT_MESSAGE_FROM_SYSTEM, ERROR_ACCESS_DENIED, 0, 8, ERROR_INSUFFICIENT_BUFFER},
      {FORMAT_MESSAGE_FROM_HMODULE, ERROR_ACCESS_DENIED, 0, 8, ERROR_RESOURCE_TYPE_NOT_FOUND},
      {0, ERROR_ACCESS_DENIED, 0, 8, ERROR_INVALID_PARAMETER},
  };
  for (const Case& c : cases) {
    // Cleared before each call so that only this call can set the error checked.
    SetLastError(0);
    EXPECT_EQ(FormatMessageW(c.flags, nullptr, c.id, c.language, buffer, c.size, nullptr), 0u) << c.error;
    EXPECT_EQ(GetLastError(), c.error);
  }
  WCHAR room[64];
  // "Access is denied." is 17 characters, and with \r\n the length is 19.
  EXPECT_EQ(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, ERROR_ACCESS_DENIED,
                           MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT), room, 64, nullptr),
            19u)
      << "English is the system's language";
}

TEST(FormatMessage, AllocatedBuffersComeFromTheLocalHeap) {
  LPWSTR text = nullptr;
  DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER, nullptr,
                                ERROR_INVALID_PARAMETER, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::u16string(text, length), u"The parameter is incorrect.\r\n");
  // The local block must hold the text and its terminator.
  EXPECT_GE(LocalSize(text), (length + 1) * sizeof(WCHAR));
  EXPECT_EQ(LocalFree(text), nullptr);

  // nSize asks for at least that many characters.
  length = FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER, u"x", 0, 0,
                          reinterpret_cast<LPWSTR>(&text), 100, nullptr);
  // With ALLOCATE_BUFFER, nSize is a minimum: the one-character text still gets a block of 100
  // characters.
  EXPECT_EQ(length, 1u);
  EXPECT_EQ(LocalSize(text), 100 * sizeof(WCHAR));
  EXPECT_EQ(LocalFree(text), nullptr);
}

}  // namespace
