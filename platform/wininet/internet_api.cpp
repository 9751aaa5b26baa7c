// The library's entry points: checks of the caller's arguments and handles, and the one place
// where an internal failure becomes FALSE or NULL plus the last error.
#include <cstring>

#include "ce/wininet.h"
#include "kernel/builtin_modules.h"
#include "kernel/utf.h"
#include "wininet/internet_handle.h"
#include "wininet/url_parts.h"

using namespace ce;
using namespace ce::wininet;

namespace {

// What the server said when it refused the last request of this thread: its status line.
thread_local std::u16string last_response_info;

// A null pointer becomes an empty string rather than an error.
std::u16string TextOf(LPCWSTR text) { return text ? std::u16string(text) : std::u16string(); }

std::u16string TextOf(LPCWSTR text, DWORD length) {
  if (!text) return {};
  // A length of -1 or 0 means the text is zero-terminated; any other length counts characters, not
  // bytes.
  if (length == static_cast<DWORD>(-1) || length == 0) return std::u16string(text);
  return std::u16string(text, length);
}

// Bytes outside printable ASCII are escaped, as a request line must carry them.
std::string EscapedUtf8(std::u16string_view text) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (char c : ToUtf8(text)) {
    auto byte = static_cast<unsigned char>(c);
    // Bytes up to the space and from 0x7F up become %XX, so "a b" gives "a%20b" and "é" (C3 A9)
    // gives "%C3%A9". '%' passes through, so escapes already present stay as they are.
    if (byte <= 0x20 || byte >= 0x7F) {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    } else {
      out += c;
    }
  }
  return out;
}

