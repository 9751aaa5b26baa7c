/*
 * Runs one HTTP exchange through a libcurl easy handle attached to a private multi handle, turned
 * by hand from the caller's thread. Send configures the easy handle from a copied RequestSetup,
 * then Pump drives curl_multi_perform until the header callback marks the final head done. Read
 * calls Pump again only when the buffered body is used up. The static OnHeader and OnBody
 * callbacks receive this object as their user pointer and feed the status, headers, pending body
 * buffer and the progress counter that Pump watches for its idle time-out. Finish records the
 * first error and detaches the easy handle, after which Pump stops and Read drains what is left
 * before reporting that error.
 */
#include "wininet/http_transfer.h"

#include <curl/curl.h>
#include <openssl/x509_vfy.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "wininet/trust.h"

namespace ce::wininet {
namespace {

using Clock = std::chrono::steady_clock;

// curl_global_init must not run from several threads at once, so std::call_once makes the first
// Send on any thread perform it exactly once.
void StartCurlOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::string Lower(std::string_view text) {
  std::string out(text);
  // Casting to unsigned char first keeps std::tolower defined for bytes above 0x7F.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

// Drops leading spaces and tabs, and trailing spaces, tabs, CR and LF, so a header line's CRLF and
// the padding around a value both disappear.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' || text.back() == '\n')) {
    text.remove_suffix(1);
  }
  return text;
}

// Reads the OpenSSL verification result libcurl kept for the handle. Name mismatches map to the
// certificate-name error and expiry or not-yet-valid to the date error. Any other result,
// including 0, maps to the invalid-authority error.
DWORD CertificateError(CURL* easy) {
  long verify = 0;
  curl_easy_getinfo(easy, CURLINFO_SSL_VERIFYRESULT, &verify);
  switch (verify) {
    case X509_V_ERR_HOSTNAME_MISMATCH:
    case X509_V_ERR_IP_ADDRESS_MISMATCH: return ERROR_INTERNET_SEC_CERT_CN_INVALID;
    case X509_V_ERR_CERT_HAS_EXPIRED:
    case X509_V_ERR_CERT_NOT_YET_VALID: return ERROR_INTERNET_SEC_CERT_DATE_INVALID;
    default: return ERROR_INTERNET_INVALID_CA;
  }
}

// Translates the libcurl result of a finished transfer into the library's codes; any code not
// listed becomes the internal-error code.
DWORD ErrorOf(CURLcode code, CURL* easy) {
  switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return ERROR_INTERNET_NAME_NOT_RESOLVED;
    case CURLE_COULDNT_CONNECT: return ERROR_INTERNET_CANNOT_CONNECT;
    case CURLE_OPERATION_TIMEDOUT: return ERROR_INTERNET_TIMEOUT;
    case CURLE_PEER_FAILED_VERIFICATION: return CertificateError(easy);
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER: return ERROR_INTERNET_SECURITY_CHANNEL_ERROR;
    // A redirect to a scheme RedirectProtocols forbids fails as an unsupported protocol, so both
    // that and passing Send's limit of ten redirects report a failed redirect.
    case CURLE_TOO_MANY_REDIRECTS:
    case CURLE_UNSUPPORTED_PROTOCOL: return ERROR_HTTP_REDIRECT_FAILED;
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR: return ERROR_INTERNET_CONNECTION_RESET;
    case CURLE_PARTIAL_FILE: return ERROR_INTERNET_CONNECTION_ABORTED;
    case CURLE_OUT_OF_MEMORY: return ERROR_NOT_ENOUGH_MEMORY;
    default: return ERROR_INTERNET_INTERNAL_ERROR;
  }
}

// Chooses where libcurl may follow redirects: by default https stays on https and http on http,
// and the matching INTERNET_FLAG_IGNORE_REDIRECT_TO_* flag also allows the other scheme.
const char* RedirectProtocols(const RequestSetup& setup) {
  bool secure = setup.url.starts_with("https:");
  if (secure) return (setup.flags & INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTP) ? "http,https" : "https";
  return (setup.flags & INTERNET_FLAG_IGNORE_REDIRECT_TO_HTTPS) ? "http,https" : "http";
}

}  // namespace

