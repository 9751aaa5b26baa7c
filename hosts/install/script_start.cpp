#include "hosts/install/script_start.h"

#include <cstdlib>

namespace ce::install {

ScriptStart::ScriptStart() {
  if (const char* script = std::getenv("CE_SCRIPT"); script && *script) script_ = script;
}

bool ScriptStart::Happened() const {
  if (!script_) return true;
  const char* now = std::getenv("CE_SCRIPT");
  return !now || *script_ != now;  // gone, or CE_SCRIPT_NEXT took its place
}

}  // namespace ce::install
