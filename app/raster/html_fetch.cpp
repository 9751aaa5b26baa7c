#include "app/raster/html_fetch.h"

#include <algorithm>

#include "app/printlink/print_progress.h"
#include "ce/codepages.h"
#include "ce/files.h"
#include "ce/imgdecmp.h"
#include "ce/modules.h"
#include "ce/user.h"

namespace vostrel {
namespace {

constexpr DWORD kPageFlagsHttp = 0x60414A82;
constexpr DWORD kPageFlagsHttps = INTERNET_FLAG_RAW_DATA | INTERNET_FLAG_EXISTING_CONNECT | INTERNET_FLAG_NO_CACHE_WRITE |
                                  INTERNET_FLAG_SECURE | INTERNET_FLAG_KEEP_CONNECTION | INTERNET_FLAG_NO_COOKIES |
                                  INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTP | INTERNET_FLAG_NO_UI |
                                  INTERNET_FLAG_TRANSFER_BINARY;
constexpr DWORD kImageFlagsHttp = 0x22414A90;
constexpr DWORD kImageFlagsHttps = INTERNET_FLAG_EXISTING_CONNECT | INTERNET_FLAG_NO_CACHE_WRITE |
                                   INTERNET_FLAG_MAKE_PERSISTENT | INTERNET_FLAG_SECURE |
                                   INTERNET_FLAG_KEEP_CONNECTION | INTERNET_FLAG_NO_COOKIES |
                                   INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTP | INTERNET_FLAG_NO_UI | INTERNET_FLAG_NEED_FILE;
// The decompressor is looked up in imgdecmp.dll by this ordinal, not by name.
constexpr WORD kDecompressorOrdinal = 1;
// The starting buffer size when the server sends no Content-Length; the read loop then grows the
// buffer by doubling.
constexpr DWORD kUnknownLength = 1024;

// Closes what a fetch opened, on every way out.
struct OpenHandles {
  HINTERNET session = nullptr;
  HINTERNET connection = nullptr;
  HINTERNET request = nullptr;
  ~OpenHandles() {
    // Closes the innermost handle first: request, then connection, then session. Handles never
    // opened are still null and are skipped.
    for (HINTERNET handle : {request, connection, session}) {
      if (handle) InternetCloseHandle(handle);
    }
  }
};

// The session of steps 1 and 2: 0, or the failure code.
int OpenSession(HINTERNET& session) {
  // Uses the system's preconfigured proxy settings.
  session = InternetOpenW(kHtmlAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  if (!session) return kHtmlNoSession;
  DWORD timeout = kHtmlTimeoutMs;
  // Sets one time-out for connecting, receiving and sending. The first option that cannot be set
  // ends the call with kHtmlNoTimeouts; the session stays in the caller's handle for it to close.
  for (DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT}) {
    if (!InternetSetOptionW(session, option, &timeout, sizeof(timeout))) return kHtmlNoTimeouts;
  }
  return kHtmlFetchOk;
}

// Non-zero lengths with null pointers make InternetCrackUrlW point each part into the cracked
// string rather than copy it. The parts are then valid only while that string lives, and they are
// not zero-terminated at their own end.
URL_COMPONENTSW PartsRecord() {
  URL_COMPONENTSW parts{};
  parts.dwStructSize = sizeof(parts);
  parts.dwSchemeLength = 32;
  parts.dwHostNameLength = 256;
  parts.dwUserNameLength = 128;
  parts.dwPasswordLength = 128;
  parts.dwUrlPathLength = 2048;
  parts.dwExtraInfoLength = 65535;
  return parts;
}

// An absent part gives an empty string. As a result, InternetConnectW gets empty user and password
// strings rather than null pointers.
std::u16string PartText(LPCWSTR part, DWORD length) { return part ? std::u16string(part, length) : std::u16string(); }

// Reads a device file whole into request.content. Only a failed open records error text; the size
// and read failures leave error_text as it was.
int FetchLocalPage(HtmlPageRequest& request, LPCWSTR path, std::u16string& base_address) {
  HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    RecordFetchError(request.error_text);
    return kHtmlLocalOpenFailed;
  }
  DWORD size = GetFileSize(file, nullptr);
  if (size == 0xFFFFFFFF) {
    CloseHandle(file);
    return kHtmlLocalSizeUnknown;
  }
  // The extra byte keeps the content zero-terminated.
  request.content.assign(static_cast<size_t>(size) + 1, '\0');
  base_address = path;
  DWORD read = 0;
  // An empty file skips the read: done is true and read stays 0, which matches a size of 0.
  BOOL done = size == 0 || ReadFile(file, request.content.data(), size, &read, nullptr);
  CloseHandle(file);
  if (!done || read != size) return kHtmlLocalReadFailed;
  request.length = size;
  return kHtmlFetchOk;
}

// Steps 5 to 11 for http and https.
int FetchRemotePage(HtmlPageRequest& request, const URL_COMPONENTSW& parts, OpenHandles& handles) {
  // The same flag set goes to both InternetConnectW and HttpOpenRequestW.
  DWORD flags = parts.nScheme == INTERNET_SCHEME_HTTPS ? kPageFlagsHttps : kPageFlagsHttp;
  std::u16string host = PartText(parts.lpszHostName, parts.dwHostNameLength);
  std::u16string user = PartText(parts.lpszUserName, parts.dwUserNameLength);
  std::u16string password = PartText(parts.lpszPassword, parts.dwPasswordLength);
  handles.connection = InternetConnectW(handles.session, host.c_str(), parts.nPort, user.c_str(), password.c_str(),
                                        INTERNET_SERVICE_HTTP, flags, 0);
  if (!handles.connection) return kHtmlNoConnection;
  // The accept-types list must end with a null entry.
  LPCWSTR accept[] = {u"*/*", nullptr};
  // lpszUrlPath points into the address itself, so the path sent runs to the end of the address,
  // extra info included.
  handles.request = HttpOpenRequestW(handles.connection, request.post_data.empty() ? u"GET" : u"POST",
                                     parts.lpszUrlPath, nullptr, nullptr, accept, flags, 0);
  if (!handles.request) return kHtmlNoRequest;
  BOOL sent;
  if (request.post_data.empty()) {
    sent = HttpSendRequestW(handles.request, nullptr, 0, nullptr, 0);
  } else {
    static const char16_t kFormHeader[] = u"Content-Type: application/x-www-form-urlencoded";
    // As many bytes as the data has characters, in the OEM code page, without a zero.
    std::vector<char> body(request.post_data.size() * 2 + 1, '\0');
    int made = WideCharToMultiByte(CP_OEMCP, 0, request.post_data.c_str(), static_cast<int>(request.post_data.size()),
                                   body.data(), static_cast<int>(body.size()), nullptr, nullptr);
    // At most as many bytes as the data has characters are sent. For u"a=1&b=2" made is 7 and
    // count is 7; a failed conversion makes made 0 and sends an empty body.
    DWORD count = static_cast<DWORD>(std::min<size_t>(request.post_data.size(), std::max(made, 0)));
    // The header length leaves out the array's terminating zero.
    sent = HttpSendRequestW(handles.request, kFormHeader, static_cast<DWORD>(std::size(kFormHeader) - 1), body.data(),
                            count);
  }
  if (!sent) return kHtmlSendFailed;
  DWORD status = 0, size = sizeof(status);
  if (!HttpQueryInfoW(handles.request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr)) {
    return kHtmlNoStatus;
  }
  if (status != 200) {
    // The library's word for "ask for the server's text", so the view shows no success text.
    SetLastError(ERROR_INTERNET_EXTENDED_ERROR);
    return kHtmlStatusNotOk;
  }
  DWORD length = 0;
  size = sizeof(length);
  if (!HttpQueryInfoW(handles.request, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &length, &size, nullptr)) {
    // With no Content-Length, reading starts with kUnknownLength bytes.
    length = kUnknownLength;
  }
  request.content.assign(static_cast<size_t>(length) + 1, '\0');
  DWORD so_far = 0;
  for (;;) {
    DWORD read = 0;
    // Each read fills only the space left before the reserved zero byte.
    if (!InternetReadFile(handles.request, request.content.data() + so_far, length - so_far, &read)) return kHtmlReadFailed;
    if (read == 0) break;
    so_far += read;
    // With no length given: length is 1024, a first read of 600 makes so_far 600, and 600 + 600 >=
    // 1024, so the buffer grows to 2049 bytes before the next read.
    if (so_far + read >= length) {
      length *= 2;
      request.content.resize(static_cast<size_t>(length) + 1);
    }
    // Keeps a zero right after the data read so far.
    request.content[so_far] = '\0';
  }
  request.length = so_far;
  return kHtmlFetchOk;
}

// The decompressor's data callback pulls up to `size` bytes from the opened URL. Returning 0 ends
// the data, both at the end of the stream and after a read failure; a failure also records the
// error text.
DWORD CALLBACK ReadImageData(LPSTR buffer, DWORD size, LPARAM user) {
  auto* request = reinterpret_cast<HtmlImageRequest*>(user);
  if (!request->url) return 0;
  DWORD read = 0;
  if (!InternetReadFile(request->url, buffer, size, &read)) {
    RecordFetchError(request->error_text);
    return 0;
  }
  return read;
}

void CALLBACK OnImageProgress(IImageRender* render, BOOL complete, LPARAM user) {
  auto* request = reinterpret_cast<HtmlImageRequest*>(user);
  // Acts only once rendering is complete and a bitmap is already there. If taking the final bitmap
  // fails, the request's bitmap is cleared.
  if (!complete || !request->bitmap || !render) return;
  if (render->GetBitmap(&request->bitmap, TRUE) < 0) request->bitmap = nullptr;
}

}  // namespace

