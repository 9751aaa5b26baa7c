// Text on the handheld is UTF-16 in WCHAR (char16_t). These are the C string functions the
// system uses on it: the C library's names as C++ overloads for WCHAR beside the host's
// wchar_t ones, and the handheld's own names (_wcsicmp, lstrlenW, wsprintfW, ...) as
// C functions. Case rules are Unicode's, not ASCII's.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cwchar>
#include <cwctype>

#include "ce/types.h"
#include "ce/errors.h"

#ifndef TEXT
#define TEXT(quote) u##quote
#endif
#ifndef _T
#define _T(quote) u##quote
#endif
#ifndef _TEXT
#define _TEXT(quote) u##quote
#endif

// ---- The C library's names, for WCHAR ---------------------------------------------------

size_t wcslen(const WCHAR* string);
size_t wcsnlen(const WCHAR* string, size_t max_count);
WCHAR* wcscpy(WCHAR* destination, const WCHAR* source);
// Pads with zeros up to count and, like C, leaves no terminator when source is that long.
WCHAR* wcsncpy(WCHAR* destination, const WCHAR* source, size_t count);
WCHAR* wcscat(WCHAR* destination, const WCHAR* source);
WCHAR* wcsncat(WCHAR* destination, const WCHAR* source, size_t count);
int wcscmp(const WCHAR* a, const WCHAR* b);
int wcsncmp(const WCHAR* a, const WCHAR* b, size_t count);
const WCHAR* wcschr(const WCHAR* string, WCHAR c);
WCHAR* wcschr(WCHAR* string, WCHAR c);
const WCHAR* wcsrchr(const WCHAR* string, WCHAR c);
WCHAR* wcsrchr(WCHAR* string, WCHAR c);
const WCHAR* wcsstr(const WCHAR* string, const WCHAR* search);
WCHAR* wcsstr(WCHAR* string, const WCHAR* search);
const WCHAR* wcspbrk(const WCHAR* string, const WCHAR* accept);
WCHAR* wcspbrk(WCHAR* string, const WCHAR* accept);
size_t wcsspn(const WCHAR* string, const WCHAR* accept);
size_t wcscspn(const WCHAR* string, const WCHAR* reject);
WCHAR* wcstok(WCHAR* string, const WCHAR* delimiters, WCHAR** context);

// long is 32 bits on the handheld: results are kept to its range (LONG_MIN..LONG_MAX of
// 32 bits, errno ERANGE beyond), whatever long is on the host.
long wcstol(const WCHAR* string, WCHAR** end, int base);
unsigned long wcstoul(const WCHAR* string, WCHAR** end, int base);
long long wcstoll(const WCHAR* string, WCHAR** end, int base);
unsigned long long wcstoull(const WCHAR* string, WCHAR** end, int base);
// Always with "." as the decimal point, whatever the host's locale says.
double wcstod(const WCHAR* string, WCHAR** end);

WCHAR towupper(WCHAR c);
WCHAR towlower(WCHAR c);
int iswalpha(WCHAR c);
int iswdigit(WCHAR c);  // 0-9 only, as in C
int iswxdigit(WCHAR c);
int iswalnum(WCHAR c);
int iswspace(WCHAR c);
int iswupper(WCHAR c);
int iswlower(WCHAR c);
int iswpunct(WCHAR c);
int iswcntrl(WCHAR c);
int iswprint(WCHAR c);

// Bounded: writes at most count characters with the terminating zero; a text that does not
// fit is cut to count - 1 characters, terminated, and the result is -1 (C's rule).
int swprintf(WCHAR* buffer, size_t count, const WCHAR* format, ...);
int vswprintf(WCHAR* buffer, size_t count, const WCHAR* format, va_list arguments);

// ---- The handheld's own names -----------------------------------------------------------

