// Rendering a 1 MB text-mode job (setup block, lines of text in a few print modes, sent in
// pieces of 64 bytes as the text job sends them) and writing its paper as PNG.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "driver/virtual/png_file.h"
#include "driver/virtual/virtual_printer.h"

namespace {

// Builds a job of the fixed setup bytes, then the sample lines repeated in turn until the job
// reaches size bytes. It is then cut to exactly size, which may split a line or an escape, and
// five closing bytes are appended. For 1 << 20 the job is 1048581 bytes.
std::vector<uint8_t> TextJob(size_t size) {
  const uint8_t setup[] = {0x1B, 0x25, 0x00, 0x1B, 0x56, 0x00, 0x1B, 0x7B, 0x00, 0x1B, 0x2D, 0x02,
                           0x1D, 0x4C, 0x00, 0x00, 0x1D, 0x57, 0x80, 0x01, 0x1B, 0x32, 0x1B, 0x52,
                           0x00, 0x1B, 0x21, 0x00, 0x1B, 0x20, 0x00};
  std::vector<uint8_t> job(std::begin(setup), std::end(setup));
  const std::string lines[] = {
      "Item 0001  Coffee beans, 500 g\t   7.90\r\n",
      "A longer line of receipt text that is wrapped by the printer at its print width.\r\n",
      "\x1b!\x08Subtotal\x1b!\x00\t  15.80\r\n",
      "\x1b!\x30TOTAL 15.80\x1b!\x00\r\n",
      "Caf\xe9 cr\xe8me \x80 1,50  \xbd price\r\n",
  };
  for (size_t i = 0; job.size() < size; ++i) {
    const std::string& line = lines[i % std::size(lines)];
    job.insert(job.end(), line.begin(), line.end());
  }
  job.resize(size);
  job.insert(job.end(), {0x0D, 0x0A, 0x1B, 0x4A, 0x22});
  return job;
}

// One printer serves all three iterations. The PNG name carries the process id so parallel runs do
// not overwrite each other's file.
void BM_RenderTextJobToPng(benchmark::State& state) {
  const std::vector<uint8_t> job = TextJob(size_t(state.range(0)));
  std::filesystem::path png = std::filesystem::temp_directory_path() /
                              ("bench-orb60-" + std::to_string(getpid()) + ".png");
  auto printer = orb60::VirtualPrinter::Detached();
  int rows = 0;
  for (auto _ : state) {
    // The job goes in 64-byte slices, and the last slice is shorter: 1048581 = 16384 * 64 + 5, so
    // the final slice is 5 bytes.
    for (size_t at = 0; at < job.size(); at += 64) {
      size_t n = std::min<size_t>(64, job.size() - at);
      // DoNotOptimize only keeps each call's status from being optimised away; a failed status
      // does not stop the run.
      benchmark::DoNotOptimize(printer->Feed(std::span<const uint8_t>(job).subspan(at, n)).ok());
    }
    benchmark::DoNotOptimize(printer->FinishJob().ok());
    benchmark::DoNotOptimize(orb60::WritePaperPng(printer->paper(), png).ok());
    // The paper height of the last iteration is reported as the paper_dots counter.
    rows = printer->paper().Height();
  }
  std::filesystem::remove(png);
  // Throughput counts every iteration as one full pass over the job bytes.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(job.size()));
  state.counters["paper_dots"] = rows;
}
BENCHMARK(BM_RenderTextJobToPng)->Arg(1 << 20)->Unit(benchmark::kMillisecond)->Iterations(3);

// Streams much longer than the paper, fed whole as `orb60 render` feeds them: after the
// paper's end the printer only parses, so each takes a few seconds at most.
enum class LongStream { WideText, TurnedBoldText, PlainText, Barcodes, CharacterDefinitions };

// Takes head by value and appends whole copies of unit until the size is reached. The result is
// then cut to exactly size, so the last unit may be partial, and a head longer than size is cut
// too.
std::vector<uint8_t> Repeated(std::vector<uint8_t> head, const std::string& unit, size_t size) {
  while (head.size() < size) head.insert(head.end(), unit.begin(), unit.end());
  head.resize(size);
  return head;
}

// Sizes are 8 MiB, 4700000 bytes, 64 MiB, 32 MiB and 64 MiB. The definition unit is its 5-byte
// prefix plus 48 bytes of 0x55, 53 bytes in all.
std::vector<uint8_t> MakeLongStream(LongStream kind) {
  switch (kind) {
    case LongStream::WideText:
      return Repeated({0x1D, 0x21, 0x77}, "WIDE TEXT WIDE TEXT\n", 8u << 20);
    case LongStream::TurnedBoldText:
      return Repeated({0x1B, 0x56, 0x01, 0x1B, 0x45, 0x01}, "turned bold text, turned bold\n", 4700000);
    case LongStream::PlainText:
      return Repeated({}, "plain text of a receipt line\n", 64u << 20);
    case LongStream::Barcodes:
      return Repeated({}, std::string("\x1dkI\x0c" "123456789012\n"), 32u << 20);
    case LongStream::CharacterDefinitions: {
      std::string definition = "\x1b&2AA" + std::string(48, '\x55');
      return Repeated({}, definition, 64u << 20);
    }
  }
  // Reached only for a value outside the five enumerators, and gives an empty stream.
  return {};
}

// DenseRange(0, 4) gives the enumerators in declaration order, from 0 for WideText to 4 for
// CharacterDefinitions. Each iteration gets a fresh printer and feeds the whole stream in one
// call.
void BM_RenderLongStream(benchmark::State& state) {
  const std::vector<uint8_t> job = MakeLongStream(LongStream(state.range(0)));
  int rows = 0;
  for (auto _ : state) {
    auto printer = orb60::VirtualPrinter::Detached();
    benchmark::DoNotOptimize(printer->Feed(job).ok());
    benchmark::DoNotOptimize(printer->FinishJob().ok());
    rows = printer->paper().Height();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(job.size()));
  state.counters["paper_dots"] = rows;
}
BENCHMARK(BM_RenderLongStream)
    ->ArgName("stream")
    ->DenseRange(0, 4)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
