// The decompressor for other platform modules that hold a whole picture in memory (the shell's
// picture loaders): bytes in, a bitmap at the given depth out, unscaled, transparent pixels
// white.
#pragma once

#include <span>

#include "ce/gdi.h"
#include "imgdecmp/decoders.h"

namespace ce::imgdecmp {

// Any format the decompressor reads; ERROR_NOT_SUPPORTED for other data.
Result<HBITMAP> DecodePictureBytes(std::span<const BYTE> bytes, int bit_depth);
// Only pictures of that format (ERROR_NOT_SUPPORTED for others).
Result<HBITMAP> DecodePictureBytes(std::span<const BYTE> bytes, int bit_depth, PictureFormat only);
// A bitmap resource: the info header, its colours and the pixels.
Result<HBITMAP> DecodePackedDibBytes(std::span<const BYTE> bytes, int bit_depth);

}  // namespace ce::imgdecmp
