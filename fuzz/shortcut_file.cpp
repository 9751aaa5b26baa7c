// Any bytes of a shortcut file, read as the shell reads them (text in the device's ANSI page,
// here its default 1252), must give a target or a failure; a target read must be written
// back as a shortcut that reads as the same target.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "aygshell/shortcut_format.h"
#include "kernel/codepage_converter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > ce::aygshell::kMaxShortcutFile) return 0;  // the reader refuses larger files
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto text = ce::DecodeText(1252, bytes);
  if (!text) return 0;
  auto target = ce::aygshell::ParseShortcut(*text);
  if (!target) return 0;
  auto written = ce::aygshell::FormatShortcut(*target);
  if (!written) return 0;  // a target the writer refuses (too long, a NUL)
  auto read_back = ce::aygshell::ParseShortcut(*written);
  if (!read_back || *read_back != *target) std::abort();
  return 0;
}
