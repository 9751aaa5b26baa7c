/*
 * Holds pixels of 1 to 32 bits in memory whose rows are padded to whole 32-bit words, and converts
 * between raw pixel values and COLORREFs. Indexed formats map colours to palette entries through a
 * ColorMatcher that is built on first use and dropped whenever palette entries change. 16- and
 * 32-bit formats split raw values with one mask per channel, and 24-bit pixels are stored as blue,
 * green, red bytes. Create checks the depth and size before allocating the memory that the
 * destructor frees. Row handles bottom-up order, so every reader and writer counts rows from the
 * top of the picture.
 */
#include "gdi/surface.h"

#include <cstdlib>
#include <cstring>

#include "gdi/pixel_memory.h"

namespace ce::gdi {

// shift is the lowest set bit and bits the run of ones above it, so 0xF800 gives shift 11 and bits
// 5; a zero mask stays 0/0 and decodes to level 0.
ChannelMask ChannelMask::From(uint32_t mask) {
  ChannelMask m;
  m.mask = mask;
  if (mask == 0) return m;
  while (((mask >> m.shift) & 1) == 0) ++m.shift;
  while (m.shift + m.bits < 32 && ((mask >> (m.shift + m.bits)) & 1) != 0) ++m.bits;
  return m;
}

uint8_t ChannelMask::Decode(uint32_t raw) const {
  if (bits == 0) return 0;
  uint32_t v = (raw & mask) >> shift;
  // Channels of 8 bits or more keep their top eight bits. Narrower ones are scaled to 0..255 with
  // rounding: a 5-bit 31 gives 255, and 16 gives (4080 + 15) / 31 = 132.
  if (bits >= 8) return static_cast<uint8_t>(v >> (bits - 8));
  uint32_t max = (1u << bits) - 1;
  return static_cast<uint8_t>((v * 255 + max / 2) / max);
}

uint32_t ChannelMask::Encode(uint8_t level) const {
  if (bits == 0) return 0;
  uint32_t v;
  if (bits >= 8) {
    v = static_cast<uint32_t>(level) << (bits - 8);
  } else {
    uint32_t max = (1u << bits) - 1;
    // Rounds level * max / 255 to the nearest value: level 255 in 5 bits gives 31, and 128 gives
    // (3968 + 127) / 255 = 16.
    v = (level * max + 127) / 255;
  }
  return (v << shift) & mask;
}

ColorMatcher::ColorMatcher(const std::vector<COLORREF>& table) : table_(table) {
  // The table is gray only if every entry has equal red, green and blue; an empty table is never
  // gray.
  gray_ = !table_.empty();
  for (COLORREF c : table_) {
    if (GetRValue(c) != GetGValue(c) || GetGValue(c) != GetBValue(c)) gray_ = false;
  }
  if (gray_) {
    // For gray tables all 256 brightness levels are matched up front against each entry's red
    // value; the strict < keeps the lower entry on ties.
    for (int level = 0; level < 256; ++level) {
      int best = 0;
      int best_distance = 1 << 30;
      for (size_t i = 0; i < table_.size(); ++i) {
        int d = std::abs(static_cast<int>(GetRValue(table_[i])) - level);
        if (d < best_distance) {
          best_distance = d;
          best = static_cast<int>(i);
        }
      }
      by_level_[level] = static_cast<uint8_t>(best);
    }
  } else {
    // Other tables get a direct-mapped cache. An all-ones key can never equal a colour masked to
    // 24 bits, so every slot starts empty.
    cache_key_.assign(kCacheSize, 0xFFFFFFFFu);
    cache_value_.assign(kCacheSize, 0);
  }
}

uint32_t ColorMatcher::Nearest(COLORREF color) const {
  uint32_t best = 0;
  int best_distance = 1 << 30;
  for (size_t i = 0; i < table_.size(); ++i) {
    int dr = GetRValue(color) - GetRValue(table_[i]);
    int dg = GetGValue(color) - GetGValue(table_[i]);
    int db = GetBValue(color) - GetBValue(table_[i]);
    int d = dr * dr + dg * dg + db * db;
    if (d < best_distance) {
      best_distance = d;
      best = static_cast<uint32_t>(i);
      // No entry can beat an exact match, so the search stops there.
      if (d == 0) break;
    }
  }
  return best;
}

uint32_t ColorMatcher::Index(COLORREF color) const {
  if (table_.empty()) return 0;
  // Gray tables are indexed by brightness, so RGB(255,0,0) maps to the entry nearest level 76.
  if (gray_) return by_level_[Brightness(color)];
  // Colours that differ only in the top byte share one key and one match.
  color &= 0xFFFFFF;
  // Bits 20 and up of the product, masked to 12 bits, pick one of 4096 slots; a different colour
  // already in the slot is overwritten.
  size_t slot = ((color * 2654435761u) >> 20) & (kCacheSize - 1);
  if (cache_key_[slot] != color) {
    cache_key_[slot] = color;
    cache_value_[slot] = static_cast<uint8_t>(Nearest(color));
  }
  return cache_value_[slot];
}

Result<std::shared_ptr<Surface>> Surface::Create(int width, int height, RowOrder order,
                                                 SurfaceFormat format) {
  int bpp = format.bits_per_pixel;
  // Only the seven depths handled by ReadRaw and WriteRaw are accepted.
  if (bpp != 1 && bpp != 2 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) {
    return Error{ERROR_INVALID_PARAMETER};
  }
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
    return Error{ERROR_INVALID_PARAMETER};
  }
  // For example, 33 pixels at 1 bit need 33 bits, which round up to 64 bits, or 8 bytes.
  int stride = StrideFor(width, bpp);
  size_t size = static_cast<size_t>(stride) * static_cast<size_t>(height);
  // The byte limit is checked before anything is allocated; size is computed in size_t.
  if (size > kMaxBytes) return Error{ERROR_NOT_ENOUGH_MEMORY};