std::vector<std::string> HeaderLines(std::u16string_view headers) {
  std::vector<std::string> lines;
  std::string text = ToUtf8(headers);
  size_t start = 0;
  while (start < text.size()) {
    // Splits at every CR or LF and skips empty pieces, so "A: 1\r\nB: 2\r\n" yields two lines and
    // a CRLF pair never adds a blank header.
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    if (end > start) lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Each handle kind has its own time-outs. A connection copies its session's values when created,
// and a request copies its connection's or session's. A change therefore reaches only handles made
// afterwards from this one.
Timeouts* TimeoutsOf(HINTERNET handle) {
  if (auto session = LookupInternetHandle<Session>(handle)) return &session->timeouts;
  if (auto connection = LookupInternetHandle<Connection>(handle)) return &connection->timeouts;
  // A request's values live in its setup, which HttpSendRequestW copies when sending, so they must
  // be set before that call.
  if (auto request = LookupInternetHandle<Request>(handle)) return &request->setup.timeouts;
  return nullptr;
}

void RememberResponse(const HttpTransfer& transfer) {
  last_response_info.clear();
  // Only refusals, status 400 and above, leave text for InternetGetLastResponseInfoW; any other
  // response leaves it empty.
  if (transfer.status_code() >= 400) last_response_info = ToUtf16(transfer.status_line());
}

// Gives a part of the address: as a pointer into it when the caller gave no buffer, else
// copied. The length the caller gives is the longest part it takes.
Status GivePart(std::u16string_view part, LPWSTR* pointer, DWORD* length) {
  // A zero length means the caller did not ask for this part, so it is left untouched.
  if (*length == 0) return Ok();
  // Without a buffer the caller gets a pointer and a length instead of a copy, and the length it
  // passed acts as an upper bound.
  if (!*pointer) {
    if (part.size() > *length) return Error{ERROR_INSUFFICIENT_BUFFER};
    *pointer = const_cast<LPWSTR>(part.data());
    *length = static_cast<DWORD>(part.size());
    return Ok();
  }
  // A copy needs room for the terminator: a 4-character part with *length 4 fails and sets *length
  // to 5. On success, *length counts characters without the terminator.
  if (part.size() >= *length) {
    *length = static_cast<DWORD>(part.size() + 1);
    return Error{ERROR_INSUFFICIENT_BUFFER};
  }
  std::memcpy(*pointer, part.data(), part.size() * sizeof(WCHAR));
  (*pointer)[part.size()] = 0;
  *length = static_cast<DWORD>(part.size());
  return Ok();
}

BOOL GiveText(const std::u16string& text, LPWSTR buffer, LPDWORD length) {
  // A null buffer is allowed only with *length 0, which is how a caller asks for the size it
  // needs.
  if (!length || (!buffer && *length != 0)) return Fail(ERROR_INVALID_PARAMETER);
  // For "abc", *length 3 fails and becomes 4; with room, *length ends as 3.
  if (*length <= text.size()) {
    *length = static_cast<DWORD>(text.size() + 1);
    return Fail(ERROR_INSUFFICIENT_BUFFER);
  }
  std::memcpy(buffer, text.c_str(), (text.size() + 1) * sizeof(WCHAR));
  *length = static_cast<DWORD>(text.size());
  return TRUE;
}

Result<std::string> QueryText(const HttpTransfer& transfer, DWORD query) {
  auto header = [&](std::string_view name) -> Result<std::string> {
    if (const std::string* value = transfer.Header(name)) return *value;
    return Error{ERROR_HTTP_HEADER_NOT_FOUND};
  };
  switch (query) {
    case HTTP_QUERY_STATUS_CODE: return std::to_string(transfer.status_code());
    // For "HTTP/1.1 404 Not Found" the text after the second space, "Not Found", is returned. A
    // line without a reason phrase, such as "HTTP/2 200", gives an empty string.
    case HTTP_QUERY_STATUS_TEXT: {
      std::string line = transfer.status_line();
      size_t first = line.find(' ');
      size_t second = first == std::string::npos ? std::string::npos : line.find(' ', first + 1);
      return second == std::string::npos ? std::string() : line.substr(second + 1);
    }
    // Header values come back as received, trimmed; turning them into numbers is left to NumberOf.
    case HTTP_QUERY_CONTENT_LENGTH: return header("content-length");
    case HTTP_QUERY_CONTENT_TYPE: return header("content-type");
    case HTTP_QUERY_LOCATION: return header("location");
    case HTTP_QUERY_RAW_HEADERS_CRLF: return transfer.RawHeaders();
    default: return Error{ERROR_HTTP_HEADER_NOT_FOUND};
  }
}

Result<DWORD> NumberOf(const std::string& text) {
  // At most ten digits keeps the 64-bit accumulator from overflowing; "4294967296" passes this
  // check but fails the range check below.
  if (text.empty() || text.size() > 10) return Error{ERROR_HTTP_INVALID_SERVER_RESPONSE};
  unsigned long long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return Error{ERROR_HTTP_INVALID_SERVER_RESPONSE};
    value = value * 10 + (c - '0');
  }
  if (value > 0xFFFFFFFFull) return Error{ERROR_HTTP_INVALID_SERVER_RESPONSE};
  return static_cast<DWORD>(value);
}

// Runs at static initialization and adds the entry points below, under their wininet.dll names, to
// the built-in exports.
const bool kExports = [] {
  AddBuiltinExports(u"wininet.dll",
                    {
                        {"InternetOpenW", 0, reinterpret_cast<void*>(&InternetOpenW)},
                        {"InternetSetOptionW", 0, reinterpret_cast<void*>(&InternetSetOptionW)},
                        {"InternetCrackUrlW", 0, reinterpret_cast<void*>(&InternetCrackUrlW)},
                        {"InternetCombineUrlW", 0, reinterpret_cast<void*>(&InternetCombineUrlW)},
                        {"InternetCanonicalizeUrlW", 0, reinterpret_cast<void*>(&InternetCanonicalizeUrlW)},
                        {"InternetConnectW", 0, reinterpret_cast<void*>(&InternetConnectW)},
                        {"HttpOpenRequestW", 0, reinterpret_cast<void*>(&HttpOpenRequestW)},
                        {"HttpSendRequestW", 0, reinterpret_cast<void*>(&HttpSendRequestW)},
                        {"HttpQueryInfoW", 0, reinterpret_cast<void*>(&HttpQueryInfoW)},
                        {"InternetReadFile", 0, reinterpret_cast<void*>(&InternetReadFile)},
                        {"InternetOpenUrlW", 0, reinterpret_cast<void*>(&InternetOpenUrlW)},
                        {"InternetGetLastResponseInfoW", 0, reinterpret_cast<void*>(&InternetGetLastResponseInfoW)},
                        {"InternetCloseHandle", 0, reinterpret_cast<void*>(&InternetCloseHandle)},
                    });
  return true;
}();

}  // namespace

