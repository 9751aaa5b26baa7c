// A gray page of 384 x 10000 dots (about 1.25 m of receipt) drawn as one band and turned into
// dots, by each dither method; throughput in dots per second.
#include <benchmark/benchmark.h>

#include <vector>

#include "driver/orb60/page_raster.h"

namespace {

using orb60::driver::DitherMethod;
using orb60::driver::kPrintWidth;
using orb60::driver::PageRaster;

constexpr int kPageRows = 10000;

std::vector<uint32_t> GrayPage() {
  std::vector<uint32_t> pixels(size_t(kPrintWidth) * kPageRows);
  for (int y = 0; y < kPageRows; ++y)
    for (int x = 0; x < kPrintWidth; ++x) {
      uint32_t level = uint32_t((x + y) % 256);
      pixels[size_t(y) * kPrintWidth + x] = level | level << 8 | level << 16;
    }
  return pixels;
}

void PageToDots(benchmark::State& state) {
  auto method = static_cast<DitherMethod>(state.range(0));
  std::vector<uint32_t> pixels = GrayPage();
  CePrinterBand band{0, 0, kPrintWidth, kPageRows, pixels.data(), kPrintWidth, 0xFFFFFFFF};
  for (auto _ : state) {
    PageRaster page(kPageRows);
    page.Draw(band);
    auto dots = page.Dots(method);
    benchmark::DoNotOptimize(dots.data());
  }
  state.SetItemsProcessed(state.iterations() * int64_t(kPrintWidth) * kPageRows);
  state.SetLabel(method == DitherMethod::kFloydSteinberg ? "floyd-steinberg, dots/s" : "threshold, dots/s");
}
BENCHMARK(PageToDots)->Arg(int(DitherMethod::kFloydSteinberg))->Arg(int(DitherMethod::kThreshold))
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
