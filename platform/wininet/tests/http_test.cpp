// Requests against a web server on the loopback address that the tests start themselves.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ce/errors.h"
#include "ce/system.h"
#include "ce/wininet.h"
#include "testing/loopback_server.h"
#include "testing/test_device.h"
#include "wininet/http_transfer.h"
#include "wininet/trust.h"

namespace {

using ce::testing::LoopbackServer;

// CE_WININET_FIXTURES is a compile-time definition naming the folder of fixture pages; the
// loopback servers serve it and FileBytes reads the expected bodies from it.
const std::filesystem::path kSite = std::filesystem::path(CE_WININET_FIXTURES);

// Binary mode keeps the bytes as stored, line endings included, so they can be compared exactly
// with what the server sends.
std::string FileBytes(const char* name) {
  std::ifstream in(kSite / name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Handles closed whatever way a test ends.
struct Handle {
  HINTERNET h = nullptr;
  // Not explicit, so a returned HINTERNET can initialise a Handle directly in each test.
  Handle(HINTERNET handle) : h(handle) {}
  // Copying is refused so that two wrappers never close the same handle.
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  // Closes the handle already held before taking the new one; this is how each Send replaces the
  // fixture's connection_.
  Handle& operator=(HINTERNET handle) {
    if (h) InternetCloseHandle(h);
    h = handle;
    return *this;
  }
  ~Handle() {
    if (h) InternetCloseHandle(h);
  }
  // Converts back to HINTERNET, so a Handle passes straight to the wininet calls.
  operator HINTERNET() const { return h; }
};

// Opens a direct session and gives the connect, receive and send time-outs the same value in
// milliseconds; the hang test lowers it to 300 so the request fails quickly.
HINTERNET OpenSession(DWORD timeout_ms = 10000) {
  HINTERNET session = InternetOpenW(u"WinCE", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
  for (DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT}) {
    EXPECT_TRUE(InternetSetOptionW(session, option, &timeout_ms, sizeof(timeout_ms)));
  }
  return session;
}

// Reads pieces of `chunk` bytes until a successful read returns 0 bytes, the end of the body; on a
// failed read it stores the error if asked and returns what was read so far, which the
// endless-body test measures.
std::string ReadAll(HINTERNET request, DWORD chunk = 1000, DWORD* error = nullptr) {
  std::string body;
  std::vector<char> buffer(chunk);
  for (;;) {
    DWORD read = 0;
    if (!InternetReadFile(request, buffer.data(), chunk, &read)) {
      if (error) *error = GetLastError();
      break;
    }
    if (read == 0) break;
    body.append(buffer.data(), read);
  }
  return body;
}

// HTTP_QUERY_FLAG_NUMBER asks for the header as a DWORD; on failure the value stays 0, so callers
// pass `ok` when they must tell a missing header from a zero.
DWORD NumberInfo(HINTERNET request, DWORD query, BOOL* ok = nullptr) {
  DWORD value = 0, length = sizeof(value);
  BOOL got = HttpQueryInfoW(request, query | HTTP_QUERY_FLAG_NUMBER, &value, &length, nullptr);
  if (ok) *ok = got;
  return value;
}

class HttpTest : public ce::testing::DeviceTest {
 protected:
  // Every test here needs the loopback server listening, so a failed start stops the test before
  // any request is made.
  void SetUp() override { ASSERT_TRUE(server_.Started()); }

  // GET or POST of `object` through a connection, as the HTML dialog makes its requests.
  HINTERNET Send(HINTERNET session, const char16_t* object, const std::string& post = {},
                 DWORD flags = INTERNET_FLAG_RAW_DATA | INTERNET_FLAG_KEEP_CONNECTION | INTERNET_FLAG_NO_UI) {
    // Assigning replaces and closes the previous connection; requests already opened on it hold
    // their parent through Request's shared_ptr members, so earlier requests in a test stay
    // readable.
    connection_ = InternetConnectW(session, u"127.0.0.1", static_cast<INTERNET_PORT>(server_.Port()), u"", u"",
                                   INTERNET_SERVICE_HTTP, flags, 0);
    if (!connection_.h) return nullptr;
    LPCWSTR accept[] = {u"*/*", nullptr};
    // An empty `post` selects GET; any body selects POST.
    HINTERNET request = HttpOpenRequestW(connection_, post.empty() ? u"GET" : u"POST", object, nullptr, nullptr,
                                         accept, flags, 0);
    if (!request) return nullptr;
    std::u16string header = u"Content-Type: application/x-www-form-urlencoded";
    BOOL sent = post.empty() ? HttpSendRequestW(request, nullptr, 0, nullptr, 0)
                             : HttpSendRequestW(request, header.c_str(), header.size(),
                                                const_cast<char*>(post.data()), post.size());
    if (!sent) {
      // The error is saved before the close, which may set its own last error, and restored so the
      // caller sees why the send failed.
      DWORD error = GetLastError();
      InternetCloseHandle(request);
      SetLastError(error);
      return nullptr;
    }
    return request;
  }

  // Declared before connection_, so the connection is closed before the server is destroyed.
  LoopbackServer server_{kSite};
  Handle connection_{nullptr};
};

TEST_F(HttpTest, GetsAPageWithItsLength) {
  Handle session(OpenSession());
  Handle request(Send(session, u"/page.html"));
  ASSERT_TRUE(request.h) << GetLastError();
  EXPECT_EQ(NumberInfo(request, HTTP_QUERY_STATUS_CODE), 200u);
  std::string expected = FileBytes("page.html");
  EXPECT_EQ(NumberInfo(request, HTTP_QUERY_CONTENT_LENGTH), expected.size());
  EXPECT_EQ(ReadAll(request, 100), expected);

  WCHAR type[64];
  // length goes in as the buffer size in bytes and comes back as the bytes written: the 9
  // characters of text/html at 2 bytes each make 18.
  DWORD length = sizeof(type);
  ASSERT_TRUE(HttpQueryInfoW(request, HTTP_QUERY_CONTENT_TYPE, type, &length, nullptr));
  EXPECT_EQ(std::u16string(type), u"text/html");
  EXPECT_EQ(length, 18u);  // bytes, without the terminating zero
}

TEST_F(HttpTest, ReadsAPageWithoutLengthToItsEnd) {
  Handle session(OpenSession());
  Handle request(Send(session, u"/nolength/pic.jpg"));
  ASSERT_TRUE(request.h);
  BOOL has_length = TRUE;
  // The value is ignored; only the success flag and the last error matter for a body served
  // without a length.
  NumberInfo(request, HTTP_QUERY_CONTENT_LENGTH, &has_length);
  EXPECT_FALSE(has_length);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_HTTP_HEADER_NOT_FOUND});
  // Without a length the body is read until the server ends it, and 64-byte pieces must still
  // rebuild the whole picture.
  EXPECT_EQ(ReadAll(request, 64), FileBytes("pic.jpg"));
}

TEST_F(HttpTest, PostsAFormWithItsHeader) {
  Handle session(OpenSession());
  // The /echo page reports the content type and body it received inside p elements.
  Handle request(Send(session, u"/echo", "q=orb&x=1"));
  ASSERT_TRUE(request.h);
  std::string page = ReadAll(request);
  EXPECT_NE(page.find("<p id=type>application/x-www-form-urlencoded</p>"), std::string::npos) << page;
  EXPECT_NE(page.find("<p id=body>q=orb&x=1</p>"), std::string::npos) << page;
}

TEST_F(HttpTest, SendsTheSessionsAgent) {
  Handle session(OpenSession());
  Handle request(Send(session, u"/agent"));
  ASSERT_TRUE(request.h);
  // The /agent page answers with the agent it received, the one given to InternetOpenW.
  EXPECT_EQ(ReadAll(request), "<p>WinCE</p>");
}

TEST_F(HttpTest, ReportsAMissingPageWithTheServersStatusLine) {
  Handle session(OpenSession());
  Handle request(Send(session, u"/missing"));
  ASSERT_TRUE(request.h);
  EXPECT_EQ(NumberInfo(request, HTTP_QUERY_STATUS_CODE), 404u);
  WCHAR text[260];
  // length counts characters and is reset before each call because the call rewrites it with the
  // text's length.
  DWORD length = 260, error = 1;
  ASSERT_TRUE(InternetGetLastResponseInfoW(&error, text, &length));
  // The stored response text is the server's status line for the 404.
  EXPECT_EQ(std::u16string(text, length), u"HTTP/1.0 404 Not Found");

  // A later request that is answered clears it.
  Handle fine(Send(session, u"/page.html"));
  length = 260;
  ASSERT_TRUE(InternetGetLastResponseInfoW(&error, text, &length));
  // A length of 0 means no response text is stored any more.
  EXPECT_EQ(length, 0u);
}

TEST_F(HttpTest, FollowsRedirectsUnlessTold) {
  Handle session(OpenSession());
  Handle followed(Send(session, u"/redirect?to=/second.html"));
  ASSERT_TRUE(followed.h);
  // Without NO_AUTO_REDIRECT the 302 is followed and the body is that of the target page.
  EXPECT_EQ(ReadAll(followed), FileBytes("second.html"));

  Handle kept(Send(session, u"/redirect?to=/second.html", {}, INTERNET_FLAG_NO_AUTO_REDIRECT));
  ASSERT_TRUE(kept.h);
  // With the flag the 302 itself is the response.
  EXPECT_EQ(NumberInfo(kept, HTTP_QUERY_STATUS_CODE), 302u);

  // From http to https only when the flag allows it.
  std::u16string to_https = u"/redirect?to=https://127.0.0.1:" + std::u16string(u"1") + u"/x";
  // The https target uses port 1, so the expected ERROR_HTTP_REDIRECT_FAILED can only come from
  // refusing the redirect, not from trying that port.
  Handle refused(Send(session, to_https.c_str()));
  EXPECT_FALSE(refused.h);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_HTTP_REDIRECT_FAILED});
}

