// Reading the handheld's bitmap headers into surface formats.
#pragma once

#include <memory>

#include "gdi/device_context.h"

namespace ce::gdi {

// The format, size and row order a BITMAPINFO describes; every field checked.
Result<SurfaceFormat> FormatFromInfo(const BITMAPINFO* info, UINT usage, int* width, int* height,
                                     RowOrder* order);
// A new surface holding a copy of the caller's packed DIB pixels.
Result<std::shared_ptr<Surface>> SurfaceFromDib(const BITMAPINFO* info, const void* bits, UINT usage);
// The format of a bitmap compatible with a DC.
SurfaceFormat CompatibleFormat(DeviceContext& dc);
// Registers a bitmap made from the surface; a failed surface sets the last error.
HBITMAP AddBitmap(Result<std::shared_ptr<Surface>> surface, BitmapKind kind);

}  // namespace ce::gdi
