// Any bytes read as a .reg file must parse or fail with the line at fault, never more.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "registry/reg_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  ce::registry::RegFileProblem problem;
  (void)ce::registry::ParseRegText(text, &problem);
  return 0;
}
