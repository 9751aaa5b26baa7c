// ConvertBitmap into black and white of a receipt-sized picture, 384 x 1600 dots: from a
// 24-bit picture of the same size, from one twice as large (resizing on the way), and the
// error diffusion alone on the 8-bit gray copy. Throughput in output dots per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "kit/raster.h"

namespace {

constexpr int kWidth = 384;
constexpr int kHeight = 1600;

// A 24-bit picture with smooth shading and fine detail, so the diffusion has work everywhere.
HBITMAP Picture(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader = BITMAPINFOHEADER{40, width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap) return nullptr;
  const int stride = (width * 3 + 3) & ~3;
  uint32_t noise = 12345;
  for (int y = 0; y < height; ++y) {
    auto* row = static_cast<BYTE*>(bits) + static_cast<size_t>(y) * stride;
    for (int x = 0; x < width; ++x) {
      noise = noise * 1103515245u + 12345u;
      const int n = static_cast<int>((noise >> 16) & 31) - 16;
      const int base = (x * 255 / width + y * 255 / height) / 2;
      for (int c = 0; c < 3; ++c) {
        const int v = base + n + c * 10;
        row[x * 3 + c] = static_cast<BYTE>(v < 0 ? 0 : v > 255 ? 255 : v);
      }
    }
  }
  return bitmap;
}

void ConvertToBlackAndWhite(benchmark::State& state) {
  const int scale = static_cast<int>(state.range(0));
  HBITMAP picture = Picture(kWidth * scale, kHeight * scale);
  if (!picture) {
    state.SkipWithError("no picture");
    return;
  }
  for (auto _ : state) {
    HBITMAP dots = kit::ConvertBitmap(picture, kWidth, kHeight, kit::BlackAndWhite::Yes);
    if (!dots) {
      state.SkipWithError("conversion failed");
      break;
    }
    DeleteObject(dots);
  }
  DeleteObject(picture);
  state.SetItemsProcessed(state.iterations() * int64_t{kWidth} * kHeight);
  state.SetLabel(scale == 1 ? "384 x 1600 24-bit, dots/s" : "768 x 3200 24-bit resized, dots/s");
}
BENCHMARK(ConvertToBlackAndWhite)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void DiffusionAlone(benchmark::State& state) {
  std::vector<BYTE> gray(static_cast<size_t>(kWidth) * kHeight);
  for (size_t i = 0; i < gray.size(); ++i) gray[i] = static_cast<BYTE>((i * 7 + i / kWidth) % 256);
  std::vector<BYTE> work;
  for (auto _ : state) {
    work = gray;
    kit::DitherToBlackWhite(work.data(), kWidth, kHeight, kWidth);
    benchmark::DoNotOptimize(work.data());
  }
  state.SetItemsProcessed(state.iterations() * int64_t{kWidth} * kHeight);
  state.SetLabel("384 x 1600 8-bit gray, dots/s");
}
BENCHMARK(DiffusionAlone)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