TEST_F(HttpTest, AServerThatNeverAnswersTimesOut) {
  Handle session(OpenSession(300));
  Handle request(Send(session, u"/hang"));
  // With a 300 ms time-out the send fails, so Send returns null and its restored error is the
  // time-out.
  EXPECT_FALSE(request.h);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INTERNET_TIMEOUT});
}

TEST_F(HttpTest, AnEndlessBodyStopsAtTheBound) {
  Handle session(OpenSession());
  Handle request(Send(session, u"/endless"));
  ASSERT_TRUE(request.h);
  DWORD error = 0;
  // 64 KiB pieces reach the bound in few reads; the body must stay at or below kMaxResponseBytes
  // yet exceed half of it, so reading stopped near the bound and not early.
  std::string body = ReadAll(request, 1 << 16, &error);
  EXPECT_EQ(error, DWORD{ERROR_INTERNET_RESPONSE_TOO_LARGE});
  EXPECT_LE(body.size(), ce::wininet::kMaxResponseBytes);
  EXPECT_GT(body.size(), ce::wininet::kMaxResponseBytes / 2);
}

TEST_F(HttpTest, OpensAnAddressDirectly) {
  Handle session(OpenSession());
  // Url gives an http address on the loopback server; the fragment must not change which file is
  // served.
  std::u16string url = server_.Url("/pic.gif#fragment");
  Handle request(InternetOpenUrlW(session, url.c_str(), nullptr, 0, INTERNET_FLAG_NO_UI, 0));
  ASSERT_TRUE(request.h);
  EXPECT_EQ(ReadAll(request, 4096), FileBytes("pic.gif"));

  // InternetOpenUrlW does not open this file address and reports the scheme as unrecognised.
  EXPECT_FALSE(InternetOpenUrlW(session, u"file://\\x.htm", nullptr, 0, 0, 0));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INTERNET_UNRECOGNIZED_SCHEME});
}

