// Any bytes handed to the image decompressor, in any pieces, at any depth, must give a
// bitmap or a failure. The first two bytes pick the caller's buffer size, the depth and the
// size limits; the rest is the picture, PNG, JPEG, GIF, BMP (with its 2-bit form) or XBM,
// recognised from its first bytes as a caller's would be. A set top bit of the second byte
// reads the rest as a bitmap resource instead (the bitmap without its file header).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "ce/imgdecmp.h"
#include "imgdecmp/decode_bytes.h"

namespace {

struct Feed {
  std::span<const uint8_t> rest;
};

DWORD GiveChunk(LPSTR buffer, DWORD capacity, LPARAM parameter) {
  auto* feed = reinterpret_cast<Feed*>(parameter);
  size_t n = std::min<size_t>(capacity, feed->rest.size());
  if (n) std::memcpy(buffer, feed->rest.data(), n);
  feed->rest = feed->rest.subspan(n);
  return static_cast<DWORD>(n);
}

constexpr int kDepths[] = {1, 2, 4, 8, 16, 24, 32, 1};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const uint8_t pieces = data[0];
  const uint8_t choice = data[1];
  std::span<const uint8_t> picture(data + 2, size - 2);
  const int depth = kDepths[choice & 7];

  if (choice & 0x80) {
    auto bitmap = ce::imgdecmp::DecodePackedDibBytes(picture, depth);
    if (bitmap) DeleteObject(*bitmap);
    return 0;
  }

  // Small buffers make every reader cross refills in the middle of what it reads.
  std::vector<BYTE> buffer(1 + pieces * 4u);
  Feed feed{picture};
  DWORD first = GiveChunk(reinterpret_cast<LPSTR>(buffer.data()), static_cast<DWORD>(buffer.size()),
                          reinterpret_cast<LPARAM>(&feed));
  HBITMAP bitmap = nullptr;
  IImageRender* render = nullptr;
  DECOMPRESSIMAGEINFO info{};
  info.dwSize = DECOMPRESSIMAGEINFO_HANDHELD_SIZE;
  info.pbBuffer = buffer.data();
  info.dwBufferMax = static_cast<DWORD>(buffer.size());
  info.dwBufferCurrent = first;
  info.phBM = &bitmap;
  info.ppImageRender = (choice & 0x08) ? &render : nullptr;
  info.iBitDepth = depth;
  info.lParam = reinterpret_cast<LPARAM>(&feed);
  info.iScale = (choice & 0x10) ? 37 : 100;
  info.iMaxWidth = (choice & 0x20) ? 50 : 4096;
  info.iMaxHeight = (choice & 0x40) ? 30 : 4096;
  info.pfnGetData = &GiveChunk;
  info.crTransparentOverride = 0xFFFFFFFF;
  if (DecompressImageIndirect(&info) == S_OK) {
    if (render) {
      SIZE original{};
      render->GetOrigSize(&original);
      render->Release();
    }
    if (bitmap) DeleteObject(bitmap);
  }
  return 0;
}
