// BMP pictures (files starting "BM", and packed bitmaps as bitmap resources hold them) read
// into DIB sections. Pictures are outside input: every size is checked against the bytes
// there are, and pictures larger than the limits are refused.
#pragma once

#include <span>

#include "ce/gdi.h"
#include "kernel/result.h"

namespace ce::aygshell {

inline constexpr LONG kMaxPictureSide = 8192;
inline constexpr size_t kMaxPictureFile = 32 * 1024 * 1024;

Result<HBITMAP> ReadBmpFile(std::span<const BYTE> bytes);
// A bitmap without its file header: the info header, its colours and the pixels.
Result<HBITMAP> ReadPackedBitmap(std::span<const BYTE> bytes);

bool LooksLikeBmpFile(std::span<const BYTE> bytes);
bool LooksLikePng(std::span<const BYTE> bytes);

}  // namespace ce::aygshell