TEST_F(HttpTest, AClosedPortCannotConnect) {
  Handle session(OpenSession());
  // Nothing listens on port 1 here; the failure is expected only when the request is sent, not
  // when the handles are created.
  Handle connection(InternetConnectW(session, u"127.0.0.1", 1, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0));
  Handle request(HttpOpenRequestW(connection, u"GET", u"/", nullptr, nullptr, nullptr, 0, 0));
  EXPECT_FALSE(HttpSendRequestW(request, nullptr, 0, nullptr, 0));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INTERNET_CANNOT_CONNECT});
}

TEST_F(HttpTest, HandlesOfTheWrongKindOrClosedFail) {
  Handle session(OpenSession());
  // HttpOpenRequestW needs a connection handle, and a session is the wrong kind.
  EXPECT_FALSE(HttpOpenRequestW(session, u"GET", u"/", nullptr, nullptr, nullptr, 0, 0));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INTERNET_INCORRECT_HANDLE_TYPE});
  // read starts at 7 to show that a failed read still resets it to 0.
  DWORD read = 7;
  char buffer[4];
  EXPECT_FALSE(InternetReadFile(session, buffer, 4, &read));
  EXPECT_EQ(read, 0u);
  DWORD timeout = 5;
  // 99 is not an option the library knows.
  EXPECT_FALSE(InternetSetOptionW(session, 99, &timeout, 4));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INTERNET_INVALID_OPTION});
  // A time-out needs a full 4-byte DWORD, so a length of 2 is refused.
  EXPECT_FALSE(InternetSetOptionW(session, INTERNET_OPTION_RECEIVE_TIMEOUT, &timeout, 2));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INTERNET_BAD_OPTION_LENGTH});

  // Closed by hand; the second close finds no session, connection or request behind the handle and
  // fails.
  HINTERNET closed = OpenSession();
  EXPECT_TRUE(InternetCloseHandle(closed));
  EXPECT_FALSE(InternetCloseHandle(closed));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE});

  // A request not yet sent has no status.
  Handle connection(InternetConnectW(session, u"127.0.0.1", 80, nullptr, nullptr, INTERNET_SERVICE_HTTP, 0, 0));
  // A null verb and object are accepted; port 80 is never contacted because this request is never
  // sent.
  Handle request(HttpOpenRequestW(connection, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0));
  BOOL ok = TRUE;
  NumberInfo(request, HTTP_QUERY_STATUS_CODE, &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INTERNET_INCORRECT_HANDLE_STATE});
}

