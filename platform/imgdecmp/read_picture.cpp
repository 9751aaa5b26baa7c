/*
 * Chooses a decoder from the stream's first bytes without consuming them. ReadPicture peeks up to
 * 256 bytes, RecognizeFormat tests the signatures in a fixed order, and the chosen reader then
 * reads the same stream from its start.
 */
#include <cctype>
#include <cstring>

#include "imgdecmp/decoders.h"

namespace ce::imgdecmp {
namespace {

bool StartsWith(std::span<const BYTE> bytes, const char* text) {
  size_t n = std::strlen(text);
  return bytes.size() >= n && std::memcmp(bytes.data(), text, n) == 0;
}

// X bitmaps are C source: blanks and comments may come before the first #define.
bool LooksLikeXbm(std::span<const BYTE> bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    if (std::isspace(bytes[i])) {
      ++i;
    } else if (StartsWith(bytes.subspan(i), "/*")) {
      size_t end = i + 2;
      while (end + 1 < bytes.size() && !(bytes[end] == '*' && bytes[end + 1] == '/')) ++end;
      // A comment still open at the end of the peeked bytes means the data is not recognised.
      if (end + 1 >= bytes.size()) return false;
      i = end + 2;
    } else {
      // The first text that is neither blank nor comment decides the answer.
      return StartsWith(bytes.subspan(i), "#define");
    }
  }
  return false;
}

}  // namespace

PictureFormat RecognizeFormat(std::span<const BYTE> b) {
  static constexpr BYTE kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (b.size() >= 8 && std::memcmp(b.data(), kPng, 8) == 0) return PictureFormat::Png;
  if (b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF) return PictureFormat::Jpeg;
  if (StartsWith(b, "GIF87a") || StartsWith(b, "GIF89a")) return PictureFormat::Gif;
  if (StartsWith(b, "BM")) return PictureFormat::Bmp;
  if (LooksLikeXbm(b)) return PictureFormat::Xbm;
  return PictureFormat::Unknown;
}

Result<Picture> ReadPicture(ImageStream& stream) {
  // XBM is recognised only when its first #define lies within these 256 bytes.
  switch (RecognizeFormat(stream.Peek(256))) {
    case PictureFormat::Png: return ReadPng(stream);
    case PictureFormat::Jpeg: return ReadJpeg(stream);
    case PictureFormat::Gif: return ReadGif(stream);
    case PictureFormat::Bmp: return ReadBmp(stream);
    case PictureFormat::Xbm: return ReadXbm(stream);
    case PictureFormat::Unknown: break;
  }
  return Error{ERROR_NOT_SUPPORTED};
}

}  // namespace ce::imgdecmp
