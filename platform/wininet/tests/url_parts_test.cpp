// Splitting, combining and canonicalising addresses, through the library's entry points.
#include <gtest/gtest.h>

#include <string>

#include "ce/errors.h"
#include "ce/wininet.h"

namespace {

// A failing row sets only name, url and error, leaving every other field empty or zero.
struct CrackCase {
  const char* name;
  std::u16string url;
  DWORD error;  // 0: splits
  INTERNET_SCHEME scheme;
  std::u16string host;
  INTERNET_PORT port;
  std::u16string user, password, path, extra;
};

// A null pointer means the part is absent and becomes an empty string, so absent and empty parts
// compare alike.
std::u16string Part(LPCWSTR pointer, DWORD length) {
  return pointer ? std::u16string(pointer, length) : std::u16string();
}

TEST(CrackUrl, GivesPointersIntoTheAddress) {
  const CrackCase kCases[] = {
      {"http with port, query and fragment", u"http://host.example:8080/a/b.htm?x=1#top", 0, INTERNET_SCHEME_HTTP,
       u"host.example", 8080, u"", u"", u"/a/b.htm", u"?x=1#top"},
      {"https default port", u"https://Example.com", 0, INTERNET_SCHEME_HTTPS, u"Example.com", 443, u"", u"", u"", u""},
      {"user and password", u"http://me:secret@h/p", 0, INTERNET_SCHEME_HTTP, u"h", 80, u"me", u"secret", u"/p", u""},
      {"file with a device path", u"file://\\My Documents\\page.htm", 0, INTERNET_SCHEME_FILE, u"", 0, u"", u"",
       u"\\My Documents\\page.htm", u""},
      {"file with three slashes", u"file:///My Documents/a.htm", 0, INTERNET_SCHEME_FILE, u"", 0, u"", u"",
       u"/My Documents/a.htm", u""},
      {"unknown scheme", u"gemini://host/x", 0, INTERNET_SCHEME_UNKNOWN, u"host", 0, u"", u"", u"/x", u""},
      {"ipv6 host", u"http://[::1]:81/", 0, INTERNET_SCHEME_HTTP, u"[::1]", 81, u"", u"", u"/", u""},
      {"relative name", u"pic.gif", ERROR_INTERNET_UNRECOGNIZED_SCHEME},
      {"device path", u"\\My Documents\\a\\page.htm", ERROR_INTERNET_UNRECOGNIZED_SCHEME},
      {"drive letter", u"c:\\page.htm", ERROR_INTERNET_UNRECOGNIZED_SCHEME},
      {"http without slashes", u"http:page.htm", ERROR_INTERNET_INVALID_URL},
      {"http without host", u"http:///page.htm", ERROR_INTERNET_INVALID_URL},
      {"port not a number", u"http://h:8o/", ERROR_INTERNET_INVALID_URL},
      {"port too large", u"http://h:65536/", ERROR_INTERNET_INVALID_URL},
      {"empty", u"", ERROR_INTERNET_UNRECOGNIZED_SCHEME},
  };
  for (const CrackCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // Null pointers with non-zero lengths ask for pointers into the address; each length is also
    // the longest part accepted, and comes back as the part's length.
    URL_COMPONENTSW parts{};
    parts.dwStructSize = sizeof(parts);
    parts.dwSchemeLength = 32;
    parts.dwHostNameLength = 256;
    parts.dwUserNameLength = 128;
    parts.dwPasswordLength = 128;
    parts.dwUrlPathLength = 2048;
    parts.dwExtraInfoLength = 65535;
    // Cleared so that a failing row must set its own error.
    SetLastError(0);
    BOOL split = InternetCrackUrlW(c.url.c_str(), 0, 0, &parts);
    if (c.error) {
      EXPECT_FALSE(split);
      EXPECT_EQ(GetLastError(), c.error);
      continue;
    }
    ASSERT_TRUE(split);
    EXPECT_EQ(parts.nScheme, c.scheme);
    EXPECT_EQ(Part(parts.lpszHostName, parts.dwHostNameLength), c.host);
    EXPECT_EQ(parts.nPort, c.port);
    EXPECT_EQ(Part(parts.lpszUserName, parts.dwUserNameLength), c.user);
    EXPECT_EQ(Part(parts.lpszPassword, parts.dwPasswordLength), c.password);
    EXPECT_EQ(Part(parts.lpszUrlPath, parts.dwUrlPathLength), c.path);
    EXPECT_EQ(Part(parts.lpszExtraInfo, parts.dwExtraInfoLength), c.extra);
    // The path points into the address, so the rest of the address follows it.
    EXPECT_GE(parts.lpszUrlPath, c.url.c_str());
    EXPECT_LE(parts.lpszUrlPath, c.url.c_str() + c.url.size());
  }
}

TEST(CrackUrl, RefusesPartsLongerThanTheCallerTakes) {
  // A 300-character host exceeds the 256 the caller accepts, so splitting fails with
  // ERROR_INSUFFICIENT_BUFFER.
  std::u16string url = u"http://" + std::u16string(300, u'h') + u"/";
  URL_COMPONENTSW parts{};
  parts.dwStructSize = sizeof(parts);
  parts.dwHostNameLength = 256;
  EXPECT_FALSE(InternetCrackUrlW(url.c_str(), 0, 0, &parts));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INSUFFICIENT_BUFFER});

  WCHAR host[8];
  URL_COMPONENTSW copied{};
  copied.dwStructSize = sizeof(copied);
  // A non-null pointer asks for a copy into host, 8 characters including the terminating zero.
  copied.lpszHostName = host;
  copied.dwHostNameLength = 8;
  EXPECT_FALSE(InternetCrackUrlW(u"http://longhostname/", 0, 0, &copied));
  // longhostname has 12 characters; the failed call reports 13, the size needed with the
  // terminating zero.
  EXPECT_EQ(copied.dwHostNameLength, 13u);
  // Reset because the failed call overwrote it; short needs 6 of the 8.
  copied.dwHostNameLength = 8;
  ASSERT_TRUE(InternetCrackUrlW(u"http://short/", 0, 0, &copied));
  EXPECT_EQ(std::u16string(host), u"short");

  URL_COMPONENTSW wrong_size{};
  // dwStructSize is left 0, so the structure is refused as a bad parameter.
  EXPECT_FALSE(InternetCrackUrlW(u"http://h/", 0, 0, &wrong_size));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_PARAMETER});
}