  std::shared_ptr<Surface> s(new Surface);
  s->bits_ = static_cast<uint8_t*>(AllocatePixelMemory(size));
  if (!s->bits_) return Error{ERROR_NOT_ENOUGH_MEMORY};
  s->width_ = width;
  s->height_ = height;
  s->bpp_ = bpp;
  s->stride_ = stride;
  s->size_ = size;
  s->order_ = order;
  if (bpp <= 8) {
    s->palette_ = std::move(format.palette);
    // The palette is padded with black or cut to exactly 2^bpp entries, so every raw index has a
    // colour.
    s->palette_.resize(size_t{1} << bpp, RGB(0, 0, 0));
  } else if (bpp == 16 || bpp == 32) {
    uint32_t r = format.masks[0], g = format.masks[1], b = format.masks[2];
    // All-zero masks select the defaults: 5-5-5 for 16 bits and 8-8-8 for 32. 24-bit surfaces get
    // no masks.
    if ((r | g | b) == 0) {
      if (bpp == 16) {
        r = 0x7C00, g = 0x03E0, b = 0x001F;
      } else {
        r = 0xFF0000, g = 0x00FF00, b = 0x0000FF;
      }
    }
    s->masks_[0] = ChannelMask::From(r);
    s->masks_[1] = ChannelMask::From(g);
    s->masks_[2] = ChannelMask::From(b);
  }
  return s;
}

Surface::~Surface() { FreePixelMemory(bits_, size_); }

SurfaceFormat Surface::Format() const {
  SurfaceFormat f;
  f.bits_per_pixel = bpp_;
  f.palette = palette_;
  for (int i = 0; i < 3; ++i) f.masks[i] = masks_[i].mask;
  return f;
}

void Surface::SetPaletteEntries(size_t first, const std::vector<COLORREF>& colors) {
  // Entries past the end of the palette are ignored.
  for (size_t i = 0; i < colors.size() && first + i < palette_.size(); ++i) {
    palette_[first + i] = colors[i];
  }
  // The matcher is dropped so that the next Encode rebuilds it from the new colours.
  matcher_.reset();
}

const ColorMatcher& Surface::Matcher() const {
  if (!matcher_) matcher_ = std::make_unique<ColorMatcher>(palette_);
  return *matcher_;
}

uint32_t Surface::ReadRaw(int x, int y) const {
  const uint8_t* row = Row(y);
  switch (bpp_) {
    // Indexed pixels pack from the high bit: at 1 bit, pixel 0 is bit 7 of byte 0 and pixel 9 is
    // bit 6 of byte 1; at 4 bits the even pixel is the high nibble.
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 2: return (row[x >> 2] >> (6 - 2 * (x & 3))) & 3;
    case 4: return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 15;
    case 8: return row[x];
    // Multi-byte pixels are little-endian; the default branch is 32 bits.
    case 16: return row[2 * x] | (row[2 * x + 1] << 8);
    case 24: return row[3 * x] | (row[3 * x + 1] << 8) | (static_cast<uint32_t>(row[3 * x + 2]) << 16);
    default: {
      uint32_t v;
      std::memcpy(&v, row + 4 * x, 4);
      return v;
    }
  }
}

