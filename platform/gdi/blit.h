// Copying pixels between surfaces of any two formats, with scaling, mirroring, raster
// operations and a transparent colour.
#pragma once

#include "gdi/device_context.h"

namespace ce::gdi {

constexpr COLORREF kNoTransparency = 0xFFFFFFFF;

// Copies the source rectangle (sx, sy, sw, sh) of `source` onto the destination rectangle
// (dx, dy, dw, dh) in the DC's logical coordinates, clipped to what the DC may draw. Scaling
// picks the nearest source pixel for each destination pixel (rows and columns are dropped
// when shrinking and repeated when growing); differing signs of the widths (heights) mirror.
// Source pixels outside the source surface leave the destination untouched. Returns false
// for a raster operation we do not know.
bool StretchCopy(DeviceContext& dc, int dx, int dy, int dw, int dh, const Surface& source,
                 int sx, int sy, int sw, int sh, DWORD rop, COLORREF transparent);

// The colour a source colour over a destination colour gives under a raster operation;
// false for operations not supported.
bool ApplyRop(DWORD rop, COLORREF src, COLORREF dst, COLORREF brush, COLORREF* out);

// Scales a source rectangle into a top-down buffer of 0x00BBGGRR values (dw x dh).
void SampleRect(const Surface& source, int sx, int sy, int sw, int sh, int dw, int dh,
                uint32_t* out);

}  // namespace ce::gdi