// Rows for both the combine and the canonicalise tables; canonicalising uses only base.
struct CombineCase {
  const char* name;
  std::u16string base, relative;
  DWORD flags;
  std::u16string expected;  // empty: fails
};

TEST(CombineUrl, ResolvesAsBrowsersDo) {
  // Extra .. segments stop at the root, a host without a path gains a slash, a query-only
  // reference replaces the query, and a fragment-only one keeps it.
  const CombineCase kCases[] = {
      {"sibling", u"http://h/a/b/page.htm", u"pic.gif", ICU_NO_ENCODE, u"http://h/a/b/pic.gif"},
      {"parent", u"http://h/a/b/page.htm", u"../c/d.htm", ICU_NO_ENCODE, u"http://h/a/c/d.htm"},
      {"too many parents", u"http://h/a/page.htm", u"../../../x", ICU_NO_ENCODE, u"http://h/x"},
      {"absolute path", u"http://h:81/a/b.htm?q", u"/root.htm", ICU_NO_ENCODE, u"http://h:81/root.htm"},
      {"other host", u"http://h/a", u"//other/x", ICU_NO_ENCODE, u"http://other/x"},
      {"complete target", u"http://h/a", u"https://s/y", ICU_NO_ENCODE, u"https://s/y"},
      {"fragment only", u"http://h/a/b.htm?q=1", u"#top", ICU_NO_ENCODE, u"http://h/a/b.htm?q=1#top"},
      {"query only", u"http://h/a/b.htm?q=1", u"?r=2", ICU_NO_ENCODE, u"http://h/a/b.htm?r=2"},
      {"host without path", u"http://h", u"x.htm", ICU_NO_ENCODE, u"http://h/x.htm"},
      {"space kept", u"http://h/a/", u"my pic.gif", ICU_NO_ENCODE, u"http://h/a/my pic.gif"},
      {"space escaped", u"http://h/a/", u"my pic.gif", 0, u"http://h/a/my%20pic.gif"},
      {"file address with a device path", u"file://\\My Documents\\a\\page.htm", u"pic.gif", ICU_NO_ENCODE,
       u"file://\\My Documents\\a\\pic.gif"},
      {"base without scheme", u"\\My Documents\\a.htm", u"b.htm", ICU_NO_ENCODE, u""},
  };
  for (const CombineCase& c : kCases) {
    SCOPED_TRACE(c.name);
    // length goes in as the buffer size in characters and comes back as the characters written
    // without the terminating zero.
    WCHAR buffer[2084];
    DWORD length = 2084;
    BOOL combined = InternetCombineUrlW(c.base.c_str(), c.relative.c_str(), buffer, &length, c.flags);
    // Rows with an empty expectation must fail, as a base without a scheme does.
    if (c.expected.empty()) {
      EXPECT_FALSE(combined);
      continue;
    }
    ASSERT_TRUE(combined);
    EXPECT_EQ(std::u16string(buffer), c.expected);
    EXPECT_EQ(length, c.expected.size());
  }
  WCHAR small[4];
  DWORD length = 4;
  EXPECT_FALSE(InternetCombineUrlW(u"http://h/", u"abc", small, &length, 0));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INSUFFICIENT_BUFFER});
  EXPECT_EQ(length, 13u);
}

TEST(CanonicalizeUrl, RemovesDotsAndEscapesThePath) {
  // Browser mode trims blanks and escapes only the path, leaving query spaces; flags 0 escape the
  // query too.
  const CombineCase kCases[] = {
      {"dots", u"http://h/a/./b/../c.gif", u"", ICU_BROWSER_MODE, u"http://h/a/c.gif"},
      {"space in the path", u"http://h/my pic.gif?a b", u"", ICU_BROWSER_MODE, u"http://h/my%20pic.gif?a b"},
      {"space everywhere", u"http://h/my pic.gif?a b", u"", 0, u"http://h/my%20pic.gif?a%20b"},
      {"blanks around", u"  http://h/x  ", u"", ICU_BROWSER_MODE, u"http://h/x"},
      {"not an address", u"pic.gif", u"", ICU_BROWSER_MODE, u""},
  };
  for (const CombineCase& c : kCases) {
    SCOPED_TRACE(c.name);
    WCHAR buffer[2084];
    DWORD length = 2084;
    // The relative field of each row is empty and unused here.
    BOOL done = InternetCanonicalizeUrlW(c.base.c_str(), buffer, &length, c.flags);
    if (c.expected.empty()) {
      EXPECT_FALSE(done);
      continue;
    }
    ASSERT_TRUE(done);
    EXPECT_EQ(std::u16string(buffer), c.expected);
  }
}

}  // namespace