struct HttpTransfer::Curl {
  CURL* easy = nullptr;
  CURLM* multi = nullptr;
  curl_slist* headers = nullptr;
  bool attached = false;

  // The easy handle leaves the multi handle before either is cleaned up, and the header list goes
  // last because the easy handle points at it until then.
  ~Curl() {
    if (attached) curl_multi_remove_handle(multi, easy);
    if (easy) curl_easy_cleanup(easy);
    if (multi) curl_multi_cleanup(multi);
    curl_slist_free_all(headers);
  }
};

HttpTransfer::HttpTransfer() = default;
HttpTransfer::~HttpTransfer() = default;

// Names are stored lowercased, so the wanted name is lowercased too; with duplicate headers the
// first one received wins.
const std::string* HttpTransfer::Header(std::string_view name) const {
  std::string wanted = Lower(name);
  for (const auto& [key, value] : headers_) {
    if (key == wanted) return &value;
  }
  return nullptr;
}

// Rebuilds the head from stored data, so names come back lowercased, values trimmed, and the text
// ends with an empty line.
std::string HttpTransfer::RawHeaders() const {
  std::string out = status_line_ + "\r\n";
  for (const auto& [key, value] : headers_) out += key + ": " + value + "\r\n";
  return out + "\r\n";
}

// Returning the full size*count tells libcurl the line was taken; a smaller value would make it
// abort the transfer.
size_t HttpTransfer::OnHeader(char* data, size_t size, size_t count, void* self) {
  static_cast<HttpTransfer*>(self)->OnHeaderLine(std::string_view(data, size * count));
  return size * count;
}

void HttpTransfer::OnHeaderLine(std::string_view line) {
  // Any header line counts as activity for Pump's idle time-out.
  ++progress_;
  line = Trim(line);
  // libcurl passes the head of every response, including 1xx and followed redirects, so a new
  // status line discards the previous headers and only the last head remains.
  if (line.starts_with("HTTP/")) {
    headers_.clear();
    status_line_ = std::string(line);
    size_t space = line.find(' ');
    status_code_ = 0;
    // Parses the digits after the first space, so "HTTP/1.1 404 Not Found" gives 404. A line with
    // no space or no digits leaves 0, and at most four digits are read.
    for (size_t i = space == std::string_view::npos ? line.size() : space + 1;
         i < line.size() && line[i] >= '0' && line[i] <= '9' && status_code_ < 1000; ++i) {
      status_code_ = status_code_ * 10 + (line[i] - '0');
    }
    return;
  }
  // The empty line ends a head. It is final unless it was a 1xx interim response, or a 3xx with a
  // Location that libcurl will follow because auto-redirect is on.
  if (line.empty()) {
    bool interim = status_code_ / 100 == 1;
    bool followed = status_code_ / 100 == 3 && Header("location") &&
                    (setup_.flags & INTERNET_FLAG_NO_AUTO_REDIRECT) == 0;
    if (!interim && !followed) head_done_ = true;
    return;
  }
  size_t colon = line.find(':');
  // Lines without a colon are ignored, and at most 256 headers are kept for a response.
  if (colon == std::string_view::npos || headers_.size() >= 256) return;
  headers_.emplace_back(Lower(Trim(line.substr(0, colon))), std::string(Trim(line.substr(colon + 1))));
}

