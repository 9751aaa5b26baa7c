// BMP files and packed bitmaps, read row by row from the stream. Every count in the headers
// is checked against its limits before it is used; the pixels must come after the colours,
// since the stream only goes forward.
#include <algorithm>
#include <array>
#include <bit>

#include "imgdecmp/decoders.h"

namespace ce::imgdecmp {
namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr DWORD kCoreHeaderSize = 12;
constexpr DWORD kInfoHeaderSize = 40;
// ReadHeader's buffer has this size. Info headers from 40 up to this many bytes are read whole;
// their fields past the 40th byte (besides bit-field masks) go unused.
constexpr DWORD kLargestHeaderSize = 124;

// Values as stored in the header's compression field; any other value makes CheckHeader return
// ERROR_NOT_SUPPORTED.
enum class Compression : DWORD { Rgb = 0, Rle8 = 1, Rle4 = 2, BitFields = 3 };

// Little-endian, as BMP stores every field.
DWORD Dword(const BYTE* b) {
  return DWORD{b[0]} | (DWORD{b[1]} << 8) | (DWORD{b[2]} << 16) | (DWORD{b[3]} << 24);
}
WORD Word(const BYTE* b) { return static_cast<WORD>(b[0] | (b[1] << 8)); }

// header_size grows by 12 when masks follow a 40-byte header, so ReadDib's position counts them.
// colour_entry_size is 3 for the 12-byte core header and 4 otherwise.
struct Header {
  int64_t width = 0;
  int64_t height = 0;  // negative: rows top-down
  int bits = 0;
  Compression compression = Compression::Rgb;
  DWORD colours_used = 0;
  std::array<DWORD, 3> masks{};
  size_t header_size = 0;
  size_t colour_entry_size = 4;
};

// One channel of a bit-field pixel, scaled to 0..255.
struct Channel {
  DWORD mask = 0;
  int shift = 0;
  DWORD max = 0;