void Surface::WriteRaw(int x, int y, uint32_t raw) {
  uint8_t* row = Row(y);
  switch (bpp_) {
    case 1: {
      uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
      // Sub-byte writes clear only this pixel's bits and then set the new value, so neighbours in
      // the same byte keep theirs.
      row[x >> 3] = (raw & 1) ? (row[x >> 3] | bit) : (row[x >> 3] & ~bit);
      break;
    }
    case 2: {
      int shift = 6 - 2 * (x & 3);
      row[x >> 2] = static_cast<uint8_t>((row[x >> 2] & ~(3 << shift)) | ((raw & 3) << shift));
      break;
    }
    case 4: {
      int shift = (x & 1) ? 0 : 4;
      row[x >> 1] = static_cast<uint8_t>((row[x >> 1] & ~(15 << shift)) | ((raw & 15) << shift));
      break;
    }
    case 8: row[x] = static_cast<uint8_t>(raw); break;
    case 16:
      row[2 * x] = static_cast<uint8_t>(raw);
      row[2 * x + 1] = static_cast<uint8_t>(raw >> 8);
      break;
    case 24:
      row[3 * x] = static_cast<uint8_t>(raw);
      row[3 * x + 1] = static_cast<uint8_t>(raw >> 8);
      row[3 * x + 2] = static_cast<uint8_t>(raw >> 16);
      break;
    default: std::memcpy(row + 4 * x, &raw, 4); break;
  }
}

// 24-bit raw values are the bytes blue, green, red: 0x00RRGGBB.
COLORREF Surface::Decode(uint32_t raw) const {
  switch (bpp_) {
    case 1:
    case 2:
    case 4:
    // An index beyond the palette decodes as black.
    case 8: return raw < palette_.size() ? palette_[raw] : RGB(0, 0, 0);
    case 24: return RGB((raw >> 16) & 0xFF, (raw >> 8) & 0xFF, raw & 0xFF);
    default: return RGB(masks_[0].Decode(raw), masks_[1].Decode(raw), masks_[2].Decode(raw));
  }
}

uint32_t Surface::Encode(COLORREF c) const {
  switch (bpp_) {
    case 1:
    case 2:
    case 4:
    case 8: return Matcher().Index(c);
    case 24: return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
    default:
      return masks_[0].Encode(GetRValue(c)) | masks_[1].Encode(GetGValue(c)) |
             masks_[2].Encode(GetBValue(c));
  }
}

void Surface::ReadColors(int y, const int* xs, int count, COLORREF* out) const {
  const uint8_t* row = Row(y);
  switch (bpp_) {
    case 8:
      // The 8- and 24-bit paths skip the per-pixel switch; other depths decode one raw value at a
      // time.
      for (int i = 0; i < count; ++i) out[i] = palette_[row[xs[i]]];
      break;
    case 24:
      for (int i = 0; i < count; ++i) {
        const uint8_t* p = row + 3 * xs[i];
        out[i] = RGB(p[2], p[1], p[0]);
      }
      break;
    default:
      for (int i = 0; i < count; ++i) out[i] = Decode(ReadRaw(xs[i], y));
      break;
  }
}

void Surface::WriteColors(int y, int x, int count, const COLORREF* colors, const uint8_t* skip) {
  uint8_t* row = Row(y);
  // The fast paths run only without skip bytes; with a skip array every pixel goes through Encode
  // and WriteRaw.
  if (bpp_ == 8 && !skip) {
    const ColorMatcher& m = Matcher();
    for (int i = 0; i < count; ++i) row[x + i] = static_cast<uint8_t>(m.Index(colors[i]));
    return;
  }
  if (bpp_ == 24 && !skip) {
    for (int i = 0; i < count; ++i) {
      uint8_t* p = row + 3 * (x + i);
      p[0] = GetBValue(colors[i]);
      p[1] = GetGValue(colors[i]);
      p[2] = GetRValue(colors[i]);
    }
    return;
  }
  for (int i = 0; i < count; ++i) {
    if (skip && skip[i]) continue;
    WriteRaw(x + i, y, Encode(colors[i]));
  }
}

void Surface::FillRaw(int y, int x0, int x1, uint32_t raw) {
  if (x0 >= x1) return;
  if (bpp_ == 8) {
    // At 8 bits the whole span is one memset with the low byte of raw.
    std::memset(Row(y) + x0, static_cast<int>(raw), static_cast<size_t>(x1 - x0));
    return;
  }
  for (int x = x0; x < x1; ++x) WriteRaw(x, y, raw);
}

}  // namespace ce::gdi
