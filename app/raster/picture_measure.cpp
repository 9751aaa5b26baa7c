/*
 * Reads the printer page size from the device caps, falling back to the printable area when a
 * physical dimension is 0, and reads a bitmap's size from its BITMAP record.
 */
#include "app/raster/picture_measure.h"

#include "ce/gdi.h"

namespace vostrel {

PictureSize PrinterPageSize(HDC dc) {
  PictureSize page{GetDeviceCaps(dc, PHYSICALWIDTH), GetDeviceCaps(dc, PHYSICALHEIGHT)};
  if (page.width == 0) page.width = GetDeviceCaps(dc, HORZRES);
  if (page.height == 0) page.height = GetDeviceCaps(dc, VERTRES);
  return page;
}

std::optional<PictureSize> BitmapSize(HBITMAP bitmap) {
  BITMAP record{};
  if (!bitmap || !GetObjectW(bitmap, sizeof record, &record)) return std::nullopt;
  // Only the sign of bmHeight is dropped, so the height is always counted in positive rows.
  return PictureSize{record.bmWidth, record.bmHeight < 0 ? -record.bmHeight : record.bmHeight};
}

}  // namespace vostrel
