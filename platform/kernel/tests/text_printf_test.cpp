/*
 * Checks the bounded and unbounded wide printf forms. Each Buffer starts filled with '#', so a
 * cell a call must leave alone shows whether it was written. swprintf terminates within any
 * nonzero count and returns -1 when the text is cut. _snwprintf may fill its count without a
 * terminator, wsprintfW stops at 1023 characters, and the va_list forms match their siblings.
 */
#include <gtest/gtest.h>

#include <string>

#include "ce/text.h"

namespace {

// Marks cells no call has written.
constexpr WCHAR kUnwritten = u'#';

// A buffer with a guard zone behind the size the call is given.
struct Buffer {
  WCHAR data[2048];
  // data holds no zero until a call writes one, so Text is only read after a result that was
  // terminated.
  Buffer() { std::fill(std::begin(data), std::end(data), kUnwritten); }
  std::u16string Text() const { return std::u16string(data); }
};

TEST(Swprintf, CutsTerminatesAndReportsMinusOne) {
  struct Case {
    size_t count;
    int result;
    const char16_t* text;
  };
  // "abcdef" is 6 characters long.
  const Case cases[] = {{10, 6, u"abcdef"}, {7, 6, u"abcdef"}, {6, -1, u"abcde"}, {2, -1, u"a"}, {1, -1, u""}};
  // The count includes the terminator. A count of 7 fits the six characters and a zero, 6 keeps
  // five characters and returns -1, and 1 leaves only the zero.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    Buffer buffer;
    EXPECT_EQ(swprintf(buffer.data, c.count, u"%s", u"abcdef"), c.result);
    EXPECT_EQ(buffer.Text(), c.text);
    // The cell at count is the first beyond the allowed size, so it must stay '#'.
    EXPECT_EQ(buffer.data[c.count], kUnwritten);
  }
  Buffer buffer;
  // A zero count writes nothing and returns -1.
  EXPECT_EQ(swprintf(buffer.data, 0, u"x"), -1);
  EXPECT_EQ(buffer.data[0], kUnwritten);
  EXPECT_EQ(swprintf(buffer.data, 8, u"%d-%d", 12, 34), 5);
  EXPECT_EQ(buffer.Text(), u"12-34");
}

TEST(Snwprintf, FollowsTheHandheldsRuntime) {
  struct Case {
    size_t count;
    int result;
    size_t written;
    bool terminated;
  };
  // "abcdef": shorter than the buffer it is terminated; exactly as long it is not but counts;
  // longer it is cut, not terminated, and the result is -1.
  const Case cases[] = {{10, 6, 6, true}, {7, 6, 6, true}, {6, 6, 6, false}, {4, -1, 4, false}, {0, -1, 0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    Buffer buffer;
    EXPECT_EQ(_snwprintf(buffer.data, c.count, u"%s", u"abcdef"), c.result);
    EXPECT_EQ(std::u16string(buffer.data, c.written), std::u16string(u"abcdef").substr(0, c.written));
    // The cell after the written text holds a zero only when the text was shorter than count.
    EXPECT_EQ(buffer.data[c.written], c.terminated ? u'\0' : kUnwritten);
    // Three cells from count + 1 on must stay '#'.
    for (size_t i = c.count + 1; i < c.count + 4; ++i) EXPECT_EQ(buffer.data[i], kUnwritten);
  }
  // With a null buffer and a zero count, an empty result fits and returns 0, while "x" does not
  // fit and returns -1.
  EXPECT_EQ(_snwprintf(nullptr, 0, u""), 0);
  EXPECT_EQ(_snwprintf(nullptr, 0, u"x"), -1);
}

TEST(Wsprintf, StopsAtTheHandheldsLimitOf1024Characters) {
  Buffer buffer;
  std::u16string long_text(3000, u'x');
  // 1023 characters plus the zero fill the limit of 1024, and cell 1024 stays untouched.
  EXPECT_EQ(wsprintfW(buffer.data, u"%s", long_text.c_str()), 1023);
  EXPECT_EQ(buffer.data[1023], u'\0');
  EXPECT_EQ(buffer.data[1024], kUnwritten);
  EXPECT_EQ(wsprintfW(buffer.data, u"%d items", 12), 8);
  EXPECT_EQ(buffer.Text(), u"12 items");
  EXPECT_EQ(wsprintf(buffer.data, u"%08X", 0x5A5Au), 8);
  EXPECT_EQ(buffer.Text(), u"00005A5A");
  // A null buffer gets nothing written and the call returns 0.
  EXPECT_EQ(wsprintfW(nullptr, u"x"), 0);
}

// Builds a va_list from its arguments so that the list form can be called directly.
int CallVsnwprintf(WCHAR* buffer, size_t count, const WCHAR* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  int result = _vsnwprintf(buffer, count, format, arguments);
  va_end(arguments);
  return result;
}

int CallWvsprintf(WCHAR* buffer, const WCHAR* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  int result = wvsprintfW(buffer, format, arguments);
  va_end(arguments);
  return result;
}

TEST(Vprintf, ListFormsMatchTheirSiblings) {
  Buffer buffer;
  // A count of 3 keeps "123" with no terminator, so the fourth cell is still '#'.
  EXPECT_EQ(CallVsnwprintf(buffer.data, 3, u"%d", 12345), -1);
  EXPECT_EQ(std::u16string(buffer.data, 4), u"123#");
  EXPECT_EQ(CallWvsprintf(buffer.data, u"%s=%u", u"n", 7u), 3);
  EXPECT_EQ(buffer.Text(), u"n=7");
}

}  // namespace
