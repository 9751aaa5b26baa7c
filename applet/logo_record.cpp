/*
 * Builds the byte record that downloads a logo to the printer. Captions are narrowed to the device
 * code page. The bitmap's rows are reordered from bottom-up to top-down, with each byte
 * bit-reversed and inverted through a lookup table. After the rows come a fixed run of printer
 * commands, then each caption followed by a print command carrying its mode number, and finally a
 * paper feed. Input that is not 1 bit per pixel, has no pixel data, or exceeds the width, height
 * or size limits gives no record.
 */
#include "applet/logo_record.h"

#include <cstring>

#include "ce/codepages.h"

namespace applet {
namespace {

constexpr BYTE ESC = 0x1B, GS = 0x1D;
constexpr int kTextBytes = 50;
constexpr int kCaptionBytes = 100;

std::string Narrow(const WCHAR* text) {
  if (!text) return {};
  int chars = 0;
  while (text[chars]) ++chars;
  // A zero-filled buffer and no terminator asked for: a text that does not fit keeps what the
  // conversion wrote.
  char buffer[kTextBytes] = {};
  const int length = WideCharToMultiByte(CP_ACP, 0, text, chars, buffer, kTextBytes, nullptr, nullptr);
  // When the conversion reports failure, strnlen recovers whatever it wrote into the zeroed
  // buffer, up to all 50 bytes.
  return std::string(buffer, length > 0 ? length : strnlen(buffer, kTextBytes));
}

// The bitmap keeps the leftmost pixel in bit 7 and white as 1; the printer the leftmost dot in
// bit 0 and black as 1.
constexpr std::array<BYTE, 256> kBitmapToPrinter = [] {
  // For example 0x80, only the leftmost pixel white, reverses to 0x01 and inverts to 0xFE: every
  // dot printed but the leftmost.
  std::array<BYTE, 256> table{};
  for (int i = 0; i < 256; ++i) {
    int reversed = 0;
    for (int bit = 0; bit < 8; ++bit)
      if (i & (1 << bit)) reversed |= 0x80 >> bit;
    table[i] = static_cast<BYTE>(~reversed);
  }
  return table;
}();

}  // namespace

LogoCaptions MakeLogoCaptions(const WCHAR* format, const std::array<const WCHAR*, kLogoModes>& names) {
  const std::string pattern = Narrow(format);
  LogoCaptions captions;
  for (int m = 0; m < kLogoModes; ++m) {
    std::string caption = pattern;
    // Only the first "%s" is replaced; a format without one gives the same caption for every mode.
    if (const size_t at = caption.find("%s"); at != std::string::npos) caption.replace(at, 2, Narrow(names[m]));
    if (caption.size() > kCaptionBytes - 1) caption.resize(kCaptionBytes - 1);
    captions[m] = std::move(caption);
  }
  return captions;
}

std::optional<std::vector<BYTE>> BuildLogoRecord(const BITMAP& bitmap, const LogoCaptions& captions, BYTE feed) {
  const long width = bitmap.bmWidth, height = bitmap.bmHeight;
  if (!bitmap.bmBits || bitmap.bmPlanes * bitmap.bmBitsPixel != 1) return std::nullopt;
  if (width <= 0 || height <= 0 || width > kLogoMaxWidth || height > kLogoMaxHeight) return std::nullopt;
  // Rows are padded to whole bytes: a width of 100 gives 13 bytes per row, the last holding 4
  // pixels.
  const long row_bytes = (width + 7) / 8;
  if (row_bytes * height > kLogoMaxRowBytes || bitmap.bmWidthBytes < row_bytes) return std::nullopt;

  // row_bytes is at most 48 (384/8) and height at most 247, so each fits its single byte.
  std::vector<BYTE> record{GS, '*', static_cast<BYTE>(row_bytes), static_cast<BYTE>(height)};
  record.resize(4 + row_bytes * height);
  const BYTE* pixels = static_cast<const BYTE*>(bitmap.bmBits);
  const int kept = width % 8;
  for (long r = 0; r < height; ++r) {
    const BYTE* from = pixels + r * bitmap.bmWidthBytes;
    // Row r of the bottom-up bitmap lands at row height-1-r, so the top row comes first in the
    // record.
    BYTE* to = record.data() + 4 + (height - 1 - r) * row_bytes;
    for (long b = 0; b < row_bytes; ++b) to[b] = kBitmapToPrinter[from[b]];
    // After the reversal, the padding past the width sits in the high bits, where inversion could
    // turn it black, so it is cleared: with 4 pixels kept the mask is 0x0F.
    if (kept) to[row_bytes - 1] &= static_cast<BYTE>((1 << kept) - 1);
  }
  record.insert(record.end(), {ESC, '%', 0x00, ESC, '!', 0x01});
  for (int m = 0; m < kLogoModes; ++m) {
    record.insert(record.end(), captions[m].begin(), captions[m].end());
    record.insert(record.end(), {GS, '/', static_cast<BYTE>(m)});
  }
  record.insert(record.end(), {ESC, 'J', feed});
  return record;
}

}  // namespace applet
