#include "wininet/trust.h"

namespace ce::wininet {
namespace {
std::string& File() {
  static std::string file;
  return file;
}
}  // namespace

void SetTrustedAuthorityFile(const std::string& pem_path) { File() = pem_path; }
const std::string& TrustedAuthorityFile() { return File(); }

}  // namespace ce::wininet
