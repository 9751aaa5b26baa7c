/*
 * Fetches a page and its pictures for the control. An http or https address goes through the
 * internet library, with a fresh session per fetch and ten-second timeouts; any other address
 * becomes a device path that is read as a file. Handles are held by small wrappers that close them
 * when a fetch returns, so an early error return leaves nothing open. Pictures are decoded by the
 * image decoder as their bytes are read, and ResolveAddress turns relative links into full
 * addresses or paths.
 */
#include "htmlview/page_fetch.h"

#include <vector>

#include "ce/files.h"
#include "ce/imgdecmp.h"
#include "ce/wininet.h"

namespace ce::htmlview {
namespace {

constexpr DWORD kTimeoutMs = 10000;

struct InternetHandle {
  HINTERNET handle = nullptr;
  explicit InternetHandle(HINTERNET h) : handle(h) {}
  ~InternetHandle() {
    if (handle) InternetCloseHandle(handle);
  }
  InternetHandle(const InternetHandle&) = delete;
  InternetHandle& operator=(const InternetHandle&) = delete;
};

struct FileHandle {
  HANDLE handle;
  explicit FileHandle(HANDLE h) : handle(h) {}
  ~FileHandle() {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
};

// Every remote fetch opens its own session, and the caller closes it through InternetHandle.
Result<HINTERNET> OpenSession() {
  HINTERNET session = InternetOpenW(u"WinCE", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
  if (!session) return Error{GetLastError()};
  DWORD timeout = kTimeoutMs;
  for (DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT}) {
    InternetSetOptionW(session, option, &timeout, sizeof(timeout));
  }
  return session;
}

// An address that does not crack, or that has any other scheme, counts as not remote.
bool IsRemote(const std::u16string& address) {
  URL_COMPONENTSW parts{};
  parts.dwStructSize = sizeof(parts);
  return InternetCrackUrlW(address.c_str(), 0, 0, &parts) &&
         (parts.nScheme == INTERNET_SCHEME_HTTP || parts.nScheme == INTERNET_SCHEME_HTTPS);
}

Result<std::string> ReadLocal(const std::u16string& path) {
  FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  if (file.handle == INVALID_HANDLE_VALUE) return Error{GetLastError()};
  DWORD size = GetFileSize(file.handle, nullptr);
  if (size == 0xFFFFFFFF) return Error{GetLastError()};
  if (size > kMaxSourceBytes) return Error{ERROR_INTERNET_RESPONSE_TOO_LARGE};
  std::string bytes(size, '\0');
  DWORD read = 0;
  // An empty file skips the read and yields an empty string.
  if (size && (!ReadFile(file.handle, bytes.data(), size, &read, nullptr) || read != size)) return Error{ERROR_READ_FAULT};
  return bytes;
}

Result<std::string> ReadRemote(const std::u16string& address, const std::string& post) {
  InternetHandle session(CE_TRY(OpenSession()));
  URL_COMPONENTSW parts{};
  parts.dwStructSize = sizeof(parts);
  // Nonzero lengths with null buffers make the crack return pointers into the address itself,
  // together with the length of each part.
  parts.dwHostNameLength = 256;
  parts.dwUserNameLength = 128;
  parts.dwPasswordLength = 128;
  parts.dwUrlPathLength = 2048;
  if (!InternetCrackUrlW(address.c_str(), 0, 0, &parts)) return Error{GetLastError()};
  DWORD flags = INTERNET_FLAG_RAW_DATA | INTERNET_FLAG_KEEP_CONNECTION | INTERNET_FLAG_NO_UI;
  if (parts.nScheme == INTERNET_SCHEME_HTTPS) flags |= INTERNET_FLAG_SECURE;
  std::u16string host(parts.lpszHostName, parts.dwHostNameLength);
  std::u16string user = parts.lpszUserName ? std::u16string(parts.lpszUserName, parts.dwUserNameLength) : u"";
  std::u16string password = parts.lpszPassword ? std::u16string(parts.lpszPassword, parts.dwPasswordLength) : u"";
  InternetHandle connection(InternetConnectW(session.handle, host.c_str(), parts.nPort, user.c_str(), password.c_str(),
                                             INTERNET_SERVICE_HTTP, flags, 0));
  if (!connection.handle) return Error{GetLastError()};
  std::u16string object(parts.lpszUrlPath);
  LPCWSTR accept[] = {u"*/*", nullptr};
  InternetHandle request(HttpOpenRequestW(connection.handle, post.empty() ? u"GET" : u"POST", object.c_str(), nullptr,
                                          nullptr, accept, flags, 0));
  if (!request.handle) return Error{GetLastError()};
  std::u16string header = u"Content-Type: application/x-www-form-urlencoded";
  // Only a POST carries a body, sent with the form content type; a GET sends no extra headers.
  BOOL sent = post.empty() ? HttpSendRequestW(request.handle, nullptr, 0, nullptr, 0)
                           : HttpSendRequestW(request.handle, header.c_str(), static_cast<DWORD>(header.size()),
                                              const_cast<char*>(post.data()), static_cast<DWORD>(post.size()));
  if (!sent) return Error{GetLastError()};
  DWORD status = 0, length = sizeof(status);
  if (!HttpQueryInfoW(request.handle, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &length, nullptr)) {
    return Error{GetLastError()};
  }
  // Any status other than 200, such as 404, fails the fetch.
  if (status != 200) return Error{ERROR_INTERNET_EXTENDED_ERROR};
  std::string bytes;
  char chunk[4096];
  for (;;) {
    DWORD read = 0;
    if (!InternetReadFile(request.handle, chunk, sizeof(chunk), &read)) return Error{GetLastError()};
    if (read == 0) break;
    // The size is checked before appending, so a body of exactly 16 MiB (16,777,216 bytes) is kept
    // and one byte more fails the whole fetch.
    if (bytes.size() + read > kMaxSourceBytes) return Error{ERROR_INTERNET_RESPONSE_TOO_LARGE};
    bytes.append(chunk, read);
  }
  return bytes;
}

// Exactly one of the two is set: the request for a remote picture, or the file for a local one.
struct PictureSource {
  HINTERNET request = nullptr;
  HANDLE file = INVALID_HANDLE_VALUE;
};

// The decoder calls this each time it wants more bytes; a failed read reports 0 bytes, the same as
// the end of the data.
DWORD CALLBACK ReadPictureData(LPSTR buffer, DWORD size, LPARAM parameter) {
  auto* source = reinterpret_cast<PictureSource*>(parameter);
  DWORD read = 0;
  if (source->request) {
    if (!InternetReadFile(source->request, buffer, size, &read)) return 0;
  } else if (source->file != INVALID_HANDLE_VALUE) {
    if (!ReadFile(source->file, buffer, size, &read, nullptr)) return 0;
  }
  return read;
}

// The source reaches ReadPictureData through lParam, so it must outlive this call; the decoder
// reads through a 4096-byte buffer and writes its result into bitmap.
Result<HBITMAP> Decode(PictureSource& source) {
  std::vector<BYTE> buffer(4096);
  HBITMAP bitmap = nullptr;
  DECOMPRESSIMAGEINFO info{};
  info.dwSize = sizeof(info);
  info.pbBuffer = buffer.data();
  info.dwBufferMax = static_cast<DWORD>(buffer.size());
  info.phBM = &bitmap;
  info.iBitDepth = 16;
  info.lParam = reinterpret_cast<LPARAM>(&source);
  info.iScale = 100;
  info.iMaxWidth = info.iMaxHeight = 0x7FFFFFFF;
  info.pfnGetData = ReadPictureData;
  info.crTransparentOverride = 0xFFFFFFFF;
  // A negative result and a missing bitmap both become ERROR_INVALID_DATA.
  if (DecompressImageIndirect(&info) < 0 || !bitmap) return Error{ERROR_INVALID_DATA};
  return bitmap;
}

}  // namespace

// An address that does not crack is taken as a path unless it contains "://", so "\Windows\a.htm"
// comes back unchanged. A cracked file address has its slashes turned into backslashes, and every
// other scheme gives an empty string.
std::u16string LocalPathOf(const std::u16string& address) {
  URL_COMPONENTSW parts{};
  parts.dwStructSize = sizeof(parts);
  parts.dwUrlPathLength = 2048;
  if (!InternetCrackUrlW(address.c_str(), 0, 0, &parts)) {
    return address.find(u"://") == std::u16string::npos ? address : std::u16string();
  }
  if (parts.nScheme != INTERNET_SCHEME_FILE) return {};
  std::u16string path(parts.lpszUrlPath, parts.dwUrlPathLength);
  for (char16_t& c : path) {
    if (c == u'/') c = u'\\';
  }
  return path;
}

// Remote addresses go over the network and carry post; local addresses ignore post and read the
// file. An address that is neither fails as an unrecognized scheme.
Result<std::string> FetchPage(const std::u16string& address, const std::string& post) {
  if (IsRemote(address)) return ReadRemote(address, post);
  std::u16string path = LocalPathOf(address);
  if (path.empty()) return Error{ERROR_INTERNET_UNRECOGNIZED_SCHEME};
  return ReadLocal(path);
}

Result<HBITMAP> FetchPicture(const std::u16string& address) {
  PictureSource source;
  if (IsRemote(address)) {
    InternetHandle session(CE_TRY(OpenSession()));
    InternetHandle request(InternetOpenUrlW(session.handle, address.c_str(), nullptr, 0, INTERNET_FLAG_NO_UI, 0));
    if (!request.handle) return Error{GetLastError()};
    DWORD status = 0, length = sizeof(status);
    if (!HttpQueryInfoW(request.handle, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &length, nullptr) ||
        status != 200) {
      return Error{ERROR_INTERNET_EXTENDED_ERROR};
    }
    // The request handle stays open until this function returns, so the whole decode runs while
    // the handle is still open.
    source.request = request.handle;
    return Decode(source);
  }
  std::u16string path = LocalPathOf(address);
  if (path.empty()) return Error{ERROR_INTERNET_UNRECOGNIZED_SCHEME};
  FileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
  if (file.handle == INVALID_HANDLE_VALUE) return Error{GetLastError()};
  source.file = file.handle;
  return Decode(source);
}

// Example: base "\Windows\page.htm" and target "pics/a.gif" become "\Windows\pics\a.gif". A target
// that starts with a slash, such as "/a.gif", becomes the absolute path "\a.gif". When the base
// has no folder, the target is placed under "\".
std::u16string ResolveAddress(const std::u16string& base, const std::u16string& target) {
  URL_COMPONENTSW parts{};
  parts.dwStructSize = sizeof(parts);
  // A target that cracks on its own is a complete address and is returned unchanged.
  if (InternetCrackUrlW(target.c_str(), 0, 0, &parts)) return target;
  if (IsRemote(base)) {
    std::vector<WCHAR> combined(2084);
    DWORD length = static_cast<DWORD>(combined.size());
    // If combining fails, for example because the result does not fit the 2084-character buffer,
    // the bare target is returned.
    if (InternetCombineUrlW(base.c_str(), target.c_str(), combined.data(), &length, ICU_NO_ENCODE)) {
      return std::u16string(combined.data(), length);
    }
    return target;
  }
  std::u16string path = LocalPathOf(base);
  std::u16string relative = target;
  for (char16_t& c : relative) {
    if (c == u'/') c = u'\\';
  }
  if (!relative.empty() && relative[0] == u'\\') return relative;
  size_t separator = path.find_last_of(u"\\");
  return (separator == std::u16string::npos ? std::u16string(u"\\") : path.substr(0, separator + 1)) + relative;
}

}  // namespace ce::htmlview
