// Splitting an address into its parts, and combining and canonicalising addresses. Parts are
// views into the address given, so nothing is copied; a part that is absent is empty.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ce/wininet.h"
#include "kernel/result.h"

namespace ce::wininet {

struct UrlParts {
  std::u16string_view scheme;
  INTERNET_SCHEME scheme_number = INTERNET_SCHEME_UNKNOWN;
  std::u16string_view user;
  std::u16string_view password;
  std::u16string_view host;
  INTERNET_PORT port = INTERNET_INVALID_PORT_NUMBER;
  std::u16string_view path;        // from the first separator after the host up to "?" or "#"
  std::u16string_view extra_info;  // "?" or "#" and what follows
  bool has_authority = false;      // the scheme was followed by "//"
};

INTERNET_SCHEME SchemeNumber(std::u16string_view scheme);

// Fails with ERROR_INTERNET_UNRECOGNIZED_SCHEME when the address has no scheme and with
// ERROR_INTERNET_INVALID_URL when its host or port cannot be read.
Result<UrlParts> SplitUrl(std::u16string_view url);

// The address of `relative` seen from `base` (RFC 3986), or an error when the base has no scheme.
Result<std::u16string> CombineUrl(std::u16string_view base, std::u16string_view relative, DWORD flags);

// The address with its dot segments removed and, unless ICU_NO_ENCODE, unsafe characters of
// its path escaped (with ICU_BROWSER_MODE, nothing after "?" or "#" is touched).
Result<std::u16string> CanonicalizeUrl(std::u16string_view url, DWORD flags);

}  // namespace ce::wininet
