/*
 * Wraps a whole picture's bytes in an ImageStream, reads it with the format readers, and converts
 * the result with MakeOutputBitmap using only the requested depth. The format-restricted overload
 * first recognises the format from at most 256 bytes and refuses a mismatch before decoding.
 */
#include "imgdecmp/decode_bytes.h"

#include "imgdecmp/output_bitmap.h"

namespace ce::imgdecmp {
namespace {

Result<HBITMAP> ToBitmap(Result<Picture> picture, int bit_depth) {
  if (!picture) return picture.error();
  OutputRequest request;
  request.bit_depth = bit_depth;
  return MakeOutputBitmap(*picture, request);
}

}  // namespace

Result<HBITMAP> DecodePictureBytes(std::span<const BYTE> bytes, int bit_depth) {
  ImageStream stream(bytes);
  return ToBitmap(ReadPicture(stream), bit_depth);
}

Result<HBITMAP> DecodePictureBytes(std::span<const BYTE> bytes, int bit_depth, PictureFormat only) {
  if (RecognizeFormat(bytes.first(std::min<size_t>(bytes.size(), 256))) != only) return Error{ERROR_NOT_SUPPORTED};
  return DecodePictureBytes(bytes, bit_depth);
}

Result<HBITMAP> DecodePackedDibBytes(std::span<const BYTE> bytes, int bit_depth) {
  ImageStream stream(bytes);
  return ToBitmap(ReadPackedDib(stream), bit_depth);
}

}  // namespace ce::imgdecmp
