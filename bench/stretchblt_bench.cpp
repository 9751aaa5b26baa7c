// StretchBlt of a 4000 x 3000 24-bit picture to 384 dots wide into 8-bit gray (what picture
// printing does), compared in the same run with ImageMagick doing the same to the same
// picture: `convert in.png -resize 384x -colorspace gray out.png`. ImageMagick's time includes
// reading and writing the PNG files, so ours is given twice: the copy alone, and with the
// same PNG reading and writing around it.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "ce/gdi.h"
#include "ce/gdi_platform.h"
#include "gdi/png_files.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 4000, kHeight = 3000, kTargetWidth = 384;
// 3000 * 384 / 4000 = 288 rows, with no remainder, so the gray copy keeps the picture's aspect
// exactly.
constexpr int kTargetHeight = kHeight * kTargetWidth / kWidth;

// Pairs a DIB section's handle with the pointer to its pixel memory, which CreateDIBSection fills
// in.
struct Bitmap {
  HBITMAP handle = nullptr;
  void* bits = nullptr;
};

// The header size is 40, and the positive height makes the rows bottom-up. For 24 bits the zeroed
// colour table is left unused. For 8 bits, palette entry i is gray i, so each target byte is its
// own gray level.
Bitmap MakeDib(int width, int height, int bpp) {
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colors[256];
  } info{};
  info.header = BITMAPINFOHEADER{40, width, height, 1, static_cast<WORD>(bpp), BI_RGB, 0, 0, 0, 0, 0};
  if (bpp == 8) {
    for (int i = 0; i < 256; ++i) info.colors[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
    info.header.biClrUsed = 256;
  }
  Bitmap b;
  // The pixel pointer comes back through b.bits, and the bitmap's memory belongs to the handle
  // until DeleteObject.
  b.handle = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &b.bits, nullptr, 0);
  return b;
}

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Only StretchBlt itself is timed: creating the target DIB and the DCs and the cleanup after it
// fall outside the clock.
double CopyOnce(HBITMAP picture) {
  Bitmap gray = MakeDib(kTargetWidth, kTargetHeight, 8);
  HDC src = CreateCompatibleDC(nullptr);
  HDC dst = CreateCompatibleDC(nullptr);
  HGDIOBJ old_src = SelectObject(src, picture);
  HGDIOBJ old_dst = SelectObject(dst, gray.handle);
  auto start = Clock::now();
  if (!StretchBlt(dst, 0, 0, kTargetWidth, kTargetHeight, src, 0, 0, kWidth, kHeight, SRCCOPY)) {
    std::fprintf(stderr, "StretchBlt failed\n");
    std::exit(1);
  }
  double t = Seconds(start);
  // The DCs' original objects go back in before deletion, so neither bitmap is still selected into
  // a DC when the DCs and the gray bitmap are deleted.
  SelectObject(src, old_src);
  SelectObject(dst, old_dst);
  DeleteDC(src);
  DeleteDC(dst);
  DeleteObject(gray.handle);
  return t;
}

// The real program, not a stand-in that may come first on the path.
std::string ConvertProgram() {
  // These fixed paths are tried in order, and the first that exists wins. The bare name is the
  // last resort and is resolved by the shell through PATH.
  for (const char* candidate : {"/usr/bin/convert", "/usr/bin/convert-im6.q16", "/usr/bin/magick"}) {
    if (fs::exists(candidate)) return candidate;
  }
  return "convert";
}

bool HaveImageMagick() {
  // Runs the program with -version and merges stderr into the pipe, so an error message is read as
  // well.
  FILE* p = popen((ConvertProgram() + " -version 2>&1").c_str(), "r");
  if (!p) return false;
  char line[256] = {};
  bool found = false;
  // Lines are read up to 255 characters at a time. The check passes if any line starts with
  // "ImageMagick" or contains "Version: ImageMagick", so an unrelated program called convert does
  // not count.
  while (std::fgets(line, sizeof line, p)) found |= std::string(line).find("ImageMagick") == 0 ||
                                                    std::string(line).find("Version: ImageMagick") != std::string::npos;
  pclose(p);
  return found;
}

}  // namespace