TEST(InternetErrors, HaveTexts) {
  WCHAR text[256];
  // FormatMessageW returns the characters written without the terminating zero; the system text
  // ends with CRLF.
  DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                ERROR_INTERNET_TIMEOUT, 0, text, 256, nullptr);
  ASSERT_GT(length, 0u);
  EXPECT_EQ(std::u16string(text), u"The operation timed out\r\n");
}

class HttpsTest : public ce::testing::DeviceTest {
 protected:
  // Resets to the system's store so a file set by one test does not reach later tests.
  void TearDown() override { ce::wininet::SetTrustedAuthorityFile({}); }
  // certificate_ is declared before server_, so it exists when server_ is built with its address.
  ce::testing::TestCertificate certificate_ =
      ce::testing::MakeTestCertificate(ce::testing::MakeScratchFolder("https"));
  LoopbackServer server_{kSite, &certificate_};
};

TEST_F(HttpsTest, TrustsOnlyItsAuthorities) {
  ASSERT_TRUE(server_.Started());
  Handle session(OpenSession());
  std::u16string url = server_.Url("/second.html");

  // The system's store does not know the test's own certificate: refused.
  EXPECT_FALSE(InternetOpenUrlW(session, url.c_str(), nullptr, 0, 0, 0));
  EXPECT_EQ(GetLastError(), DWORD{ERROR_INTERNET_INVALID_CA});

  // Trusting the test's own certificate file lets the same address succeed.
  ce::wininet::SetTrustedAuthorityFile(certificate_.certificate.string());
  Handle request(InternetOpenUrlW(session, url.c_str(), nullptr, 0, 0, 0));
  ASSERT_TRUE(request.h) << GetLastError();
  EXPECT_EQ(ReadAll(request), FileBytes("second.html"));

  // Through a connection with the secure flag.
  Handle connection(InternetConnectW(session, u"127.0.0.1", static_cast<INTERNET_PORT>(server_.Port()), u"", u"",
                                     INTERNET_SERVICE_HTTP, INTERNET_FLAG_SECURE, 0));
  // The secure flag on both the connection and the request makes this an https request through a
  // connection handle.
  Handle page(HttpOpenRequestW(connection, u"GET", u"/page.html", nullptr, nullptr, nullptr, INTERNET_FLAG_SECURE, 0));
  ASSERT_TRUE(HttpSendRequestW(page, nullptr, 0, nullptr, 0));
  EXPECT_EQ(ReadAll(page), FileBytes("page.html"));

  // The certificate names 127.0.0.1, not "localhost".
  std::u16string by_name = u"https://localhost:" + std::u16string(url.substr(url.rfind(u':') + 1));
  EXPECT_FALSE(InternetOpenUrlW(session, by_name.c_str(), nullptr, 0, 0, 0));
}

}  // namespace
