// Any bytes read as a ".fnt" file: refused unless the size is one of the two fonts', and a
// font that is taken downloads within the buffer the editor makes for it, whatever its records
// claim.
//
// Seeds (corpus/font_file): an empty font A, font B with all 224 codes defined, font A with
// one glyph and one record naming another code, and files of 0, 3809 and 10975 bytes, all
// written byte by byte with python3 (bytearray of the size, the records filled by offset).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "applet/user_font.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace applet;
  auto font = UserFont::FromFile(std::span<const uint8_t>(data, size));
  if (!font) return 0;
  if (font->block.size() != size) std::abort();
  for (ResetFirst reset : {ResetFirst::No, ResetFirst::Yes})
    for (TestPrint test : {TestPrint::No, TestPrint::Yes}) {
      auto bytes = BuildFontDownload(*font, reset, test, KanjiPrinter::Yes, 0xFF);
      if (bytes.size() > size_t(DownloadCapacity(font->kind))) std::abort();
    }
  return 0;
}
