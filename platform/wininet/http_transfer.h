// One HTTP or HTTPS exchange over libcurl, driven from the caller's thread: sending waits for
// the response's head, and each read pulls more of the body from the network only when what
// has arrived is used up, so a body is never held whole here. A body longer than
// kMaxResponseBytes ends the transfer and fails the read that reaches it.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ce/wininet.h"
#include "kernel/result.h"

namespace ce::wininet {

inline constexpr size_t kMaxResponseBytes = 64u << 20;

struct Timeouts {
  DWORD connect_ms = 60000;
  DWORD send_ms = 30000;
  DWORD receive_ms = 30000;
};

struct RequestSetup {
  std::string url;  // UTF-8, escaped as sent
  std::string verb = "GET";
  std::string agent;
  std::vector<std::string> headers;  // "Name: value"
  std::string body;
  DWORD flags = 0;
  DWORD access_type = INTERNET_OPEN_TYPE_PRECONFIG;
  std::string proxy;
  std::string user;
  std::string password;
  Timeouts timeouts;
};

class HttpTransfer {
 public:
  HttpTransfer();
  ~HttpTransfer();
  HttpTransfer(const HttpTransfer&) = delete;
  HttpTransfer& operator=(const HttpTransfer&) = delete;

  // Sends the request and waits for the head of the final response.
  Status Send(const RequestSetup& setup);
  bool sent() const { return sent_; }

  // Up to `size` bytes of the body; 0 at its end.
  Result<DWORD> Read(void* buffer, DWORD size);

  int status_code() const { return status_code_; }
  const std::string& status_line() const { return status_line_; }
  // The value of the response's header (name without case), when it has one.
  const std::string* Header(std::string_view name) const;
  std::string RawHeaders() const;

 private:
  struct Curl;
  static size_t OnHeader(char* data, size_t size, size_t count, void* self);
  static size_t OnBody(char* data, size_t size, size_t count, void* self);
  void OnHeaderLine(std::string_view line);
  // Runs the transfer until `ready` holds, it ends, or nothing moves for the time-out.
  template <class Ready>
  void Pump(Ready ready);
  void Finish(DWORD error);

  std::unique_ptr<Curl> curl_;
  RequestSetup setup_;
  bool sent_ = false;
  bool head_done_ = false;
  bool done_ = false;
  DWORD error_ = ERROR_SUCCESS;
  bool too_large_ = false;
  unsigned long long progress_ = 0;
  size_t body_bytes_ = 0;
  int status_code_ = 0;
  std::string status_line_;
  std::vector<std::pair<std::string, std::string>> headers_;
  std::string pending_;
  size_t pending_offset_ = 0;
};

}  // namespace ce::wininet
