// Numbers read from and written as WCHAR text, with the handheld's 32-bit long.
#include <cerrno>
#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <locale.h>
#include <string>

#include "ce/text.h"

namespace {

// Result of ParseInteger: the value of the digits without their sign, with overflow set once it
// passed 64 bits, and end left at the start of the text when no digit was read; ToSigned and
// ToUnsigned then fit it into the caller's type.
struct ParsedInteger {
  uint64_t magnitude = 0;
  bool negative = false;
  bool overflow = false;  // beyond 64 bits
  const WCHAR* end = nullptr;
};

// Letters stand for 10-35 in either case. Anything else gives 99, which is above every allowed
// base, so it ends the digit loop in ParseInteger, the terminating zero included.
int DigitValue(WCHAR c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'z') return c - u'a' + 10;
  if (c >= u'A' && c <= u'Z') return c - u'A' + 10;
  return 99;
}

// C's rules: blanks, a sign, then "0x" for base 16 or 0, a leading 0 for octal in base 0.
// Without digits nothing is read and end is the start of the text.
ParsedInteger ParseInteger(const WCHAR* text, int base) {
  ParsedInteger parsed;
  parsed.end = text;
  if (base < 0 || base == 1 || base > 36) {
    errno = EINVAL;
    return parsed;
  }
  const WCHAR* p = text;
  while (iswspace(*p)) ++p;
  if (*p == u'+' || *p == u'-') parsed.negative = *p++ == u'-';
  // The prefix counts only when a hex digit follows it, so in base 16 the text "0xg" reads just
  // the 0 and end stops at the x.
  bool hex_prefix = p[0] == u'0' && (p[1] == u'x' || p[1] == u'X') && DigitValue(p[2]) < 16;
  if ((base == 0 || base == 16) && hex_prefix) {
    p += 2;
    base = 16;
  } else if (base == 0) {
    // In base 0 a leading 0 makes the number octal, and that 0 is then read as a digit itself, so
    // "0" alone still parses as zero.
    base = *p == u'0' ? 8 : 10;
  }
  const WCHAR* digits = p;
  for (int digit; (digit = DigitValue(*p)) < base; ++p) {
    // The test runs before the multiply, so the flag is set on the step that would pass 2^64 - 1.
    // Digits are still consumed afterwards, so end covers the whole run.
    if (parsed.magnitude > (UINT64_MAX - digit) / base) parsed.overflow = true;
    parsed.magnitude = parsed.magnitude * base + digit;
  }
  // A sign or blanks without digits leave end at text, not after them.
  if (p != digits) parsed.end = p;
  return parsed;
}

void SetEnd(WCHAR** end, const ParsedInteger& parsed) {
  if (end) *end = const_cast<WCHAR*>(parsed.end);
}

int64_t ToSigned(const ParsedInteger& parsed, int64_t min, int64_t max) {
  // For a negative value the limit is the magnitude of min, computed as -(min + 1) + 1 so that it
  // cannot overflow; for 32 bits that is 2147483648.
  uint64_t limit = parsed.negative ? uint64_t(-(min + 1)) + 1 : uint64_t(max);
  if (parsed.overflow || parsed.magnitude > limit) {
    errno = ERANGE;
    return parsed.negative ? min : max;
  }
  // 0 - magnitude wraps in unsigned arithmetic, which for a magnitude of 2^63 gives exactly
  // INT64_MIN.
  return parsed.negative ? int64_t(0 - parsed.magnitude) : int64_t(parsed.magnitude);
}

uint64_t ToUnsigned(const ParsedInteger& parsed, uint64_t max) {
  if (parsed.overflow || parsed.magnitude > max) {
    errno = ERANGE;
    return max;
  }
  // A negative text is negated in unsigned arithmetic and then cut to max, so "-1" with UINT32_MAX
  // gives 0xFFFFFFFF.
  uint64_t value = parsed.negative ? 0 - parsed.magnitude : parsed.magnitude;
  return value & max;
}

