/*
 * Runs DecompressImageIndirect over an in-memory byte string and records how the decompressor used
 * its callbacks. Decompress copies as much of the input as fits into a buffer of
 * options.buffer_size bytes. It then passes a Feed through lParam. GiveChunk serves the remaining
 * bytes from the feed's position, and Progress counts progress and completion reports. Both write
 * into the Decompressed record that Decompress returns. The feed and buffer live only for the one
 * call. Decompressed owns the bitmap and render object it receives, and frees them when destroyed.
 */
#include "decompress_fixture.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

namespace ce::imgdecmp::testing {
namespace {

// at is the offset of the next byte to give; ended is set once a call has answered 0 bytes.
struct Feed {
  const Bytes* bytes = nullptr;
  size_t at = 0;
  bool ended = false;
  Decompressed* record = nullptr;
  HBITMAP* bitmap_field = nullptr;
};

DWORD GiveChunk(LPSTR buffer, DWORD capacity, LPARAM parameter) {
  auto* feed = reinterpret_cast<Feed*>(parameter);
  ++feed->record->data_calls;
  if (feed->ended) ++feed->record->data_calls_after_end;
  // Gives the lesser of capacity and what remains. With 102 bytes, 7 per call and at = 98, the
  // call gives 4; the next call gives 0 and marks the end.
  size_t n = std::min<size_t>(capacity, feed->bytes->size() - feed->at);
  if (n) std::memcpy(buffer, feed->bytes->data() + feed->at, n);
  feed->at += n;
  feed->record->bytes_given += n;
  // The end is marked only after a zero answer, so one call that learns of the end is not counted
  // as a call after it.
  if (n == 0) feed->ended = true;
  return static_cast<DWORD>(n);
}

void Progress(IImageRender*, BOOL complete, LPARAM parameter) {
  auto* feed = reinterpret_cast<Feed*>(parameter);
  ++feed->record->progress_calls;
  if (complete) {
    ++feed->record->complete_calls;
    // Records whether phBM was already filled at the moment completion was reported.
    feed->record->bitmap_stored_before_complete = *feed->bitmap_field != nullptr;
  }
}

}  // namespace

Decompressed::Decompressed(Decompressed&& other) noexcept
    : status(other.status),
      bitmap(std::exchange(other.bitmap, nullptr)),
      render(std::exchange(other.render, nullptr)),
      data_calls(other.data_calls),
      data_calls_after_end(other.data_calls_after_end),
      progress_calls(other.progress_calls),
      complete_calls(other.complete_calls),
      bitmap_stored_before_complete(other.bitmap_stored_before_complete),
      bytes_given(other.bytes_given) {}

Decompressed::~Decompressed() {
  if (render) render->Release();
  if (bitmap) DeleteObject(bitmap);
}

Decompressed Decompress(const Bytes& bytes, const DecompressOptions& options) {
  Decompressed result;
  std::vector<BYTE> buffer(options.buffer_size);
  Feed feed;
  feed.bytes = &bytes;
  feed.record = &result;
  feed.bitmap_field = &result.bitmap;
  // Preloads the first chunk the way callers do; the callback serves from offset first onwards.
  DWORD first = static_cast<DWORD>(std::min<size_t>(buffer.size(), bytes.size()));
  if (first) std::memcpy(buffer.data(), bytes.data(), first);
  feed.at = first;
  // Preloaded bytes count as given too.
  result.bytes_given = first;

  DECOMPRESSIMAGEINFO info{};
  info.dwSize = DECOMPRESSIMAGEINFO_HANDHELD_SIZE;
  info.pbBuffer = buffer.data();
  info.dwBufferMax = options.buffer_size;
  info.dwBufferCurrent = first;
  info.phBM = &result.bitmap;
  info.ppImageRender = options.want_render ? &result.render : nullptr;
  info.iBitDepth = options.bit_depth;
  info.lParam = reinterpret_cast<LPARAM>(&feed);
  info.iScale = options.scale;
  info.iMaxWidth = options.max_width;
  info.iMaxHeight = options.max_height;
  info.pfnGetData = &GiveChunk;
  info.pfnImageProgress = &Progress;
  info.crTransparentOverride = options.transparent_override;
  result.status = DecompressImageIndirect(&info);
  return result;
}

Decompressed Decompress(const std::string& text, const DecompressOptions& options) {
  return Decompress(Bytes(text.begin(), text.end()), options);
}

SIZE BitmapSize(HBITMAP bitmap) {
  BITMAP info{};
  GetObjectW(bitmap, sizeof info, &info);
  return SIZE{info.bmWidth, info.bmHeight};
}

int BitmapDepth(HBITMAP bitmap) {
  BITMAP info{};
  GetObjectW(bitmap, sizeof info, &info);
  return info.bmBitsPixel;
}

}  // namespace ce::imgdecmp::testing
