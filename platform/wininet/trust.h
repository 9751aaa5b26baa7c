// Which certificate authorities HTTPS trusts: the system's store, unless a test names a file
// of its own authorities (a certificate made by the test for its loopback server).
#pragma once

#include <string>

namespace ce::wininet {

void SetTrustedAuthorityFile(const std::string& pem_path);  // empty: the system's store
const std::string& TrustedAuthorityFile();

}  // namespace ce::wininet
