// Upper and lower case, classes of characters and comparisons that ignore case, after
// Unicode's rules: the handheld's text is not only ASCII.
#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/utf16.h>

#include <memory>

#include "ce/text.h"

namespace {

enum class Case { kUpper, kLower };

// ASCII, most of what a handheld's names and texts hold, without the call into ICU (whose
// simple mappings agree with these for every ASCII character).
UChar32 MapCase(UChar32 c, Case to) {
  if (c < 0x80) {
    if (to == Case::kUpper) return c >= 'a' && c <= 'z' ? c - 0x20 : c;
    return c >= 'A' && c <= 'Z' ? c + 0x20 : c;
  }
  return to == Case::kUpper ? u_toupper(c) : u_tolower(c);
}

// Changes case in place, a surrogate pair as one character; a mapping that would change
// the text's length is left out (the buffer cannot grow).
void ChangeCase(WCHAR* text, size_t length, Case to) {
  for (size_t i = 0; i < length;) {
    UChar32 c = text[i];
    size_t units = 1;
    if (U16_IS_LEAD(c) && i + 1 < length && U16_IS_TRAIL(text[i + 1])) {
      c = U16_GET_SUPPLEMENTARY(c, text[i + 1]);
      units = 2;
    }
    UChar32 mapped = MapCase(c, to);
    if (static_cast<size_t>(U16_LENGTH(mapped)) == units) {
      if (units == 1) {
        text[i] = static_cast<WCHAR>(mapped);
      } else {
        text[i] = U16_LEAD(mapped);
        text[i + 1] = U16_TRAIL(mapped);
      }
    }
    i += units;
  }
}

WCHAR MapCharCase(WCHAR c, Case to) {
  if (U16_IS_SURROGATE(c)) return c;
  UChar32 mapped = MapCase(c, to);
  return mapped > 0xFFFF ? c : static_cast<WCHAR>(mapped);
}

UChar32 Fold(UChar32 c) { return u_foldCase(c, U_FOLD_CASE_DEFAULT); }

// The code point at text[i], a surrogate pair only when both halves lie before the limit.
UChar32 CodePointAt(const WCHAR* text, size_t i, size_t limit, size_t* units) {
  UChar32 c = text[i];
  *units = 1;
  if (U16_IS_LEAD(c) && i + 1 < limit && U16_IS_TRAIL(text[i + 1])) {
    *units = 2;
    return U16_GET_SUPPLEMENTARY(c, text[i + 1]);
  }
  return c;
}

// Compares at most count units with case folded; both texts end at their zero.
int CompareFolded(const WCHAR* a, const WCHAR* b, size_t count) {
  size_t i = 0;
  while (i < count) {
    size_t units_a, units_b;
    UChar32 ca = CodePointAt(a, i, count, &units_a);
    UChar32 cb = CodePointAt(b, i, count, &units_b);
    if (units_a != units_b) {
      ca = a[i];
      cb = b[i];
      units_a = 1;
    }
    UChar32 fa = Fold(ca), fb = Fold(cb);
    if (fa != fb) return fa < fb ? -1 : 1;
    if (ca == 0) return 0;
    i += units_a;
  }
  return 0;
}

enum class Strength { kCaseSensitive, kCaseInsensitive };

// Collators are slow to open and not to be shared between threads while comparing: one
// per thread and strength.
UCollator* CollatorFor(Strength strength) {
  struct Closer {
    void operator()(UCollator* collator) const { ucol_close(collator); }
  };
  thread_local std::unique_ptr<UCollator, Closer> collators[2];
  auto& collator = collators[static_cast<int>(strength)];
  if (!collator) {
    UErrorCode status = U_ZERO_ERROR;
    collator.reset(ucol_open("", &status));
    if (U_FAILURE(status)) {
      collator.reset();
      return nullptr;
    }
    ucol_setStrength(collator.get(),
                     strength == Strength::kCaseSensitive ? UCOL_TERTIARY : UCOL_SECONDARY);
  }
  return collator.get();
}

int Collate(LPCWSTR a, LPCWSTR b, Strength strength) {
  // A missing string sorts before every other one.
  if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
  UCollator* collator = CollatorFor(strength);
  if (!collator) {
    int folded = CompareFolded(a, b, SIZE_MAX);
    return strength == Strength::kCaseInsensitive ? folded : wcscmp(a, b);
  }
  UCollationResult result = ucol_strcoll(collator, reinterpret_cast<const UChar*>(a), -1,
                                         reinterpret_cast<const UChar*>(b), -1);
  if (result == UCOL_EQUAL && strength == Strength::kCaseSensitive) return wcscmp(a, b);
  return result == UCOL_LESS ? -1 : (result == UCOL_GREATER ? 1 : 0);
}

bool IsSingleCharacter(LPWSTR string_or_char) {
  return (reinterpret_cast<ULONG_PTR>(string_or_char) >> 16) == 0;
}

LPWSTR CharOrStringCase(LPWSTR string_or_char, Case to) {
  if (IsSingleCharacter(string_or_char)) {
    auto c = static_cast<WCHAR>(reinterpret_cast<ULONG_PTR>(string_or_char));
    return reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(MapCharCase(c, to)));
  }
  ChangeCase(string_or_char, wcslen(string_or_char), to);
  return string_or_char;
}

}  // namespace

