/*
 * Splits, merges and normalises addresses. SplitUrl checks scheme, authority and port and returns
 * the parts of an address, while CombineUrl and CanonicalizeUrl parse into the looser GenericUrl,
 * drop dot segments from the path and rebuild the text with Compose, which escapes through Escape.
 * CanonicalizeUrl runs SplitUrl first only to reject what cannot be split.
 */
#include "wininet/url_parts.h"

#include <algorithm>

#include "kernel/utf.h"

namespace ce::wininet {
namespace {

// ASCII-only tests; any other character is neither letter nor digit.
bool IsAlpha(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
bool IsSchemeChar(char16_t c) { return IsAlpha(c) || IsDigit(c) || c == u'+' || c == u'-' || c == u'.'; }

// Case folding covers ASCII only: adding 32 turns 'A' to 'Z' into 'a' to 'z', and other characters
// compare as they are.
bool EqualsNoCase(std::u16string_view a, std::u16string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) {
           auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
           return lower(x) == lower(y);
         });
}

// The scheme's length when the address begins with "scheme:", else 0. One letter before a
// colon is a drive, not a scheme.
size_t SchemeLength(std::u16string_view url) {
  // A scheme starts with a letter, so an empty address or a device path such as \My Documents
  // gives 0.
  if (url.empty() || !IsAlpha(url[0])) return 0;
  size_t i = 1;
  while (i < url.size() && IsSchemeChar(url[i])) ++i;
  if (i >= url.size() || url[i] != u':' || i < 2) return 0;
  return i;
}

INTERNET_PORT DefaultPort(INTERNET_SCHEME scheme) {
  switch (scheme) {
    case INTERNET_SCHEME_HTTP: return INTERNET_DEFAULT_HTTP_PORT;
    case INTERNET_SCHEME_HTTPS: return INTERNET_DEFAULT_HTTPS_PORT;
    case INTERNET_SCHEME_FTP: return 21;
    default: return INTERNET_INVALID_PORT_NUMBER;
  }
}

// These schemes must have // and a non-empty host; others may go without.
bool NeedsHost(INTERNET_SCHEME scheme) {
  return scheme == INTERNET_SCHEME_HTTP || scheme == INTERNET_SCHEME_HTTPS || scheme == INTERNET_SCHEME_FTP;
}

Status SplitAuthority(std::u16string_view authority, UrlParts& parts) {
  // The last @ ends the user part, so an @ inside user or password stays there; the first colon
  // inside it splits user from password.
  size_t at = authority.rfind(u'@');
  if (at != std::u16string_view::npos) {
    std::u16string_view user_info = authority.substr(0, at);
    size_t colon = user_info.find(u':');
    parts.user = user_info.substr(0, colon);
    if (colon != std::u16string_view::npos) parts.password = user_info.substr(colon + 1);
    authority = authority.substr(at + 1);
  }
  size_t port_colon = std::u16string_view::npos;
  // A bracketed IPv6 host keeps its brackets, and only a colon right after ] can start a port,
  // since the colons inside belong to the address.
  if (!authority.empty() && authority[0] == u'[') {
    size_t close = authority.find(u']');
    if (close == std::u16string_view::npos) return Error{ERROR_INTERNET_INVALID_URL};
    if (close + 1 < authority.size()) {
      if (authority[close + 1] != u':') return Error{ERROR_INTERNET_INVALID_URL};
      port_colon = close + 1;
    }
  } else {
    // Otherwise the last colon starts the port; with none, npos makes substr take the whole
    // authority as host.
    port_colon = authority.rfind(u':');
  }
  parts.host = authority.substr(0, port_colon);
  parts.port = DefaultPort(parts.scheme_number);
  if (port_colon == std::u16string_view::npos) return Ok();
  std::u16string_view digits = authority.substr(port_colon + 1);
  if (digits.empty()) return Ok();
  // More than five digits is refused before adding up, so the DWORD cannot overflow; 65536 passes
  // this check and is refused below.
  if (digits.size() > 5) return Error{ERROR_INTERNET_INVALID_URL};
  DWORD port = 0;
  for (char16_t c : digits) {
    if (!IsDigit(c)) return Error{ERROR_INTERNET_INVALID_URL};
    port = port * 10 + (c - u'0');
  }
  if (port == 0 || port > 65535) return Error{ERROR_INTERNET_INVALID_URL};
  parts.port = static_cast<INTERNET_PORT>(port);
  return Ok();
}

// RFC 3986's generic parts, for combining and canonicalising.
struct GenericUrl {
  // Optional parts tell absent from empty: a trailing ? gives an empty query, and Compose still
  // writes the ?.
  std::optional<std::u16string> scheme;
  std::optional<std::u16string> authority;
  std::u16string path;
  std::optional<std::u16string> query;
  std::optional<std::u16string> fragment;
};

GenericUrl ParseGeneric(std::u16string_view url) {
  GenericUrl out;
  if (size_t n = SchemeLength(url)) {
    out.scheme = std::u16string(url.substr(0, n));
    url.remove_prefix(n + 1);
  }
  if (size_t hash = url.find(u'#'); hash != std::u16string_view::npos) {
    out.fragment = std::u16string(url.substr(hash + 1));
    url = url.substr(0, hash);
  }
  if (size_t question = url.find(u'?'); question != std::u16string_view::npos) {
    out.query = std::u16string(url.substr(question + 1));
    url = url.substr(0, question);
  }
  if (url.substr(0, 2) == u"//") {
    url.remove_prefix(2);
    size_t end = url.find_first_of(u"/\\");
    out.authority = std::u16string(url.substr(0, end));
    url = end == std::u16string_view::npos ? std::u16string_view() : url.substr(end);
  }
  out.path = std::u16string(url);
  return out;
}

// Handles forward slashes only. For /a/./b/../c.gif: /a goes out, /./ is dropped, /b goes out, /..
// removes /b, and /c.gif goes out, giving /a/c.gif.
std::u16string RemoveDotSegments(std::u16string_view path) {
  std::u16string output;
  std::u16string input(path);
  while (!input.empty()) {
    if (input.starts_with(u"../")) {
      input.erase(0, 3);
    } else if (input.starts_with(u"./")) {
      input.erase(0, 2);
    } else if (input.starts_with(u"/./")) {
      input.erase(0, 2);
    } else if (input == u"/.") {
      input = u"/";
    } else if (input.starts_with(u"/../") || input == u"/..") {
      // An input of exactly /.. has size 3 and becomes /.
      input = input.size() == 3 ? std::u16string(u"/") : input.substr(3);
      size_t last = output.rfind(u'/');
      // Removes the last segment written; with no slash left the output empties, so a .. above the
      // root removes nothing more.
      output.erase(last == std::u16string::npos ? 0 : last);
    } else if (input == u"." || input == u"..") {
      input.clear();
    } else {
      // A plain segment moves with its leading slash, up to the next slash after it.
      size_t next = input.find(u'/', input[0] == u'/' ? 1 : 0);
      output += input.substr(0, next);
      input.erase(0, next == std::u16string::npos ? input.size() : next);
    }
  }
  return output;
}

// Works on UTF-8 bytes, so a character outside ASCII becomes one %XX per byte; a space is always
// escaped, and without ICU_ENCODE_SPACES_ONLY so are control bytes and bytes from 0x7F up. A
// space, 0x20, gives %20 from its high and low nibbles.
std::u16string Escape(std::u16string_view text, DWORD flags) {
  if (flags & ICU_NO_ENCODE) return std::u16string(text);
  std::u16string out;
  static const char kHex[] = "0123456789ABCDEF";
  for (char c : ToUtf8(text)) {
    auto byte = static_cast<unsigned char>(c);
    bool unsafe = byte == ' ' || ((flags & ICU_ENCODE_SPACES_ONLY) == 0 && (byte < 0x20 || byte >= 0x7F));
    if (unsafe) {
      out += u'%';
      out += char16_t(kHex[byte >> 4]);
      out += char16_t(kHex[byte & 15]);
    } else {
      out += char16_t(byte);
    }
  }
  return out;
}

// Scheme and authority are never escaped; escape_tail decides whether query and fragment get the
// path's flags or are left as they are.
std::u16string Compose(const GenericUrl& url, DWORD flags, bool escape_tail) {
  std::u16string out;
  if (url.scheme) out += *url.scheme + u":";
  if (url.authority) out += u"//" + *url.authority;
  out += Escape(url.path, flags);
  DWORD tail_flags = escape_tail ? flags : ICU_NO_ENCODE;
  if (url.query) out += u"?" + Escape(*url.query, tail_flags);
  if (url.fragment) out += u"#" + Escape(*url.fragment, tail_flags);
  return out;
}

std::u16string MergePaths(const GenericUrl& base, std::u16string_view relative) {
  if (base.authority && base.path.empty()) return u"/" + std::u16string(relative);
  // Device paths in file addresses separate with backslashes.
  size_t last = base.path.find_last_of(u"/\\");
  // A base path with no separator is replaced by the reference.
  if (last == std::u16string::npos) return std::u16string(relative);
  return base.path.substr(0, last + 1) + std::u16string(relative);
}

}  // namespace

