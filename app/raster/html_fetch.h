// Fetching for the HTML printing dialog on platforms whose HTML view does not fetch by itself:
// a page (a device file, or an http or https address) into memory, and an inline picture
// decoded as it arrives from the network. Both run synchronously on the caller's thread.
//
//   HtmlPageRequest request{u"http://host/page.htm", u""};
//   std::u16string base;
//   if (FetchHtmlPage(request, base) == kHtmlFetchOk) ... request.content ...
#pragma once

#include <string>
#include <vector>

#include "ce/gdi.h"
#include "ce/wininet.h"

namespace vostrel {

// The failure codes of the fetches; any other than kHtmlFetchOk is a failure.
inline constexpr int kHtmlFetchOk = 0;
inline constexpr int kHtmlNoSession = 1;
inline constexpr int kHtmlBadAddress = 2;
inline constexpr int kHtmlUnsupportedScheme = 3;
inline constexpr int kHtmlNoConnection = 4;
inline constexpr int kHtmlNoRequest = 5;
inline constexpr int kHtmlSendFailed = 6;
inline constexpr int kHtmlNoStatus = 8;
inline constexpr int kHtmlStatusNotOk = 9;
inline constexpr int kHtmlReadFailed = 13;
inline constexpr int kHtmlNoTimeouts = 15;
inline constexpr int kHtmlLocalOpenFailed = 100;
inline constexpr int kHtmlLocalReadFailed = 101;
inline constexpr int kHtmlLocalSizeUnknown = 102;

// The agent name and the time-outs (milliseconds) of every request.
inline constexpr char16_t kHtmlAgent[] = u"WinCE";
inline constexpr DWORD kHtmlTimeoutMs = 10000;

struct HtmlPageRequest {
  std::u16string address;
  std::u16string post_data;  // empty: GET
  std::u16string error_text;
  std::vector<char> content;  // the page's bytes, then a zero byte
  DWORD length = 0;           // of the page, without the zero
};

struct HtmlImageRequest {
  explicit HtmlImageRequest(std::u16string image_address) : address(std::move(image_address)) {}
  ~HtmlImageRequest();
  HtmlImageRequest(const HtmlImageRequest&) = delete;
  HtmlImageRequest& operator=(const HtmlImageRequest&) = delete;

  std::u16string address;
  std::u16string error_text;
  BYTE buffer[4096] = {};
  HBITMAP bitmap = nullptr;  // the caller's once made
  HINTERNET session = nullptr;
  HINTERNET url = nullptr;
};

// The server's last response text, else the system's text of the last error, as the
// request's error text.
void RecordFetchError(std::u16string& error_text);
// Sets `base_address` to the device path when the page is a file.
int FetchHtmlPage(HtmlPageRequest& request, std::u16string& base_address);
// `dialog`: whose screen depth the picture is made at.
int FetchHtmlImage(HtmlImageRequest& request, HWND dialog);

}  // namespace vostrel