HtmlImageRequest::~HtmlImageRequest() {
  // Closes the URL before the session it was opened in.
  if (url) InternetCloseHandle(url);
  if (session) InternetCloseHandle(session);
}

void RecordFetchError(std::u16string& error_text) {
  // The last error is saved because the WinINet call below can change it. It is restored at the
  // end, so callers such as LoadHtmlPage still read the original code.
  DWORD last_error = GetLastError();
  DWORD server_error = 0;
  WCHAR text[261] = {};
  DWORD length = 260;
  // The buffer holds 260 characters plus a zero. The length reported back is clamped to 260 before
  // copying.
  if (InternetGetLastResponseInfoW(&server_error, text, &length) && length > 0) {
    error_text.assign(text, std::min<DWORD>(length, 260));
  } else {
    error_text = FormatErrorText(last_error);
  }
  SetLastError(last_error);
}

int FetchHtmlPage(HtmlPageRequest& request, std::u16string& base_address) {
  OpenHandles handles;
  auto failed = [&](int code) {
    RecordFetchError(request.error_text);
    return code;
  };
  // A non-zero code is a failure.
  if (int code = OpenSession(handles.session)) return failed(code);
  std::u16string address = request.address;
  URL_COMPONENTSW parts = PartsRecord();
  if (!InternetCrackUrlW(address.c_str(), 0, 0, &parts)) {
    if (address.find(u"://") != std::u16string::npos) return failed(kHtmlBadAddress);
    // Reassigning the address frees the buffer the old parts pointed into, so the record is remade
    // before cracking again.
    address = u"file://" + address;
    parts = PartsRecord();
    if (!InternetCrackUrlW(address.c_str(), 0, 0, &parts)) return failed(kHtmlBadAddress);
  }
  switch (parts.nScheme) {
    case INTERNET_SCHEME_FILE:
      // File failures return without going through failed(); FetchLocalPage records text only when
      // the open fails.
      return FetchLocalPage(request, parts.lpszUrlPath, base_address);
    case INTERNET_SCHEME_HTTP:
    case INTERNET_SCHEME_HTTPS:
      if (int code = FetchRemotePage(request, parts, handles)) return failed(code);
      return kHtmlFetchOk;
    default:
      // Gives RecordFetchError a system code whose text names the unrecognized scheme.
      SetLastError(ERROR_INTERNET_UNRECOGNIZED_SCHEME);
      return failed(kHtmlUnsupportedScheme);
  }
}

