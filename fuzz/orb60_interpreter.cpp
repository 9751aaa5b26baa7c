// Any byte stream, in any pieces, must leave the virtual printer's interpreter standing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "driver/virtual/virtual_printer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // One printer for every input: a new one renders its glyphs again, which makes fuzzing
  // three times slower. What lasts beyond a job (the printer's settings) goes on from one
  // input to the next, so a finding that does not replay alone replays with the corpus.
  static auto printer = orb60::VirtualPrinter::Detached();
  if (size == 0) return 0;
  // The first byte picks the size of the pieces the host sends.
  size_t piece = 1 + data[0] % 64;
  std::span<const uint8_t> stream(data + 1, size - 1);
  for (size_t at = 0; at < stream.size(); at += piece)
    (void)printer->Feed(stream.subspan(at, std::min(piece, stream.size() - at)));
  (void)printer->TakeReplies();
  (void)printer->FinishJob();
  return 0;
}