// Any body byte means the final head is complete, which also ends Send's wait.
size_t HttpTransfer::OnBody(char* data, size_t size, size_t count, void* self_pointer) {
  auto* self = static_cast<HttpTransfer*>(self_pointer);
  size_t bytes = size * count;
  ++self->progress_;
  self->head_done_ = true;
  // Checked before appending. A chunk that would take the total past 64 MiB sets too_large_ and
  // makes libcurl abort, which Pump reports as ERROR_INTERNET_RESPONSE_TOO_LARGE.
  if (self->body_bytes_ + bytes > kMaxResponseBytes) {
    self->too_large_ = true;
    return CURL_WRITEFUNC_ERROR;
  }
  self->body_bytes_ += bytes;
  // Once Read has consumed everything buffered, the buffer restarts empty instead of growing with
  // the whole body.
  if (self->pending_offset_ == self->pending_.size()) {
    self->pending_.clear();
    self->pending_offset_ = 0;
  }
  self->pending_.append(data, bytes);
  return bytes;
}

// Keeps the first error recorded, so a later time-out cannot replace the real cause.
void HttpTransfer::Finish(DWORD error) {
  done_ = true;
  if (error_ == ERROR_SUCCESS) error_ = error;
  if (curl_ && curl_->attached) {
    curl_multi_remove_handle(curl_->multi, curl_->easy);
    curl_->attached = false;
  }
}

template <class Ready>
void HttpTransfer::Pump(Ready ready) {
  // last_move is the last sign of life; it is reset on connection and after every header or body
  // callback.
  Clock::time_point last_move = Clock::now();
  unsigned long long seen = progress_;
  bool connected = false;
  while (!done_ && !ready()) {
    int running = 0;
    curl_multi_perform(curl_->multi, &running);
    int left = 0;
    // Drains every queued message. A CURLMSG_DONE ends the transfer, and too_large_ takes
    // precedence because the abort it causes would otherwise map to the internal-error code.
    while (CURLMsg* message = curl_multi_info_read(curl_->multi, &left)) {
      if (message->msg != CURLMSG_DONE) continue;
      CURLcode code = message->data.result;
      Finish(too_large_ ? ERROR_INTERNET_RESPONSE_TOO_LARGE
                        : code == CURLE_OK ? ERROR_SUCCESS : ErrorOf(code, curl_->easy));
    }
    if (done_ || ready()) break;
    curl_off_t connect_time = 0;
    if (!connected && curl_easy_getinfo(curl_->easy, CURLINFO_CONNECT_TIME_T, &connect_time) == CURLE_OK &&
        connect_time > 0) {
      connected = true;
      last_move = Clock::now();
    }
    if (progress_ != seen) {
      seen = progress_;
      last_move = Clock::now();
    }
    // Before connecting, the allowance is connect plus send time: 60000 + 30000 = 90000 ms with
    // the defaults. After connecting it is the receive time, where 0 is raised to 1 ms.
    DWORD limit = connected ? std::max(setup_.timeouts.receive_ms, 1u)
                            : setup_.timeouts.connect_ms + std::max(setup_.timeouts.send_ms, 1u);
    if (Clock::now() - last_move >= std::chrono::milliseconds(limit)) {
      Finish(ERROR_INTERNET_TIMEOUT);
      break;
    }
    // Waits up to 20 ms for socket activity, so the loop neither spins nor checks the time-out
    // less often than that.
    curl_multi_poll(curl_->multi, nullptr, 0, 20, nullptr);
  }
}