extern "C" {

int _wcsicmp(const WCHAR* a, const WCHAR* b);
int _wcsnicmp(const WCHAR* a, const WCHAR* b, size_t count);
WCHAR* _wcslwr(WCHAR* string);
WCHAR* _wcsupr(WCHAR* string);
WCHAR* _wcsdup(const WCHAR* string);  // released with free()
int _wtoi(const WCHAR* string);
long _wtol(const WCHAR* string);
WCHAR* _itow(int value, WCHAR* buffer, int radix);
WCHAR* _ltow(long value, WCHAR* buffer, int radix);
WCHAR* _ultow(unsigned long value, WCHAR* buffer, int radix);

// The formats of all printf forms here:
//   %[flags][width][.precision][size]type, flags "-+ 0#", width and precision a number or
//   "*"; sizes h (16 bits, or a narrow character/string), l and w (32 bits as the handheld's
//   long, or a wide character/string), ll, I64 (64 bits), I32, I (pointer-sized), hh, z, j,
//   t, L (ignored: a double); types d i u o x X c C s S e E f F g G a A p %.
//   %s and %c take WCHAR, %hs/%S and %hc/%C narrow text of the device's ANSI code page.
//   A null %s prints "(null)". %p prints the pointer in upper-case hex with every digit.
//   %n writes nothing (it only takes its argument). A width or precision beyond 65536 is
//   taken as 65536.
//
// Bounded, as the handheld's runtime does it: at most count characters are written; a text
// of exactly count characters is written without terminating zero and count is returned;
// a longer one is cut at count characters, not terminated, and the result is -1.
int _snwprintf(WCHAR* buffer, size_t count, const WCHAR* format, ...);
int _vsnwprintf(WCHAR* buffer, size_t count, const WCHAR* format, va_list arguments);

// At most 1024 characters with the terminating zero are written (the handheld's limit); a
// longer text is cut and terminated. The result is the number of characters written
// without the zero.
int wsprintfW(LPWSTR buffer, LPCWSTR format, ...);
int wvsprintfW(LPWSTR buffer, LPCWSTR format, va_list arguments);

// A null string counts as empty (lstrlenW gives 0) and never crashes.
int lstrlenW(LPCWSTR string);
LPWSTR lstrcpyW(LPWSTR destination, LPCWSTR source);
// Copies at most max_length - 1 characters and always terminates (max_length > 0).
LPWSTR lstrcpynW(LPWSTR destination, LPCWSTR source, int max_length);
LPWSTR lstrcatW(LPWSTR destination, LPCWSTR source);
// Word order of the language, as the handheld sorts ("a" < "B", "a" < "A"); the result
// is -1, 0 or 1.
int lstrcmpW(LPCWSTR a, LPCWSTR b);
int lstrcmpiW(LPCWSTR a, LPCWSTR b);

// A pointer whose high word is 0 is a single character in its low word and comes back
// converted the same way.
LPWSTR CharUpperW(LPWSTR string_or_char);
LPWSTR CharLowerW(LPWSTR string_or_char);
DWORD CharUpperBuffW(LPWSTR string, DWORD length);
DWORD CharLowerBuffW(LPWSTR string, DWORD length);
LPWSTR CharNextW(LPCWSTR current);
LPWSTR CharPrevW(LPCWSTR start, LPCWSTR current);
BOOL IsCharAlphaW(WCHAR c);
BOOL IsCharAlphaNumericW(WCHAR c);
BOOL IsCharUpperW(WCHAR c);
BOOL IsCharLowerW(WCHAR c);

}  // extern "C"

#define wsprintf wsprintfW
#define wvsprintf wvsprintfW
#define lstrlen lstrlenW
#define lstrcpy lstrcpyW
#define lstrcpyn lstrcpynW
#define lstrcat lstrcatW
#define lstrcmp lstrcmpW
#define lstrcmpi lstrcmpiW
#define CharUpper CharUpperW
#define CharLower CharLowerW
#define CharUpperBuff CharUpperBuffW
#define CharLowerBuff CharLowerBuffW
#define CharNext CharNextW
#define CharPrev CharPrevW
#define IsCharAlpha IsCharAlphaW
#define IsCharAlphaNumeric IsCharAlphaNumericW
#define IsCharUpper IsCharUpperW
#define IsCharLower IsCharLowerW
#define _tcslen wcslen
#define _tcscpy wcscpy
#define _tcsncpy wcsncpy
#define _tcscat wcscat
#define _tcscmp wcscmp
#define _tcsicmp _wcsicmp
#define _tcsnicmp _wcsnicmp
#define _tcschr wcschr
#define _tcsrchr wcsrchr
#define _tcsstr wcsstr
#define _tcstol wcstol
#define _tcstoul wcstoul
#define _ttoi _wtoi
#define _sntprintf _snwprintf
