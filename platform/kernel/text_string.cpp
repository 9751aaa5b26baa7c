// Copying, joining, comparing and searching WCHAR strings.
#include <cstdlib>
#include <cstring>

#include "ce/text.h"

size_t wcslen(const WCHAR* string) {
  const WCHAR* end = string;
  while (*end) ++end;
  return end - string;
}

size_t wcsnlen(const WCHAR* string, size_t max_count) {
  size_t length = 0;
  while (length < max_count && string[length]) ++length;
  return length;
}

// The terminator is copied too, because the loop tests each value after storing it; destination
// needs room for all of source.
WCHAR* wcscpy(WCHAR* destination, const WCHAR* source) {
  WCHAR* out = destination;
  while ((*out++ = *source++)) {
  }
  return destination;
}

// The rest of count is filled with zeros, and no terminator is written when source has count or
// more characters.
WCHAR* wcsncpy(WCHAR* destination, const WCHAR* source, size_t count) {
  size_t i = 0;
  for (; i < count && source[i]; ++i) destination[i] = source[i];
  for (; i < count; ++i) destination[i] = 0;
  return destination;
}

WCHAR* wcscat(WCHAR* destination, const WCHAR* source) {
  wcscpy(destination + wcslen(destination), source);
  return destination;
}

// Unlike wcsncpy this always terminates, so up to count + 1 characters are added after the
// existing text of destination.
WCHAR* wcsncat(WCHAR* destination, const WCHAR* source, size_t count) {
  WCHAR* out = destination + wcslen(destination);
  size_t i = 0;
  for (; i < count && source[i]; ++i) out[i] = source[i];
  out[i] = 0;
  return destination;
}

int wcscmp(const WCHAR* a, const WCHAR* b) {
  while (*a && *a == *b) ++a, ++b;
  // Characters compare by their code unit values, and the result is only ever -1, 0 or 1.
  return *a < *b ? -1 : (*a > *b ? 1 : 0);
}

int wcsncmp(const WCHAR* a, const WCHAR* b, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    // When both strings end together they are equal, even if count has not run out.
    if (!a[i]) return 0;
  }
  return 0;
}

const WCHAR* wcschr(const WCHAR* string, WCHAR c) {
  for (;; ++string) {
    // The match test comes before the end test, so searching for 0 returns the terminator.
    if (*string == c) return string;
    if (!*string) return nullptr;
  }
}
WCHAR* wcschr(WCHAR* string, WCHAR c) {
  return const_cast<WCHAR*>(wcschr(static_cast<const WCHAR*>(string), c));
}

const WCHAR* wcsrchr(const WCHAR* string, WCHAR c) {
  const WCHAR* last = nullptr;
  for (;; ++string) {
    // Because this test also comes before the end check, c == 0 yields the terminator.
    if (*string == c) last = string;
    if (!*string) return last;
  }
}
WCHAR* wcsrchr(WCHAR* string, WCHAR c) {
  return const_cast<WCHAR*>(wcsrchr(static_cast<const WCHAR*>(string), c));
}

const WCHAR* wcsstr(const WCHAR* string, const WCHAR* search) {
  // An empty search text matches at the very start.
  if (!*search) return string;
  size_t length = wcslen(search);
  // The first character is compared before wcsncmp is called, which skips most positions cheaply.
  // wcsncmp stops at the end of string, so it does not read past it.
  for (; *string; ++string)
    if (*string == *search && wcsncmp(string, search, length) == 0) return string;
  return nullptr;
}
WCHAR* wcsstr(WCHAR* string, const WCHAR* search) {
  return const_cast<WCHAR*>(wcsstr(static_cast<const WCHAR*>(string), search));
}

const WCHAR* wcspbrk(const WCHAR* string, const WCHAR* accept) {
  for (; *string; ++string)
    if (wcschr(accept, *string)) return string;
  return nullptr;
}
WCHAR* wcspbrk(WCHAR* string, const WCHAR* accept) {
  return const_cast<WCHAR*>(wcspbrk(static_cast<const WCHAR*>(string), accept));
}