// Matches names without regard to case; anything not listed, such as gemini, is
// INTERNET_SCHEME_UNKNOWN.
INTERNET_SCHEME SchemeNumber(std::u16string_view scheme) {
  static const std::pair<std::u16string_view, INTERNET_SCHEME> kSchemes[] = {
      {u"ftp", INTERNET_SCHEME_FTP},     {u"gopher", INTERNET_SCHEME_GOPHER}, {u"http", INTERNET_SCHEME_HTTP},
      {u"https", INTERNET_SCHEME_HTTPS}, {u"file", INTERNET_SCHEME_FILE},     {u"news", INTERNET_SCHEME_NEWS},
      {u"mailto", INTERNET_SCHEME_MAILTO},
  };
  for (const auto& [name, number] : kSchemes) {
    if (EqualsNoCase(name, scheme)) return number;
  }
  return INTERNET_SCHEME_UNKNOWN;
}

// No scheme gives ERROR_INTERNET_UNRECOGNIZED_SCHEME; a bad authority or port, or http, https or
// ftp without // and a host, gives ERROR_INTERNET_INVALID_URL.
Result<UrlParts> SplitUrl(std::u16string_view url) {
  size_t scheme_length = SchemeLength(url);
  if (scheme_length == 0) return Error{ERROR_INTERNET_UNRECOGNIZED_SCHEME};
  UrlParts parts;
  parts.scheme = url.substr(0, scheme_length);
  parts.scheme_number = SchemeNumber(parts.scheme);
  std::u16string_view rest = url.substr(scheme_length + 1);
  if (rest.substr(0, 2) == u"//") {
    parts.has_authority = true;
    rest.remove_prefix(2);
    size_t end = rest.find_first_of(u"/\\?#");
    CE_TRY_STATUS(SplitAuthority(rest.substr(0, end), parts));
    rest = rest.substr(end == std::u16string_view::npos ? rest.size() : end);
  } else if (NeedsHost(parts.scheme_number)) {
    return Error{ERROR_INTERNET_INVALID_URL};
  }
  if (NeedsHost(parts.scheme_number) && parts.host.empty()) return Error{ERROR_INTERNET_INVALID_URL};
  // extra_info keeps its leading ? or #, as in ?x=1#top.
  size_t extra = rest.find_first_of(u"?#");
  parts.path = rest.substr(0, extra);
  if (extra != std::u16string_view::npos) parts.extra_info = rest.substr(extra);
  return parts;
}

