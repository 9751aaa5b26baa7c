// Any bytes of a script file must parse into steps or into errors naming their lines; the
// steps are only parsed here, never run.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "automation/script.h"
#include "automation/script_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  ce::automation::Script script;
  (void)ce::automation::ParseScript(text, "/nonexistent/scripts", script);
  return 0;
}