size_t wcsspn(const WCHAR* string, const WCHAR* accept) {
  // The non-zero check has to come first: wcschr would find the terminator of accept and count the
  // zero as accepted.
  size_t length = 0;
  while (string[length] && wcschr(accept, string[length])) ++length;
  return length;
}

size_t wcscspn(const WCHAR* string, const WCHAR* reject) {
  // The zero check stops the count at the end of string, since wcschr alone would report a zero as
  // found in reject.
  size_t length = 0;
  while (string[length] && !wcschr(reject, string[length])) ++length;
  return length;
}

WCHAR* wcstok(WCHAR* string, const WCHAR* delimiters, WCHAR** context) {
  // A null string continues from the place that the last call saved in *context.
  if (!string) string = *context;
  if (!string) return nullptr;
  string += wcsspn(string, delimiters);
  // Only delimiters were left, so the context is cleared and later calls return null.
  if (!*string) {
    *context = nullptr;
    return nullptr;
  }
  WCHAR* end = string + wcscspn(string, delimiters);
  // Writing a zero over the delimiter ends the token in place. For "a,,b" with ",", the first call
  // gives "a" and saves ",b", the next skips the comma and gives "b", and the third returns null.
  if (*end) {
    *end = 0;
    *context = end + 1;
  } else {
    *context = nullptr;
  }
  return string;
}

extern "C" WCHAR* _wcsdup(const WCHAR* string) {
  if (!string) return nullptr;
  // The byte count includes the terminator, so the copy is a complete string. It comes from
  // malloc, is released with free, and is null if the allocation fails.
  size_t bytes = (wcslen(string) + 1) * sizeof(WCHAR);
  auto* copy = static_cast<WCHAR*>(malloc(bytes));
  if (copy) memcpy(copy, string, bytes);
  return copy;
}

extern "C" int lstrlenW(LPCWSTR string) { return string ? static_cast<int>(wcslen(string)) : 0; }

extern "C" LPWSTR lstrcpyW(LPWSTR destination, LPCWSTR source) {
  if (!destination || !source) return nullptr;
  return wcscpy(destination, source);
}

extern "C" LPWSTR lstrcpynW(LPWSTR destination, LPCWSTR source, int max_length) {
  // max_length counts the terminator: at most max_length - 1 characters are copied and the result
  // always ends in zero. So max_length 1 gives an empty string, and a null source also gives an
  // empty string.
  if (!destination || max_length <= 0) return nullptr;
  int i = 0;
  if (source)
    for (; i < max_length - 1 && source[i]; ++i) destination[i] = source[i];
  destination[i] = 0;
  return destination;
}

extern "C" LPWSTR lstrcatW(LPWSTR destination, LPCWSTR source) {
  if (!destination) return nullptr;
  if (!source) return destination;
  return wcscat(destination, source);
}

extern "C" LPWSTR CharNextW(LPCWSTR current) {
  if (!current) return nullptr;
  // At the terminator the pointer does not move.
  if (!*current) return const_cast<LPWSTR>(current);
  // A surrogate pair is one character.
  if (current[0] >= 0xD800 && current[0] <= 0xDBFF && current[1] >= 0xDC00 && current[1] <= 0xDFFF)
    return const_cast<LPWSTR>(current + 2);
  return const_cast<LPWSTR>(current + 1);
}

extern "C" LPWSTR CharPrevW(LPCWSTR start, LPCWSTR current) {
  if (!start || !current || current <= start) return const_cast<LPWSTR>(start);
  LPCWSTR previous = current - 1;
  // The check previous > start keeps the step from landing before start, so a low surrogate right
  // after start is returned on its own.
  if (previous > start && previous[0] >= 0xDC00 && previous[0] <= 0xDFFF && previous[-1] >= 0xD800 &&
      previous[-1] <= 0xDBFF)
    --previous;
  return const_cast<LPWSTR>(previous);
}