WCHAR* WriteNumber(uint64_t magnitude, bool negative, WCHAR* buffer, int radix) {
  if (!buffer) return nullptr;
  if (radix < 2 || radix > 36) {
    buffer[0] = 0;
    return buffer;
  }
  // 72 places cover the longest case, which is 64 binary digits of a 64-bit value.
  WCHAR digits[72];
  int count = 0;
  // Digits come out lowest first and are copied back reversed; the do-while makes zero print as
  // "0".
  do {
    int digit = static_cast<int>(magnitude % radix);
    digits[count++] = static_cast<WCHAR>(digit < 10 ? u'0' + digit : u'a' + digit - 10);
    magnitude /= radix;
  } while (magnitude);
  WCHAR* out = buffer;
  if (negative) *out++ = u'-';
  while (count) *out++ = digits[--count];
  *out = 0;
  return buffer;
}

}  // namespace

long wcstol(const WCHAR* string, WCHAR** end, int base) {
  ParsedInteger parsed = ParseInteger(string, base);
  SetEnd(end, parsed);
  return static_cast<long>(ToSigned(parsed, INT32_MIN, INT32_MAX));
}

unsigned long wcstoul(const WCHAR* string, WCHAR** end, int base) {
  ParsedInteger parsed = ParseInteger(string, base);
  SetEnd(end, parsed);
  return static_cast<unsigned long>(ToUnsigned(parsed, UINT32_MAX));
}

long long wcstoll(const WCHAR* string, WCHAR** end, int base) {
  ParsedInteger parsed = ParseInteger(string, base);
  SetEnd(end, parsed);
  return ToSigned(parsed, INT64_MIN, INT64_MAX);
}

unsigned long long wcstoull(const WCHAR* string, WCHAR** end, int base) {
  ParsedInteger parsed = ParseInteger(string, base);
  SetEnd(end, parsed);
  return ToUnsigned(parsed, UINT64_MAX);
}

double wcstod(const WCHAR* string, WCHAR** end) {
  const WCHAR* start = string;
  while (iswspace(*start)) ++start;
  // Only ASCII can be part of a number; the host's locale must not change the decimal point.
  std::string ascii;
  for (const WCHAR* p = start; *p > 0x20 && *p < 0x7F; ++p) ascii += static_cast<char>(*p);
  static locale_t c_locale = newlocale(LC_ALL_MASK, "C", nullptr);
  char* ascii_end = nullptr;
  // The C locale, created once, always reads "." as the decimal point. Each WCHAR became one char,
  // so the count of chars used also indexes the wide text.
  double value = strtod_l(ascii.c_str(), &ascii_end, c_locale);
  size_t used = ascii_end - ascii.c_str();
  // When nothing was read, end goes back to the original string, before any blanks; "  3.5x" gives
  // 3.5 with end at the x.
  if (end) *end = const_cast<WCHAR*>(used ? start + used : string);
  return value;
}

extern "C" int _wtoi(const WCHAR* string) {
  if (!string) return 0;
  return static_cast<int>(wcstol(string, nullptr, 10));
}

extern "C" long _wtol(const WCHAR* string) {
  if (!string) return 0;
  return wcstol(string, nullptr, 10);
}

// Only base 10 shows a sign; other bases show the 32-bit pattern, as on the handheld.
extern "C" WCHAR* _itow(int value, WCHAR* buffer, int radix) {
  bool negative = radix == 10 && value < 0;
  // In base 10 the value is widened before it is negated, so INT_MIN gives 2147483648. Other bases
  // take the 32-bit pattern, so -1 in base 16 prints ffffffff.
  uint64_t magnitude = negative ? 0 - uint64_t(int64_t(value)) : uint64_t(uint32_t(value));
  return WriteNumber(magnitude, negative, buffer, radix);
}

extern "C" WCHAR* _ltow(long value, WCHAR* buffer, int radix) {
  // Longs are cut to 32 bits first, so they print exactly as ints do.
  return _itow(static_cast<int>(static_cast<int32_t>(value)), buffer, radix);
}

extern "C" WCHAR* _ultow(unsigned long value, WCHAR* buffer, int radix) {
  return WriteNumber(static_cast<uint32_t>(value), false, buffer, radix);
}
