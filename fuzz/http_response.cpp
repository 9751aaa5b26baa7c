// Any bytes a server answers with must end in a response or a failure of the internet
// library: never a crash, a hang or an unbounded read. A server on the loopback address, a
// thread of this program, answers every request with the input.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>

#include "ce/wininet.h"

namespace {

// Accepts one connection, reads the request up to the blank line that ends its headers, then sends
// the whole input and closes. Reading first means the reply comes after the request, as from a
// real server. The 64 KiB cap bounds the read when no blank line ever comes.
void Answer(int listener, const uint8_t* data, size_t size) {
  int client = accept(listener, nullptr, nullptr);
  if (client < 0) return;
  std::string request;
  char buffer[1024];
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
    ssize_t n = recv(client, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    request.append(buffer, static_cast<size_t>(n));
  }
  for (size_t sent = 0; sent < size;) {
    // MSG_NOSIGNAL turns a client that has already closed into an error here instead of a SIGPIPE
    // that would end the run; send may take part of the data, so the loop goes on from where it
    // stopped.
    ssize_t n = send(client, data + sent, size - sent, MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += static_cast<size_t>(n);
  }
  // The client then sees the end of the stream, which is the only end a body without a length has.
  shutdown(client, SHUT_RDWR);
  close(client);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The zeroed port lets the kernel pick a free one, which getsockname reads back, so parallel
  // runs never share a port.
  int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener, 1) != 0 || getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (listener >= 0) close(listener);
    return 0;
  }
  // The thread blocks in accept on the listener, so the listener is closed only after the join.
  std::thread server(Answer, listener, data, size);

  HINTERNET session = InternetOpenW(u"WinCE", INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
  // The 500 ms limits keep a response that never finishes from stalling the run.
  DWORD timeout = 500;
  for (DWORD option : {INTERNET_OPTION_CONNECT_TIMEOUT, INTERNET_OPTION_RECEIVE_TIMEOUT, INTERNET_OPTION_SEND_TIMEOUT}) {
    InternetSetOptionW(session, option, &timeout, sizeof timeout);
  }
  std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/page";
  std::u16string wide(url.begin(), url.end());
  // Without automatic redirects, a Location header in the input cannot send the library to another
  // server.
  if (HINTERNET request = InternetOpenUrlW(session, wide.c_str(), nullptr, 0, INTERNET_FLAG_NO_AUTO_REDIRECT, 0)) {
    DWORD number = 0, size_of = sizeof number;
    HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &number, &size_of, nullptr);
    // Each query writes the size it used back into size_of, so it is reset before the next one.
    size_of = sizeof number;
    HttpQueryInfoW(request, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &number, &size_of, nullptr);
    WCHAR text[64];
    // Only 64 characters (128 bytes), so most header sets exercise the buffer-too-small path.
    DWORD text_size = sizeof text;
    HttpQueryInfoW(request, HTTP_QUERY_RAW_HEADERS_CRLF, text, &text_size, nullptr);
    char body[4096];
    DWORD read = 0;
    while (InternetReadFile(request, body, sizeof body, &read) && read) {
    }
    InternetCloseHandle(request);
  }
  DWORD error = 0;
  WCHAR info[261];
  // One less than the 261 slots of info.
  DWORD info_length = 260;
  InternetGetLastResponseInfoW(&error, info, &info_length);
  InternetCloseHandle(session);
  server.join();
  close(listener);
  return 0;
}