int main() {
  // The process id in the folder name keeps concurrent runs apart, and the folder is removed with
  // everything in it at the end.
  fs::path folder = fs::temp_directory_path() / ("bench-stretchblt-" + std::to_string(getpid()));
  fs::create_directories(folder);
  fs::path input = folder / "picture.png";

  // A picture with detail everywhere: colour gradients and a fine pattern.
  Bitmap picture = MakeDib(kWidth, kHeight, 24);
  auto* bytes = static_cast<uint8_t*>(picture.bits);
  // 24-bit DIB rows are padded to a multiple of 4 bytes. 4000 * 3 = 12000 is already a multiple of
  // 4, so the stride here is 12000.
  int stride = (kWidth * 3 + 3) / 4 * 4;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      uint8_t* p = bytes + static_cast<size_t>(y) * stride + 3 * x;
      // A 24-bit DIB stores each pixel as blue, green, red. Blue ramps with x, green with y, and
      // red is an XOR pattern of 7 x 5 cells truncated to 8 bits: at x = 14, y = 5 it is (2 ^ 1) *
      // 37 = 111.
      p[0] = static_cast<uint8_t>(x * 255 / kWidth);
      p[1] = static_cast<uint8_t>(y * 255 / kHeight);
      p[2] = static_cast<uint8_t>(((x / 7) ^ (y / 5)) * 37);
    }
  }
  // The picture is written once, and both our file-based run and ImageMagick read this same file.
  if (!ce::SaveBitmapPng(picture.handle, input).ok()) {
    std::fprintf(stderr, "cannot write %s\n", input.c_str());
    return 1;
  }

  const int runs = 5;
  double best_copy = 1e9;
  // Taking the minimum of 5 runs keeps scheduler and cache noise out of the copy figure.
  for (int i = 0; i < runs; ++i) best_copy = std::min(best_copy, CopyOnce(picture.handle));

  // Ours with the same file work as ImageMagick: read the PNG, copy, write the PNG.
  double best_files = 1e9;
  // Each pass times decoding, the DCs, the copy and encoding ours.png, which the second pass
  // overwrites. The deletes after the clock stops are left out.
  for (int i = 0; i < 2; ++i) {
    auto start = Clock::now();
    auto loaded = ce::LoadPngBitmap(input);
    if (!loaded) return 1;
    Bitmap gray = MakeDib(kTargetWidth, kTargetHeight, 8);
    HDC src = CreateCompatibleDC(nullptr);
    HDC dst = CreateCompatibleDC(nullptr);
    HGDIOBJ os = SelectObject(src, *loaded);
    HGDIOBJ od = SelectObject(dst, gray.handle);
    StretchBlt(dst, 0, 0, kTargetWidth, kTargetHeight, src, 0, 0, kWidth, kHeight, SRCCOPY);
    SelectObject(src, os);
    SelectObject(dst, od);
    (void)ce::SaveBitmapPng(gray.handle, folder / "ours.png");
    best_files = std::min(best_files, Seconds(start));
    DeleteDC(src);
    DeleteDC(dst);
    DeleteObject(gray.handle);
    DeleteObject(*loaded);
  }

  std::printf("picture: %d x %d, 24 bits -> %d x %d, 8-bit gray\n", kWidth, kHeight, kTargetWidth, kTargetHeight);
  std::printf("StretchBlt alone (best of %d):          %9.3f ms\n", runs, best_copy * 1e3);
  std::printf("PNG in + StretchBlt + PNG out (best of 2): %6.3f ms\n", best_files * 1e3);

  if (!HaveImageMagick()) {
    std::printf("ImageMagick: not installed (scripts/install-deps --bench installs it); no comparison\n");
  } else {
    // The paths are single-quoted for the shell. "384x" fixes the width and lets ImageMagick
    // derive the height from the aspect, giving the same 288 rows.
    std::string command = ConvertProgram() + " '" + input.string() + "' -resize 384x -colorspace gray '" +
                          (folder / "magick.png").string() + "'";
    double best_magick = 1e9;
    for (int i = 0; i < 2; ++i) {
      auto start = Clock::now();
      // The loop stops at the first nonzero exit status, without trying again.
      if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "convert failed\n");
        break;
      }
      best_magick = std::min(best_magick, Seconds(start));
    }
    std::printf("ImageMagick convert (best of 2):         %9.3f ms\n", best_magick * 1e3);
    // A ratio above 1 means ImageMagick took longer than our copy.
    std::printf("ratio ImageMagick / StretchBlt alone:    %9.1f\n", best_magick / best_copy);
    std::printf("ratio ImageMagick / ours with PNG files: %9.1f\n", best_magick / best_files);
  }
  DeleteObject(picture.handle);
  fs::remove_all(folder);
  return 0;
}
