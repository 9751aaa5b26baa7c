// Runs DecompressImageIndirect over bytes in memory the way the handheld's callers do: the
// first chunk already in the buffer, the rest handed over chunk by chunk through the data
// callback, and records what the decompressor asked for and reported.
#pragma once

#include <string>

#include "ce/gdi.h"
#include "ce/imgdecmp.h"
#include "picture_writer.h"
#include "testing/canvas.h"

namespace ce::imgdecmp::testing {

struct DecompressOptions {
  int bit_depth = 24;
  DWORD buffer_size = 7;  // small, so that every reader has to ask for more many times
  int scale = 100;
  int max_width = 0x7FFFFFFF;
  int max_height = 0x7FFFFFFF;
  COLORREF transparent_override = 0xFFFFFFFF;
  bool want_render = false;
};

struct Decompressed {
  HRESULT status = E_FAIL;
  HBITMAP bitmap = nullptr;
  IImageRender* render = nullptr;
  int data_calls = 0;
  int data_calls_after_end = 0;  // a callback that said "no more" must not be asked again
  int progress_calls = 0;
  int complete_calls = 0;
  bool bitmap_stored_before_complete = false;
  size_t bytes_given = 0;

  Decompressed() = default;
  Decompressed(const Decompressed&) = delete;
  Decompressed& operator=(const Decompressed&) = delete;
  Decompressed(Decompressed&& other) noexcept;
  ~Decompressed();
};

Decompressed Decompress(const Bytes& bytes, const DecompressOptions& options = {});
Decompressed Decompress(const std::string& text, const DecompressOptions& options = {});

SIZE BitmapSize(HBITMAP bitmap);
int BitmapDepth(HBITMAP bitmap);
using ce::testing::PixelOf;

}  // namespace ce::imgdecmp::testing