Status HttpTransfer::Send(const RequestSetup& setup) {
  // sent_ turns true before the first wait, so even a send that failed cannot be repeated on this
  // object.
  if (sent_) return Error{ERROR_INTERNET_INCORRECT_HANDLE_STATE};
  StartCurlOnce();
  setup_ = setup;
  curl_ = std::make_unique<Curl>();
  curl_->easy = curl_easy_init();
  curl_->multi = curl_multi_init();
  if (!curl_->easy || !curl_->multi) return Error{ERROR_NOT_ENOUGH_MEMORY};
  CURL* easy = curl_->easy;
  curl_easy_setopt(easy, CURLOPT_URL, setup_.url.c_str());
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  // The first request may only be http or https; redirect targets are narrowed further by
  // RedirectProtocols.
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, RedirectProtocols(setup_));
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, (setup_.flags & INTERNET_FLAG_NO_AUTO_REDIRECT) ? 0L : 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 10L);
  // A connect time-out of 0 would mean libcurl's own default, so it is raised to 1 ms.
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::max(setup_.timeouts.connect_ms, 1u)));
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  // When a trusted authority file is set, CAPATH is cleared so that verification uses only that
  // file.
  if (!TrustedAuthorityFile().empty()) {
    curl_easy_setopt(easy, CURLOPT_CAINFO, TrustedAuthorityFile().c_str());
    curl_easy_setopt(easy, CURLOPT_CAPATH, nullptr);
  }
  // An empty proxy string turns proxies off, including those from the environment; the
  // preconfigured type leaves libcurl's own choice.
  if (setup_.access_type == INTERNET_OPEN_TYPE_DIRECT) curl_easy_setopt(easy, CURLOPT_PROXY, "");
  if (setup_.access_type == INTERNET_OPEN_TYPE_PROXY) curl_easy_setopt(easy, CURLOPT_PROXY, setup_.proxy.c_str());
  if (!setup_.agent.empty()) curl_easy_setopt(easy, CURLOPT_USERAGENT, setup_.agent.c_str());
  if (!setup_.user.empty() && (setup_.flags & INTERNET_FLAG_NO_AUTH) == 0) {
    curl_easy_setopt(easy, CURLOPT_USERNAME, setup_.user.c_str());
    curl_easy_setopt(easy, CURLOPT_PASSWORD, setup_.password.c_str());
  }
  if (setup_.verb == "GET") {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  } else if (setup_.verb == "POST") {
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(setup_.body.size()));
    // COPYPOSTFIELDS makes libcurl keep its own copy. The size is set first so that bodies
    // containing zero bytes are sent in full.
    curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, setup_.body.data());
  } else if (setup_.verb == "HEAD") {
    curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
  } else {
    curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, setup_.verb.c_str());
  }
  // An empty Expect: header stops libcurl from adding Expect: 100-continue to request bodies.
  curl_->headers = curl_slist_append(curl_->headers, "Expect:");
  for (const std::string& header : setup_.headers) curl_->headers = curl_slist_append(curl_->headers, header.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, curl_->headers);
  curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HttpTransfer::OnHeader);
  // Both callbacks get this object's address, so it must stay in place while the transfer lives,
  // which the deleted copy operations help ensure.
  curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpTransfer::OnBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
  if (curl_multi_add_handle(curl_->multi, easy) != CURLM_OK) return Error{ERROR_INTERNET_INTERNAL_ERROR};
  curl_->attached = true;
  sent_ = true;
  // Waits only for the head; the body is left for Read to pull.
  Pump([this] { return head_done_; });
  // A transfer that ended without a final head reports its recorded error, or an invalid server
  // response if it ended cleanly.
  if (!head_done_) return Error{error_ != ERROR_SUCCESS ? error_ : ERROR_HTTP_INVALID_SERVER_RESPONSE};
  return Ok();
}

Result<DWORD> HttpTransfer::Read(void* buffer, DWORD size) {
  if (!sent_) return Error{ERROR_INTERNET_INCORRECT_HANDLE_STATE};
  if (size == 0) return DWORD{0};
  // Pumps only when everything buffered has been read, and stops as soon as new bytes arrive or
  // the transfer ends.
  if (pending_offset_ == pending_.size()) Pump([this] { return pending_offset_ < pending_.size(); });
  size_t available = pending_.size() - pending_offset_;
  if (available > 0) {
    DWORD count = static_cast<DWORD>(std::min<size_t>(available, size));
    std::memcpy(buffer, pending_.data() + pending_offset_, count);
    pending_offset_ += count;
    return count;
  }
  // Buffered bytes are handed out before any error, so a failing transfer still yields what
  // arrived; after a clean end the result is 0.
  if (error_ != ERROR_SUCCESS) return Error{error_};
  return DWORD{0};
}

}  // namespace ce::wininet
