// A web server on 127.0.0.1 for a test's own use (loopback_server.py, started with Debian's
// python3): the files of a folder, and addresses that misbehave on purpose ("/hang" never
// answers, "/endless" never ends, "/missing" is 404, "/nolength/<file>" has no length,
// "/redirect?to=" redirects, a POST echoes its body). With a certificate it speaks HTTPS.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace ce::testing {

namespace fs = std::filesystem;

// A certificate for 127.0.0.1 that is its own authority, made with openssl in `folder`.
struct TestCertificate {
  fs::path certificate;  // PEM; also the authority file to trust
  fs::path key;
};
TestCertificate MakeTestCertificate(const fs::path& folder);

class LoopbackServer {
 public:
  LoopbackServer(const fs::path& root, const TestCertificate* certificate = nullptr);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  bool Started() const { return port_ > 0; }
  int Port() const { return port_; }
  // "http://127.0.0.1:<port>" + path (https with a certificate).
  std::u16string Url(std::string_view path) const;

 private:
  pid_t pid_ = 0;
  int input_ = -1;
  int port_ = 0;
  bool secure_ = false;
};

}  // namespace ce::testing