  // shift is the number of zero bits below the mask and max is the mask shifted down. For 0x03E0:
  // shift 5, max 31.
  explicit Channel(DWORD m) : mask(m) {
    if (!m) return;
    shift = std::countr_zero(m);
    max = m >> shift;
  }
  uint8_t Of(DWORD pixel) const {
    if (!max) return 0;
    // Rounds to the nearest step. With max 31: 31 → (7905 + 15) / 31 = 255, and 16 → (4080 + 15) /
    // 31 = 132. A zero mask gives 0.
    return static_cast<uint8_t>((((pixel & mask) >> shift) * 255 + max / 2) / max);
  }
};

// Reads the 4-byte size first, then the rest of that header. The core header has unsigned 16-bit
// width and height, so it is always bottom-up. Planes must be 1 in both forms.
Result<Header> ReadHeader(ImageStream& stream) {
  BYTE bytes[kLargestHeaderSize] = {};
  if (!stream.ReadExact(bytes, 4)) return Error{ERROR_INVALID_DATA};
  Header h;
  h.header_size = Dword(bytes);
  if (h.header_size == kCoreHeaderSize) {
    if (!stream.ReadExact(bytes + 4, kCoreHeaderSize - 4)) return Error{ERROR_INVALID_DATA};
    h.width = Word(bytes + 4);
    h.height = Word(bytes + 6);
    if (Word(bytes + 8) != 1) return Error{ERROR_INVALID_DATA};
    h.bits = Word(bytes + 10);
    h.colour_entry_size = 3;
    return h;
  }
  // This check comes before the read, so the rest always fits in bytes.
  if (h.header_size < kInfoHeaderSize || h.header_size > kLargestHeaderSize) return Error{ERROR_INVALID_DATA};
  if (!stream.ReadExact(bytes + 4, h.header_size - 4)) return Error{ERROR_INVALID_DATA};
  // The casts to LONG keep the sign, so a negative height (top-down) survives into int64_t.
  h.width = static_cast<LONG>(Dword(bytes + 4));
  h.height = static_cast<LONG>(Dword(bytes + 8));
  if (Word(bytes + 12) != 1) return Error{ERROR_INVALID_DATA};
  h.bits = Word(bytes + 14);
  h.compression = static_cast<Compression>(Dword(bytes + 16));
  h.colours_used = Dword(bytes + 32);
  if (h.compression == Compression::BitFields) {
    // A 40-byte header is followed by the masks; larger ones hold them.
    if (h.header_size == kInfoHeaderSize) {
      if (!stream.ReadExact(bytes + 40, 12)) return Error{ERROR_INVALID_DATA};
    }
    for (size_t i = 0; i < 3; ++i) h.masks[i] = Dword(bytes + 40 + i * 4);
    // Counts the 12 mask bytes as part of the header for ReadDib's position.
    if (h.header_size == kInfoHeaderSize) h.header_size += 12;
  }
  return h;
}

// Checks that the depth is allowed, the compression suits it, and bit fields have at least one
// mask. It rejects a height of INT32_MIN, whose magnitude does not fit in a LONG, rejects top-down
// RLE, then checks the absolute size.
Status CheckHeader(const Header& h) {
  switch (h.bits) {
    case 1: case 2: case 4: case 8: case 16: case 24: case 32: break;
    default: return Error{ERROR_INVALID_DATA};
  }
  switch (h.compression) {
    case Compression::Rgb: break;
    case Compression::Rle8: if (h.bits != 8) return Error{ERROR_INVALID_DATA}; break;
    case Compression::Rle4: if (h.bits != 4) return Error{ERROR_INVALID_DATA}; break;
    case Compression::BitFields:
      if (h.bits != 16 && h.bits != 32) return Error{ERROR_INVALID_DATA};
      if (!h.masks[0] && !h.masks[1] && !h.masks[2]) return Error{ERROR_INVALID_DATA};
      break;
    default: return Error{ERROR_NOT_SUPPORTED};
  }
  if (h.height == INT32_MIN || h.width <= 0 || h.height == 0) return Error{ERROR_INVALID_DATA};
  if (h.height < 0 && (h.compression == Compression::Rle8 || h.compression == Compression::Rle4))
    return Error{ERROR_INVALID_DATA};
  return CheckPictureSize(h.width, h.height < 0 ? -h.height : h.height);
}

using Palette = std::array<std::array<uint8_t, 3>, 256>;

// For more than 8 bits, up to 1024 listed colours are skipped. Otherwise it reads colours_used
// entries, or 2^bits if that is 0, but never more than 2^bits. Example: 4 bits with colours_used 0
// reads 16 × 4 = 64 bytes.
Result<Palette> ReadPalette(ImageStream& stream, const Header& h) {
  Palette palette{};  // entries the file leaves out are black
  if (h.bits > 8) {
    // Colours a true-colour file may list for palette screens are of no use here.
    if (h.colours_used > 1024) return Error{ERROR_INVALID_DATA};
    if (!stream.Skip(static_cast<size_t>(h.colours_used) * h.colour_entry_size)) return Error{ERROR_INVALID_DATA};
    return palette;
  }
  size_t count = h.colours_used ? h.colours_used : (size_t{1} << h.bits);
  if (count > (size_t{1} << h.bits)) return Error{ERROR_INVALID_DATA};
  for (size_t i = 0; i < count; ++i) {
    BYTE entry[4];
    if (!stream.ReadExact(entry, h.colour_entry_size)) return Error{ERROR_INVALID_DATA};
    // Entries are stored blue, green, red, then (in 4-byte entries) a byte that is ignored.
    palette[i] = {entry[2], entry[1], entry[0]};
  }
  return palette;
}

// Writes RGBA, always fully opaque.
void PutColour(uint8_t* out, const std::array<uint8_t, 3>& colour) {
  out[0] = colour[0];
  out[1] = colour[1];
  out[2] = colour[2];
  out[3] = 255;
}

// Each stored row is padded to 4 bytes. For width 3 at 24 bits: (72 + 31) / 32 × 4 = 12 bytes.
// Rows run bottom-up unless the height was negative.
Status ReadRows(ImageStream& stream, const Header& h, const Palette& palette, Picture& picture) {
  size_t stride = ((static_cast<size_t>(h.width) * static_cast<size_t>(h.bits) + 31) / 32) * 4;
  std::vector<BYTE> row(stride);
  bool top_down = h.height < 0;
  std::array<DWORD, 3> masks = h.masks;
  // Without bit fields, 16 bits means 5-5-5 and 32 bits means 8-8-8; 24 bits has its own case
  // below.
  if (h.compression != Compression::BitFields) {
    masks = h.bits == 16 ? std::array<DWORD, 3>{0x7C00, 0x03E0, 0x001F}
                         : std::array<DWORD, 3>{0xFF0000, 0x00FF00, 0x0000FF};
  }
  const Channel red(masks[0]), green(masks[1]), blue(masks[2]);
  for (int r = 0; r < picture.height; ++r) {
    if (!stream.ReadExact(row.data(), stride)) return Error{ERROR_INVALID_DATA};
    uint8_t* out = picture.Row(top_down ? r : picture.height - 1 - r);
    for (int x = 0; x < picture.width; ++x, out += 4) {
      size_t bit = static_cast<size_t>(x) * static_cast<size_t>(h.bits);
      switch (h.bits) {
        case 1: case 2: case 4: case 8: {
          // The leftmost pixel is in the high bits. At 2 bits with x = 1: bit 2, shift 8 − 2 − 2 =
          // 4, index = (byte >> 4) & 3.
          unsigned shift = 8 - h.bits - (bit % 8);
          // The mask keeps the index below 2^bits ≤ 256, and entries the file left out are black.
          unsigned index = (row[bit / 8] >> shift) & ((1u << h.bits) - 1);
          PutColour(out, palette[index]);
          break;
        }
        case 24: {
          const BYTE* p = row.data() + bit / 8;
          PutColour(out, {p[2], p[1], p[0]});
          break;
        }
        default: {
          const BYTE* p = row.data() + bit / 8;
          DWORD pixel = h.bits == 16 ? Word(p) : Dword(p);
          PutColour(out, {red.Of(pixel), green.Of(pixel), blue.Of(pixel)});
          break;
        }
      }
    }
  }
  return Ok();
}

// Run-length rows: pairs (count, index) or escapes (0 then end of line, end of picture, a
// move, or a run of literal indices). Pixels the data never reaches stay as they were made.
Status ReadRunLengthRows(ImageStream& stream, const Header& h, const Palette& palette, Picture& picture) {
  // put skips pixels outside the picture but still advances x, so runs and moves past the edge
  // cost nothing.
  bool four_bits = h.compression == Compression::Rle4;
  int64_t x = 0, y = 0;  // y counts from the bottom row
  auto put = [&](unsigned index) {
    if (x < picture.width && y < picture.height)
      PutColour(picture.Row(static_cast<int>(picture.height - 1 - y)) + x * 4, palette[index]);
    ++x;
  };
  for (;;) {
    BYTE pair[2];
    if (!stream.ReadExact(pair, 2)) return Error{ERROR_INVALID_DATA};
    if (pair[0] > 0) {
      // Four-bit runs alternate the high and low nibble: (5, 0x12) gives 1, 2, 1, 2, 1.
      for (int i = 0; i < pair[0]; ++i)
        put(four_bits ? ((i % 2) ? pair[1] & 0x0F : pair[1] >> 4) : pair[1]);
      continue;
    }
    switch (pair[1]) {
      case 0:  // end of line
        x = 0;
        ++y;
        break;
      case 1:  // end of picture
        return Ok();
      case 2: {  // move right and up
        BYTE delta[2];
        if (!stream.ReadExact(delta, 2)) return Error{ERROR_INVALID_DATA};
        x += delta[0];
        y += delta[1];
        break;
      }
      default: {  // literal indices, padded to a whole number of 16-bit words
        int count = pair[1];
        // Five 4-bit indices take 3 bytes, read as 4. The largest count, 255, reads 256 bytes,
        // which fits literal.
        size_t bytes = four_bits ? (static_cast<size_t>(count) + 1) / 2 : static_cast<size_t>(count);
        BYTE literal[256];
        if (!stream.ReadExact(literal, (bytes + 1) & ~size_t{1})) return Error{ERROR_INVALID_DATA};
        for (int i = 0; i < count; ++i)
          put(four_bits ? ((i % 2) ? literal[i / 2] & 0x0F : literal[i / 2] >> 4) : literal[i]);
        break;
      }
    }
    // y may equal the height after a final end of line, since put ignores that row. The loop ends
    // only at end of picture or on a short read.
    if (y > picture.height) return Error{ERROR_INVALID_DATA};
  }
}

// position is the count of bytes consumed so far. A file header's pixel offset is reached by
// skipping forward. A packed bitmap passes 0, so its pixels follow the colours directly.
Result<Picture> ReadDib(ImageStream& stream, size_t pixels_at, size_t already_read) {
  Header h = CE_TRY(ReadHeader(stream));
  CE_TRY_STATUS(CheckHeader(h));
  Palette palette = CE_TRY(ReadPalette(stream, h));
  // An 8-bit BMP file with a 40-byte header and colours_used 0: 14 + 40 + 256 × 4 = 1078.
  size_t position = already_read + h.header_size +
                    (h.bits <= 8 ? (h.colours_used ? h.colours_used : (size_t{1} << h.bits))
                                 : h.colours_used) * h.colour_entry_size;
  if (pixels_at != 0) {
    // The stream cannot go back, so an offset inside the headers or colours is rejected.
    if (pixels_at < position) return Error{ERROR_INVALID_DATA};
    if (!stream.Skip(pixels_at - position)) return Error{ERROR_INVALID_DATA};
  }
  int64_t height = h.height < 0 ? -h.height : h.height;
  // Made filled with 0x000000, which RLE pixels never written keep.
  Picture picture = CE_TRY(MakePicture(h.width, height, 0x000000));
  if (h.compression == Compression::Rle8 || h.compression == Compression::Rle4) {
    CE_TRY_STATUS(ReadRunLengthRows(stream, h, palette, picture));
  } else {
    CE_TRY_STATUS(ReadRows(stream, h, palette, picture));
  }
  return picture;
}

}  // namespace

// Requires "BM" and a pixel offset of at least 14 + 12 = 26 bytes before reading the bitmap
// header.
Result<Picture> ReadBmp(ImageStream& stream) {
  BYTE file_header[kFileHeaderSize];
  if (!stream.ReadExact(file_header, kFileHeaderSize) || file_header[0] != 'B' || file_header[1] != 'M')
    return Error{ERROR_INVALID_DATA};
  DWORD pixels_at = Dword(file_header + 10);
  if (pixels_at < kFileHeaderSize + kCoreHeaderSize) return Error{ERROR_INVALID_DATA};
  return ReadDib(stream, pixels_at, kFileHeaderSize);
}

Result<Picture> ReadPackedDib(ImageStream& stream) { return ReadDib(stream, 0, 0); }

}  // namespace ce::imgdecmp