Result<std::u16string> CombineUrl(std::u16string_view base_url, std::u16string_view relative, DWORD flags) {
  GenericUrl base = ParseGeneric(base_url);
  // A base without a scheme, such as a device path, cannot anchor a reference.
  if (!base.scheme) return Error{ERROR_INTERNET_INVALID_URL};
  GenericUrl ref = ParseGeneric(relative);
  GenericUrl target;
  // A reference with its own scheme replaces the base entirely, only losing dot segments from its
  // path.
  if (ref.scheme) {
    target = ref;
    target.path = RemoveDotSegments(ref.path);
  } else {
    target.scheme = base.scheme;
    if (ref.authority) {
      target.authority = ref.authority;
      target.path = RemoveDotSegments(ref.path);
      target.query = ref.query;
    } else {
      target.authority = base.authority;
      // An empty reference path, as in ?r=2 or #top, keeps the base path; the base query stays
      // unless the reference brings its own.
      if (ref.path.empty()) {
        target.path = base.path;
        target.query = ref.query ? ref.query : base.query;
      } else {
        // A path starting with / replaces the base path; any other goes after the base's last
        // separator, and dots are resolved after merging.
        target.path = RemoveDotSegments(ref.path[0] == u'/' ? ref.path : MergePaths(base, ref.path));
        target.query = ref.query;
      }
    }
    target.fragment = ref.fragment;
  }
  // Combining always escapes query and fragment with the caller's flags.
  return Compose(target, flags, true);
}

Result<std::u16string> CanonicalizeUrl(std::u16string_view url, DWORD flags) {
  // Only browser mode trims spaces, tabs and line breaks at both ends.
  if (flags & ICU_BROWSER_MODE) {
    auto space = [](char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; };
    while (!url.empty() && space(url.front())) url.remove_prefix(1);
    while (!url.empty() && space(url.back())) url.remove_suffix(1);
  }
  // The split only checks the address, so pic.gif is refused; its parts are not used.
  CE_TRY(SplitUrl(url));
  GenericUrl generic = ParseGeneric(url);
  // Dot segments are removed only when the address has an authority.
  if (generic.authority) generic.path = RemoveDotSegments(generic.path);
  // Browser mode leaves query and fragment unescaped.
  return Compose(generic, flags, (flags & ICU_BROWSER_MODE) == 0);
}

}  // namespace ce::wininet
