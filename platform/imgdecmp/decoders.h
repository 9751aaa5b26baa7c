// The picture readers, one per format, and the choice between them from the first bytes.
// Each reads from the stream only what it needs, checks every size it is given against the
// bytes and the limits, and reports damaged or cut-short data as ERROR_INVALID_DATA.
#pragma once

#include <span>

#include "imgdecmp/image_stream.h"
#include "imgdecmp/picture.h"

namespace ce::imgdecmp {

enum class PictureFormat { Unknown, Png, Jpeg, Gif, Bmp, Xbm };

// The format the first bytes of a picture show (the first 256 are enough).
PictureFormat RecognizeFormat(std::span<const BYTE> first_bytes);

// Transparent and partly transparent pixels keep their alpha; the caller lays them over its
// background.
Result<Picture> ReadPng(ImageStream& stream);
// Bytes libpng has asked for on this thread so far (for tests: what a hostile file costs).
size_t PngBytesTakenOnThisThread();
Result<Picture> ReadJpeg(ImageStream& stream);
Result<Picture> ReadGif(ImageStream& stream);
// A BMP file (1, 2, 4, 8, 16, 24 or 32 bits; uncompressed, bit fields, RLE8 or RLE4). The
// handheld's 2-bit pictures are BMP files of 2 bits.
Result<Picture> ReadBmp(ImageStream& stream);
// A bitmap without the file header, as bitmap resources hold it: pixels after the colours.
Result<Picture> ReadPackedDib(ImageStream& stream);
Result<Picture> ReadXbm(ImageStream& stream);

// Recognises the format and reads it; ERROR_NOT_SUPPORTED for data of no known format.
Result<Picture> ReadPicture(ImageStream& stream);

}  // namespace ce::imgdecmp
