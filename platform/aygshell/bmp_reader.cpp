/*
 * Turns BMP bytes into a DIB section. ReadBmpFile checks the 14-byte file header and its pixel
 * offset, while ReadPackedBitmap starts at the info header, and both end in ReadBitmap. ReadBitmap
 * checks the header, the colour table and the rows against the span, builds a 40-byte header with
 * the masks or colours, and copies the rows into the new section. Failures come back as Error
 * codes, never as a partly made bitmap.
 */
#include "aygshell/bmp_reader.h"

#include <cstring>
#include <vector>

namespace ce::aygshell {
namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr size_t kInfoHeaderSize = 40;

// Little-endian 32-bit read; the callers have already checked that four bytes exist at `at`.
DWORD Dword(std::span<const BYTE> b, size_t at) {
  return static_cast<DWORD>(b[at]) | (static_cast<DWORD>(b[at + 1]) << 8) |
         (static_cast<DWORD>(b[at + 2]) << 16) | (static_cast<DWORD>(b[at + 3]) << 24);
}

// `info` starts at the info header; `pixels_at` is where the rows start within `info`, or
// zero to take them right after the colours.
Result<HBITMAP> ReadBitmap(std::span<const BYTE> info, size_t pixels_at) {
  if (info.size() < kInfoHeaderSize) return Error{ERROR_INVALID_DATA};
  BITMAPINFOHEADER header;
  std::memcpy(&header, info.data(), kInfoHeaderSize);
  // biSize may be larger than 40 for later header forms; only its first 40 bytes are read, and the
  // colours start after the whole header.
  if (header.biSize < kInfoHeaderSize || header.biSize > info.size()) return Error{ERROR_INVALID_DATA};
  WORD bits = header.biBitCount;
  bool bit_fields = header.biCompression == BI_BITFIELDS;
  if (header.biCompression != BI_RGB && !(bit_fields && (bits == 16 || bits == 32)))
    return Error{ERROR_NOT_SUPPORTED};
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
    return Error{ERROR_INVALID_DATA};
  // The positive row count is used for the size checks; `made` keeps the original sign, so a
  // top-down picture stays top-down in the section.
  LONG height = header.biHeight < 0 ? -static_cast<int64_t>(header.biHeight) : header.biHeight;
  if (header.biWidth <= 0 || header.biWidth > kMaxPictureSide || height <= 0 ||
      height > kMaxPictureSide || header.biPlanes != 1)
    return Error{ERROR_INVALID_DATA};

  size_t colours = 0;
  // Example: 8 bits with biClrUsed zero gives 256 colours (1024 bytes); 4 bits with biClrUsed 5
  // gives 5. Deeper pictures have no colour table.
  if (bits <= 8) colours = header.biClrUsed ? header.biClrUsed : (size_t{1} << bits);
  // For deeper pictures the shift is by zero, so only a count of zero or one passes there; a
  // paletted count above 2^bits is refused.
  if (colours > (size_t{1} << (bits <= 8 ? bits : 0))) return Error{ERROR_INVALID_DATA};
  // Masks follow a 40-byte header; larger headers hold them inside.
  size_t masks = bit_fields && header.biSize == kInfoHeaderSize ? 12 : 0;
  size_t table_at = header.biSize;
  size_t table_size = masks + colours * sizeof(RGBQUAD);
  if (table_at + table_size > info.size()) return Error{ERROR_INVALID_DATA};
  if (pixels_at == 0) pixels_at = table_at + table_size;

  // Rows are padded to whole DWORDs. Example: width 3 at 24 bits is 72 bits, (72 + 31) / 32 = 3
  // DWORDs, 12 bytes a row.
  size_t stride = ((static_cast<size_t>(header.biWidth) * bits + 31) / 32) * 4;
  size_t image_size = stride * static_cast<size_t>(height);
  // Compared by subtraction, so a large offset cannot wrap the sum.
  if (pixels_at > info.size() || info.size() - pixels_at < image_size) return Error{ERROR_INVALID_DATA};

  // Room for a 40-byte header plus either three masks or up to 256 colours; it starts zeroed, so
  // unused entries stay zero.
  std::vector<BYTE> bitmap_info(kInfoHeaderSize + 12 + 256 * sizeof(RGBQUAD), 0);
  BITMAPINFOHEADER made = header;
  // The section is always given a 40-byte header. biClrUsed is made explicit and biSizeImage is
  // left for the system to work out.
  made.biSize = kInfoHeaderSize;
  made.biClrUsed = static_cast<DWORD>(colours);
  made.biSizeImage = 0;
  std::memcpy(bitmap_info.data(), &made, kInfoHeaderSize);
  if (bit_fields) {
    for (int i = 0; i < 3; ++i) {
      DWORD mask = Dword(info, kInfoHeaderSize + static_cast<size_t>(i) * 4);
      std::memcpy(bitmap_info.data() + kInfoHeaderSize + static_cast<size_t>(i) * 4, &mask, 4);
    }
  } else {
    std::memcpy(bitmap_info.data() + kInfoHeaderSize, info.data() + table_at,
                colours * sizeof(RGBQUAD));
  }
  void* pixels = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, reinterpret_cast<const BITMAPINFO*>(bitmap_info.data()),
                                    DIB_RGB_COLORS, &pixels, nullptr, 0);
  if (!bitmap || !pixels) {
    if (bitmap) DeleteObject(bitmap);
    return Error{GetLastError() ? GetLastError() : DWORD{ERROR_NOT_ENOUGH_MEMORY}};
  }
  // image_size matches the section's buffer, because both use the same padded row width and
  // height.
  std::memcpy(pixels, info.data() + pixels_at, image_size);
  return bitmap;
}

}  // namespace

bool LooksLikeBmpFile(std::span<const BYTE> bytes) {
  return bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
}

bool LooksLikePng(std::span<const BYTE> bytes) {
  static constexpr BYTE kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return bytes.size() >= 8 && std::memcmp(bytes.data(), kSignature, 8) == 0;
}

Result<HBITMAP> ReadBmpFile(std::span<const BYTE> bytes) {
  if (!LooksLikeBmpFile(bytes) || bytes.size() < kFileHeaderSize + kInfoHeaderSize)
    return Error{ERROR_INVALID_DATA};
  // The DWORD at offset 10 of the file header is where the pixels start, counted from the first
  // byte of the file.
  DWORD pixels_at = Dword(bytes, 10);
  if (pixels_at < kFileHeaderSize + kInfoHeaderSize || pixels_at > bytes.size())
    return Error{ERROR_INVALID_DATA};
  // Here pixels_at - 14 is at least 40, so ReadBitmap never gets the zero that means 'right after
  // the colours'.
  return ReadBitmap(bytes.subspan(kFileHeaderSize), pixels_at - kFileHeaderSize);
}

Result<HBITMAP> ReadPackedBitmap(std::span<const BYTE> bytes) { return ReadBitmap(bytes, 0); }

}  // namespace ce::aygshell