int FetchHtmlImage(HtmlImageRequest& request, HWND dialog) {
  auto failed = [&](int code) {
    RecordFetchError(request.error_text);
    return code;
  };
  // The session and the URL handle live in the request and are closed by its destructor, so they
  // outlive this call.
  if (int code = OpenSession(request.session)) return failed(code);
  URL_COMPONENTSW parts = PartsRecord();
  if (!InternetCrackUrlW(request.address.c_str(), 0, 0, &parts)) return failed(kHtmlBadAddress);
  if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) {
    return failed(kHtmlUnsupportedScheme);
  }
  DWORD flags = parts.nScheme == INTERNET_SCHEME_HTTPS ? kImageFlagsHttps : kImageFlagsHttp;
  request.url = InternetOpenUrlW(request.session, request.address.c_str(), nullptr, 0, flags, 0);
  if (!request.url) return failed(kHtmlNoConnection);

  // The library is loaded for each picture and freed once decoding is done.
  HMODULE module = LoadLibraryW(u"imgdecmp.dll");
  auto decompress = module ? reinterpret_cast<HRESULT (*)(DECOMPRESSIMAGEINFO*)>(
                                 GetProcAddressW(module, MAKEINTRESOURCEW(kDecompressorOrdinal)))
                           : nullptr;
  HDC dc = GetDC(dialog);
  HRESULT status = E_FAIL;
  if (decompress) {
    DECOMPRESSIMAGEINFO info{};
    info.dwSize = DECOMPRESSIMAGEINFO_HANDHELD_SIZE;
    // The request's 4096-byte array is the decoder's working buffer.
    info.pbBuffer = request.buffer;
    info.dwBufferMax = sizeof(request.buffer);
    info.dwBufferCurrent = 0;
    info.phBM = &request.bitmap;
    info.ppImageRender = nullptr;
    info.iBitDepth = GetDeviceCaps(dc, BITSPIXEL);
    // Both callbacks get the request back through lParam.
    info.lParam = reinterpret_cast<LPARAM>(&request);
    info.hdc = dc;
    info.iScale = 100;
    // Full scale with no size limit.
    info.iMaxWidth = info.iMaxHeight = 0x7FFFFFFF;
    info.pfnGetData = ReadImageData;
    info.pfnImageProgress = OnImageProgress;
    info.crTransparentOverride = 0xFFFFFFFF;
    status = decompress(&info);
  }
  ReleaseDC(dialog, dc);
  if (module) FreeLibrary(module);
  // A missing decompressor leaves status at E_FAIL. That case, like a decode that gave no bitmap,
  // returns kHtmlNoSession without recording error text.
  if (status < 0 || !request.bitmap) return kHtmlNoSession;
  return kHtmlFetchOk;
}

}  // namespace vostrel