extern "C" {

HINTERNET InternetOpenW(LPCWSTR lpszAgent, DWORD dwAccessType, LPCWSTR lpszProxy, LPCWSTR, DWORD) {
  // Only the three access types the transfer code handles are accepted.
  if (dwAccessType != INTERNET_OPEN_TYPE_PRECONFIG && dwAccessType != INTERNET_OPEN_TYPE_DIRECT &&
      dwAccessType != INTERNET_OPEN_TYPE_PROXY) {
    return Fail<HINTERNET>(ERROR_INVALID_PARAMETER, nullptr);
  }
  // The proxy access type requires a non-empty proxy name.
  if (dwAccessType == INTERNET_OPEN_TYPE_PROXY && (!lpszProxy || !*lpszProxy)) {
    return Fail<HINTERNET>(ERROR_INVALID_PARAMETER, nullptr);
  }
  auto session = std::make_shared<Session>();
  session->agent = TextOf(lpszAgent);
  session->access_type = dwAccessType;
  session->proxy = TextOf(lpszProxy);
  // Opening a session clears this thread's last response text.
  last_response_info.clear();
  return InsertInternetHandle(std::move(session));
}

BOOL InternetSetOptionW(HINTERNET hInternet, DWORD dwOption, LPVOID lpBuffer, DWORD dwBufferLength) {
  // The option changes only the handle passed; see TimeoutsOf for how values spread to later
  // handles.
  Timeouts* timeouts = TimeoutsOf(hInternet);
  if (!timeouts) return Fail(ERROR_INVALID_HANDLE);
  DWORD* field = dwOption == INTERNET_OPTION_CONNECT_TIMEOUT ? &timeouts->connect_ms
                 : dwOption == INTERNET_OPTION_SEND_TIMEOUT  ? &timeouts->send_ms
                 : dwOption == INTERNET_OPTION_RECEIVE_TIMEOUT ? &timeouts->receive_ms
                                                               : nullptr;
  if (!field) return Fail(ERROR_INTERNET_INVALID_OPTION);
  // Only the first four bytes are used, and memcpy avoids assuming the caller's buffer is aligned.
  if (!lpBuffer || dwBufferLength < sizeof(DWORD)) return Fail(ERROR_INTERNET_BAD_OPTION_LENGTH);
  std::memcpy(field, lpBuffer, sizeof(DWORD));
  return TRUE;
}

BOOL InternetCrackUrlW(LPCWSTR lpszUrl, DWORD dwUrlLength, DWORD, URL_COMPONENTSW* c) {
  if (!lpszUrl || !c || c->dwStructSize != sizeof(URL_COMPONENTSW)) return Fail(ERROR_INVALID_PARAMETER);
  // A length of 0 means the URL is zero-terminated.
  std::u16string_view url = dwUrlLength ? std::u16string_view(lpszUrl, dwUrlLength) : std::u16string_view(lpszUrl);
  Result<UrlParts> parts = SplitUrl(url);
  if (!parts) return Fail(parts.error());
  // Parts are written into a copy that is stored back even on failure, so the caller sees the
  // lengths already set, including the size a short buffer needs. nScheme and nPort are set only
  // on success.
  URL_COMPONENTSW given = *c;
  const std::pair<std::u16string_view, std::pair<LPWSTR*, DWORD*>> kParts[] = {
      {parts->scheme, {&given.lpszScheme, &given.dwSchemeLength}},
      {parts->host, {&given.lpszHostName, &given.dwHostNameLength}},
      {parts->user, {&given.lpszUserName, &given.dwUserNameLength}},
      {parts->password, {&given.lpszPassword, &given.dwPasswordLength}},
      {parts->path, {&given.lpszUrlPath, &given.dwUrlPathLength}},
      {parts->extra_info, {&given.lpszExtraInfo, &given.dwExtraInfoLength}},
  };
  for (const auto& [part, place] : kParts) {
    Status given_part = GivePart(part, place.first, place.second);
    if (!given_part) {
      *c = given;
      return Fail(given_part.error());
    }
  }
  given.nScheme = parts->scheme_number;
  given.nPort = parts->port;
  *c = given;
  return TRUE;
}

BOOL InternetCombineUrlW(LPCWSTR lpszBaseUrl, LPCWSTR lpszRelativeUrl, LPWSTR lpszBuffer,
                         LPDWORD lpdwBufferLength, DWORD dwFlags) {
  if (!lpszBaseUrl || !lpszRelativeUrl) return Fail(ERROR_INVALID_PARAMETER);
  Result<std::u16string> combined = CombineUrl(lpszBaseUrl, lpszRelativeUrl, dwFlags);
  if (!combined) return Fail(combined.error());
  return GiveText(*combined, lpszBuffer, lpdwBufferLength);
}

BOOL InternetCanonicalizeUrlW(LPCWSTR lpszUrl, LPWSTR lpszBuffer, LPDWORD lpdwBufferLength, DWORD dwFlags) {
  if (!lpszUrl) return Fail(ERROR_INVALID_PARAMETER);
  Result<std::u16string> canonical = CanonicalizeUrl(lpszUrl, dwFlags);
  if (!canonical) return Fail(canonical.error());
  return GiveText(*canonical, lpszBuffer, lpdwBufferLength);
}

HINTERNET InternetConnectW(HINTERNET hInternet, LPCWSTR lpszServerName, INTERNET_PORT nServerPort,
                           LPCWSTR lpszUserName, LPCWSTR lpszPassword, DWORD dwService, DWORD dwFlags, DWORD_PTR) {
  auto session = LookupInternetHandle<Session>(hInternet);
  if (!session) return Fail<HINTERNET>(ERROR_INVALID_HANDLE, nullptr);
  // Only the HTTP service is supported, and a server name is required.
  if (dwService != INTERNET_SERVICE_HTTP || !lpszServerName || !*lpszServerName) {
    return Fail<HINTERNET>(ERROR_INVALID_PARAMETER, nullptr);
  }
  auto connection = std::make_shared<Connection>();
  connection->session = session;
  connection->host = lpszServerName;
  // The port is kept as given. INTERNET_INVALID_PORT_NUMBER is resolved to the HTTP or HTTPS
  // default only when a request is opened, because only then is INTERNET_FLAG_SECURE known.
  connection->port = nServerPort;
  connection->user = TextOf(lpszUserName);
  connection->password = TextOf(lpszPassword);
  connection->flags = dwFlags;
  connection->timeouts = session->timeouts;
  return InsertInternetHandle(std::move(connection));
}

HINTERNET HttpOpenRequestW(HINTERNET hConnect, LPCWSTR lpszVerb, LPCWSTR lpszObjectName, LPCWSTR,
                           LPCWSTR lpszReferrer, LPCWSTR* lplpszAcceptTypes, DWORD dwFlags, DWORD_PTR) {
  auto connection = LookupInternetHandle<Connection>(hConnect);
  if (!connection) {
    // Passing a session where a connection is expected reports the wrong handle type rather than
    // an invalid handle.
    DWORD code = LookupInternetHandle<Session>(hConnect) ? ERROR_INTERNET_INCORRECT_HANDLE_TYPE : ERROR_INVALID_HANDLE;
    return Fail<HINTERNET>(code, nullptr);
  }
  bool secure = dwFlags & INTERNET_FLAG_SECURE;
  INTERNET_PORT port = connection->port;
  if (port == INTERNET_INVALID_PORT_NUMBER) port = secure ? INTERNET_DEFAULT_HTTPS_PORT : INTERNET_DEFAULT_HTTP_PORT;
  std::u16string object = TextOf(lpszObjectName);
  // The object name always starts with '/', so "index.html" becomes "/index.html" and an empty
  // name becomes "/".
  if (object.empty() || object[0] != u'/') object.insert(object.begin(), u'/');

  auto request = std::make_shared<Request>();
  request->session = connection->session;
  request->connection = connection;
  RequestSetup& setup = request->setup;
  setup.url = std::string(secure ? "https://" : "http://") + EscapedUtf8(connection->host) + ":" +
              std::to_string(port) + EscapedUtf8(object);
  if (size_t hash = setup.url.find('#'); hash != std::string::npos) setup.url.resize(hash);
  // A null or empty verb means GET.
  setup.verb = lpszVerb && *lpszVerb ? ToUtf8(lpszVerb) : "GET";
  setup.agent = ToUtf8(connection->session->agent);
  setup.flags = dwFlags;
  setup.access_type = connection->session->access_type;
  setup.proxy = ToUtf8(connection->session->proxy);
  setup.user = ToUtf8(connection->user);
  setup.password = ToUtf8(connection->password);
  setup.timeouts = connection->timeouts;
  if (lpszReferrer && *lpszReferrer) setup.headers.push_back("Referer: " + ToUtf8(lpszReferrer));
  if (lplpszAcceptTypes) {
    std::string accept;
    // Accept types are read up to the first null entry and joined with ", " into a single Accept
    // header.
    for (int i = 0; lplpszAcceptTypes[i] && i < 64; ++i) accept += (accept.empty() ? "" : ", ") + ToUtf8(lplpszAcceptTypes[i]);
    if (!accept.empty()) setup.headers.push_back("Accept: " + accept);
  }
  return InsertInternetHandle(std::move(request));
}

BOOL HttpSendRequestW(HINTERNET hRequest, LPCWSTR lpszHeaders, DWORD dwHeadersLength, LPVOID lpOptional,
                      DWORD dwOptionalLength) {
  auto request = LookupInternetHandle<Request>(hRequest);
  if (!request) return Fail(ERROR_INVALID_HANDLE);
  if (request->transfer.sent()) return Fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
  // Works on a copy, so the stored setup keeps only what HttpOpenRequestW put there; the caller's
  // headers follow any Referer and Accept lines.
  RequestSetup setup = request->setup;
  for (std::string& line : HeaderLines(TextOf(lpszHeaders, dwHeadersLength))) setup.headers.push_back(std::move(line));
  if (lpOptional && dwOptionalLength) setup.body.assign(static_cast<const char*>(lpOptional), dwOptionalLength);
  // Cleared before sending, so a failed send leaves no text from an earlier request.
  last_response_info.clear();
  Status sent = request->transfer.Send(setup);
  if (!sent) return Fail(sent.error());
  // Send succeeding means a final head arrived, so the status line is the one the server ended
  // with.
  RememberResponse(request->transfer);
  return TRUE;
}

BOOL HttpQueryInfoW(HINTERNET hRequest, DWORD dwInfoLevel, LPVOID lpBuffer, LPDWORD lpdwBufferLength, LPDWORD) {
  auto request = LookupInternetHandle<Request>(hRequest);
  if (!request) return Fail(ERROR_INVALID_HANDLE);
  if (!lpdwBufferLength) return Fail(ERROR_INVALID_PARAMETER);
  if (!request->transfer.sent()) return Fail(ERROR_INTERNET_INCORRECT_HANDLE_STATE);
  // The low 16 bits pick the item; the upper bits carry modifier flags such as
  // HTTP_QUERY_FLAG_NUMBER.
  Result<std::string> text = QueryText(request->transfer, dwInfoLevel & 0xFFFF);
  if (!text) return Fail(text.error());
  if (dwInfoLevel & HTTP_QUERY_FLAG_NUMBER) {
    Result<DWORD> number = NumberOf(*text);
    if (!number) return Fail(number.error());
    // A numeric answer always needs exactly sizeof(DWORD) bytes, which is what a short buffer is
    // told.
    if (!lpBuffer || *lpdwBufferLength < sizeof(DWORD)) {
      *lpdwBufferLength = sizeof(DWORD);
      return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    std::memcpy(lpBuffer, &*number, sizeof(DWORD));
    *lpdwBufferLength = sizeof(DWORD);
    return TRUE;
  }
  std::u16string wide = ToUtf16(*text);
  // Sizes here are in bytes, terminator included: "200" needs 8 bytes, and on success the length
  // becomes 6, without the terminator.
  DWORD needed = static_cast<DWORD>((wide.size() + 1) * sizeof(WCHAR));
  if (!lpBuffer || *lpdwBufferLength < needed) {
    *lpdwBufferLength = needed;
    return Fail(ERROR_INSUFFICIENT_BUFFER);
  }
  std::memcpy(lpBuffer, wide.c_str(), needed);
  *lpdwBufferLength = needed - sizeof(WCHAR);
  return TRUE;
}

BOOL InternetReadFile(HINTERNET hFile, LPVOID lpBuffer, DWORD dwNumberOfBytesToRead, LPDWORD lpdwNumberOfBytesRead) {
  // After these checks the count is zeroed, so any later failure also reports nothing read.
  if (!lpdwNumberOfBytesRead || (!lpBuffer && dwNumberOfBytesToRead)) return Fail(ERROR_INVALID_PARAMETER);
  *lpdwNumberOfBytesRead = 0;
  auto request = LookupInternetHandle<Request>(hFile);
  if (!request) return Fail(ERROR_INVALID_HANDLE);
  // A successful read of 0 bytes marks the end of the body.
  Result<DWORD> read = request->transfer.Read(lpBuffer, dwNumberOfBytesToRead);
  if (!read) return Fail(read.error());
  *lpdwNumberOfBytesRead = *read;
  return TRUE;
}

HINTERNET InternetOpenUrlW(HINTERNET hInternet, LPCWSTR lpszUrl, LPCWSTR lpszHeaders, DWORD dwHeadersLength,
                           DWORD dwFlags, DWORD_PTR) {
  auto session = LookupInternetHandle<Session>(hInternet);
  if (!session) return Fail<HINTERNET>(ERROR_INVALID_HANDLE, nullptr);
  if (!lpszUrl) return Fail<HINTERNET>(ERROR_INVALID_PARAMETER, nullptr);
  // The URL is taken as zero-terminated. Its fragment is cut before escaping, and the rest is
  // escaped whole, so existing %XX sequences pass through.
  std::u16string_view url(lpszUrl);
  Result<UrlParts> parts = SplitUrl(url);
  if (!parts) return Fail<HINTERNET>(parts.code(), nullptr);
  // Only http and https are opened; other schemes fail before any network work.
  if (parts->scheme_number != INTERNET_SCHEME_HTTP && parts->scheme_number != INTERNET_SCHEME_HTTPS) {
    return Fail<HINTERNET>(ERROR_INTERNET_UNRECOGNIZED_SCHEME, nullptr);
  }
  auto request = std::make_shared<Request>();
  request->session = session;
  RequestSetup& setup = request->setup;
  std::u16string_view without_fragment = url.substr(0, url.find(u'#'));
  setup.url = EscapedUtf8(without_fragment);
  setup.agent = ToUtf8(session->agent);
  // The caller's flags are kept, and INTERNET_FLAG_SECURE is added when the URL is https.
  setup.flags = dwFlags | (parts->scheme_number == INTERNET_SCHEME_HTTPS ? INTERNET_FLAG_SECURE : 0);
  setup.access_type = session->access_type;
  setup.proxy = ToUtf8(session->proxy);
  setup.timeouts = session->timeouts;
  // The caller's headers are the only ones added. No Referer or Accept header is built on this
  // path, and no user name or password is set.
  setup.headers = HeaderLines(TextOf(lpszHeaders, dwHeadersLength));
  last_response_info.clear();
  Status sent = request->transfer.Send(setup);
  if (!sent) return Fail<HINTERNET>(sent.code(), nullptr);
  RememberResponse(request->transfer);
  // The handle is created only after the head arrived, so a failed open leaves no handle to close.
  return InsertInternetHandle(std::move(request));
}

BOOL InternetGetLastResponseInfoW(LPDWORD lpdwError, LPWSTR lpszBuffer, LPDWORD lpdwBufferLength) {
  if (!lpdwError || !lpdwBufferLength) return Fail(ERROR_INVALID_PARAMETER);
  *lpdwError = ERROR_SUCCESS;
  // The error code is always ERROR_SUCCESS. The text is the status line of this thread's last
  // refused response, or empty, in which case a size query with *length 0 is told 1.
  return GiveText(last_response_info, lpszBuffer, lpdwBufferLength);
}

BOOL InternetCloseHandle(HINTERNET hInternet) {
  if (!CloseInternetHandle(hInternet)) return Fail(ERROR_INVALID_HANDLE);
  return TRUE;
}

}  // extern "C"
