// Pixel memory in any of the handheld's bitmap formats, and reading and writing it as
// colours. Every bitmap, the screen and the bands sent to printers are surfaces.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "ce/gdi_types.h"
#include "kernel/result.h"

namespace ce::gdi {

enum class RowOrder { TopDown, BottomUp };

// One colour channel of a 16- or 32-bit format.
struct ChannelMask {
  uint32_t mask = 0;
  int shift = 0;
  int bits = 0;
  static ChannelMask From(uint32_t mask);
  uint8_t Decode(uint32_t raw) const;
  uint32_t Encode(uint8_t level) const;
};

// Picks the entry of a colour table nearest to a colour. A table of grays only is matched by
// brightness (the gray level nearest to the colour's brightness); any other table by
// distance in RGB. Ties go to the lower entry.
class ColorMatcher {
 public:
  explicit ColorMatcher(const std::vector<COLORREF>& table);
  uint32_t Index(COLORREF color) const;
  bool IsGray() const { return gray_; }

 private:
  uint32_t Nearest(COLORREF color) const;
  std::vector<COLORREF> table_;
  bool gray_ = false;
  std::array<uint8_t, 256> by_level_{};
  static constexpr size_t kCacheSize = 4096;
  mutable std::vector<uint32_t> cache_key_;
  mutable std::vector<uint8_t> cache_value_;
};

// Brightness 0..255 of a colour, the weights of television luminance on the encoded values, as
// the handheld takes it: no gamma is undone, so gray 128 stays the middle of a gray ramp.
inline uint8_t Brightness(COLORREF c) {
  return static_cast<uint8_t>((GetRValue(c) * 299 + GetGValue(c) * 587 + GetBValue(c) * 114 + 500) / 1000);
}

struct SurfaceFormat {
  int bits_per_pixel = 24;  // 1, 2, 4, 8, 16, 24, 32
  std::vector<COLORREF> palette;  // indexed formats: up to 2^bits entries
  uint32_t masks[3] = {0, 0, 0};  // 16 and 32 bits: red, green, blue; 0s: the defaults
};

class Surface {
 public:
  // Largest side and largest pixel memory we make: a guard against hostile headers.
  static constexpr int kMaxSide = 1 << 15;
  static constexpr size_t kMaxBytes = size_t{1} << 30;

  static Result<std::shared_ptr<Surface>> Create(int width, int height, RowOrder order,
                                                 SurfaceFormat format);
  ~Surface();
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  static int StrideFor(int width, int bits_per_pixel) {
    return static_cast<int>(((static_cast<int64_t>(width) * bits_per_pixel + 31) / 32) * 4);
  }

  int Width() const { return width_; }
  int Height() const { return height_; }
  int BitsPerPixel() const { return bpp_; }
  int Stride() const { return stride_; }
  RowOrder Order() const { return order_; }
  uint8_t* Bits() const { return bits_; }
  size_t ByteSize() const { return size_; }
  const std::vector<COLORREF>& Palette() const { return palette_; }
  void SetPaletteEntries(size_t first, const std::vector<COLORREF>& colors);
  const ChannelMask* Masks() const { return masks_; }
  bool IsIndexed() const { return bpp_ <= 8; }
  SurfaceFormat Format() const;

  // Row y counted from the top of the picture, whatever the order in memory.
  uint8_t* Row(int y) const {
    return bits_ + static_cast<size_t>(order_ == RowOrder::BottomUp ? height_ - 1 - y : y) * stride_;
  }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

  uint32_t ReadRaw(int x, int y) const;
  void WriteRaw(int x, int y, uint32_t raw);
  uint32_t RawMask() const { return bpp_ >= 32 ? 0xFFFFFFFFu : ((1u << bpp_) - 1); }

  COLORREF Decode(uint32_t raw) const;
  uint32_t Encode(COLORREF color) const;
  COLORREF GetColor(int x, int y) const { return Decode(ReadRaw(x, y)); }
  void SetColor(int x, int y, COLORREF color) { WriteRaw(x, y, Encode(color)); }

  // Colours of row y at the given columns (all inside the surface).
  void ReadColors(int y, const int* xs, int count, COLORREF* out) const;
  // Writes count colours from column x on, skipping those whose skip byte is nonzero.
  void WriteColors(int y, int x, int count, const COLORREF* colors, const uint8_t* skip);
  // Fills columns [x0, x1) of row y with one raw value.
  void FillRaw(int y, int x0, int x1, uint32_t raw);

 private:
  Surface() = default;
  const ColorMatcher& Matcher() const;

  int width_ = 0;
  int height_ = 0;
  int bpp_ = 0;
  int stride_ = 0;
  RowOrder order_ = RowOrder::TopDown;
  uint8_t* bits_ = nullptr;
  size_t size_ = 0;
  std::vector<COLORREF> palette_;
  ChannelMask masks_[3];
  mutable std::unique_ptr<ColorMatcher> matcher_;
};

}  // namespace ce::gdi