WCHAR towupper(WCHAR c) { return MapCharCase(c, Case::kUpper); }
WCHAR towlower(WCHAR c) { return MapCharCase(c, Case::kLower); }

int iswalpha(WCHAR c) { return u_isalpha(c) ? 1 : 0; }
int iswdigit(WCHAR c) { return c >= u'0' && c <= u'9'; }
int iswxdigit(WCHAR c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}
int iswalnum(WCHAR c) { return u_isalnum(c) ? 1 : 0; }
int iswspace(WCHAR c) { return u_isUWhiteSpace(c) ? 1 : 0; }
int iswupper(WCHAR c) { return u_isupper(c) ? 1 : 0; }
int iswlower(WCHAR c) { return u_islower(c) ? 1 : 0; }
// As in C: every visible character that is neither a letter nor a digit ("$", "+" too).
int iswpunct(WCHAR c) { return u_isgraph(c) && !u_isalnum(c) ? 1 : 0; }
int iswcntrl(WCHAR c) { return u_iscntrl(c) ? 1 : 0; }
int iswprint(WCHAR c) { return u_isprint(c) ? 1 : 0; }

// A null string sorts before every other one rather than crashing.
extern "C" int _wcsicmp(const WCHAR* a, const WCHAR* b) {
  if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
  return CompareFolded(a, b, SIZE_MAX);
}

extern "C" int _wcsnicmp(const WCHAR* a, const WCHAR* b, size_t count) {
  if (!a || !b) return a == b || count == 0 ? 0 : (a ? 1 : -1);
  return CompareFolded(a, b, count);
}

extern "C" WCHAR* _wcsupr(WCHAR* string) {
  if (string) ChangeCase(string, wcslen(string), Case::kUpper);
  return string;
}

extern "C" WCHAR* _wcslwr(WCHAR* string) {
  if (string) ChangeCase(string, wcslen(string), Case::kLower);
  return string;
}

extern "C" int lstrcmpW(LPCWSTR a, LPCWSTR b) { return Collate(a, b, Strength::kCaseSensitive); }

extern "C" int lstrcmpiW(LPCWSTR a, LPCWSTR b) {
  return Collate(a, b, Strength::kCaseInsensitive);
}

extern "C" LPWSTR CharUpperW(LPWSTR string_or_char) {
  return CharOrStringCase(string_or_char, Case::kUpper);
}

extern "C" LPWSTR CharLowerW(LPWSTR string_or_char) {
  return CharOrStringCase(string_or_char, Case::kLower);
}

extern "C" DWORD CharUpperBuffW(LPWSTR string, DWORD length) {
  if (!string) return 0;
  ChangeCase(string, length, Case::kUpper);
  return length;
}

extern "C" DWORD CharLowerBuffW(LPWSTR string, DWORD length) {
  if (!string) return 0;
  ChangeCase(string, length, Case::kLower);
  return length;
}

extern "C" BOOL IsCharAlphaW(WCHAR c) { return u_isalpha(c) ? TRUE : FALSE; }
extern "C" BOOL IsCharAlphaNumericW(WCHAR c) { return u_isalnum(c) ? TRUE : FALSE; }
extern "C" BOOL IsCharUpperW(WCHAR c) { return u_isupper(c) ? TRUE : FALSE; }
extern "C" BOOL IsCharLowerW(WCHAR c) { return u_islower(c) ? TRUE : FALSE; }
