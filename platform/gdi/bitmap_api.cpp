// Making bitmaps: DIB sections from a header, device-dependent bitmaps, compatible bitmaps.
#include <cstring>

#include "ce/gdi.h"
#include "gdi/dib_format.h"
#include "gdi/palettes.h"
#include "gdi/printer_session.h"
#include "gdi/screen.h"

using namespace ce::gdi;

namespace ce::gdi {

// Reads the format a BITMAPINFO describes. The header is outside input: every field is
// checked before pixel memory is made.
Result<SurfaceFormat> FormatFromInfo(const BITMAPINFO* info, UINT usage, int* width, int* height,
                                     RowOrder* order) {
  if (!info) return Error{ERROR_INVALID_PARAMETER};
  const BITMAPINFOHEADER& h = info->bmiHeader;
  // biSize must be at least a BITMAPINFOHEADER, and the 1024 cap limits how far past info both
  // after_header and the mask read can reach.
  if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biSize > 1024) return Error{ERROR_INVALID_PARAMETER};
  // A negative height selects top-down rows, and INT32_MIN is refused because negating it below
  // would overflow.
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN) return Error{ERROR_INVALID_PARAMETER};
  if (h.biPlanes != 1) return Error{ERROR_INVALID_PARAMETER};
  SurfaceFormat format;
  format.bits_per_pixel = h.biBitCount;
  switch (h.biBitCount) {
    case 1: case 2: case 4: case 8: case 16: case 24: case 32: break;
    default: return Error{ERROR_INVALID_PARAMETER};
  }
  const uint8_t* after_header = reinterpret_cast<const uint8_t*>(info) + h.biSize;
  // BI_BITFIELDS is accepted only for 16 and 32 bits per pixel, and a header whose three colour
  // masks are all zero is refused.
  if (h.biCompression == BI_BITFIELDS) {
    if (h.biBitCount != 16 && h.biBitCount != 32) return Error{ERROR_INVALID_PARAMETER};
    // Headers of 52 bytes and more carry the masks inside; the 40-byte one just after it.
    const uint8_t* masks = h.biSize >= 52 ? reinterpret_cast<const uint8_t*>(info) + 40 : after_header;
    std::memcpy(format.masks, masks, sizeof format.masks);
    if (format.masks[0] == 0 && format.masks[1] == 0 && format.masks[2] == 0) {
      return Error{ERROR_INVALID_PARAMETER};
    }
  } else if (h.biCompression != BI_RGB) {
    return Error{ERROR_INVALID_PARAMETER};  // compressed formats make no DIB sections
  }
  // Indexed depths need a colour table of RGBQUADs right after the header. The count defaults to
  // 2^bits, and biClrUsed can only shrink it: with 8 bits, biClrUsed 16 reads 16 entries, while 0
  // or 300 reads 256.
  if (h.biBitCount <= 8) {
    if (usage != DIB_RGB_COLORS) return Error{ERROR_INVALID_PARAMETER};
    size_t count = size_t{1} << h.biBitCount;
    if (h.biClrUsed != 0 && h.biClrUsed < count) count = h.biClrUsed;
    const RGBQUAD* colors = reinterpret_cast<const RGBQUAD*>(after_header);
    for (size_t i = 0; i < count; ++i) {
      // An RGBQUAD stores blue first, so the fields are reordered into a COLORREF through RGB.
      format.palette.push_back(RGB(colors[i].rgbRed, colors[i].rgbGreen, colors[i].rgbBlue));
    }
  }
  *width = h.biWidth;
  *height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  *order = h.biHeight < 0 ? RowOrder::TopDown : RowOrder::BottomUp;
  return format;
}

// The format of a bitmap "compatible" with a DC: what its surface holds, or the screen's.
SurfaceFormat CompatibleFormat(DeviceContext& dc) {
  // Printer DCs, and memory DCs tied to a printer with no bitmap selected, take their depth from
  // the printer's BITSPIXEL. A value of 1 gives monochrome and any other value gives 24 bits.
  // Other DCs use their target surface's format, or the screen's when they have none.
  if (dc.Kind() == DcKind::Printer || (dc.Kind() == DcKind::Memory && dc.Printer() && !dc.State().bitmap)) {
    SurfaceFormat f;
    int bits = dc.Printer()->DeviceCaps(BITSPIXEL);
    f.bits_per_pixel = bits == 1 ? 1 : 24;
    if (bits == 1) f.palette = MonochromePalette();
    return f;
  }
  if (Surface* target = dc.Target()) return target->Format();
  return ScreenFormat();
}

// Builds a surface from a checked header, then copies ByteSize bytes from bits, so the caller's
// buffer must hold at least that many bytes.
Result<std::shared_ptr<Surface>> SurfaceFromDib(const BITMAPINFO* info, const void* bits, UINT usage) {
  if (!bits) return Error{ERROR_INVALID_PARAMETER};
  int width = 0, height = 0;
  RowOrder order;
  auto format = FormatFromInfo(info, usage, &width, &height, &order);
  if (!format) return format.error();
  auto surface = Surface::Create(width, height, order, std::move(format).value());
  if (!surface) return surface.error();
  std::memcpy(surface.value()->Bits(), bits, surface.value()->ByteSize());
  return surface;
}

// A failed surface passes on its own error code, and a zero handle from AddObject is reported as
// ERROR_NOT_ENOUGH_MEMORY.
HBITMAP AddBitmap(Result<std::shared_ptr<Surface>> surface, BitmapKind kind) {
  if (!surface) return ce::Fail<HBITMAP>(surface.error().code, nullptr);
  uintptr_t h = AddObject(std::make_shared<BitmapObject>(std::move(surface).value(), kind));
  if (!h) return ce::Fail<HBITMAP>(ERROR_NOT_ENOUGH_MEMORY, nullptr);
  return reinterpret_cast<HBITMAP>(h);
}

}  // namespace ce::gdi

extern "C" {

HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT iUsage, void** ppvBits,
                         HANDLE hSection, DWORD dwOffset) {
  // Clearing ppvBits first means every failure return leaves it null.
  if (ppvBits) *ppvBits = nullptr;
  // hdc is optional, but when it is given it must name a known DC.
  if (hdc && !LookupDC(hdc)) return ce::Fail<HBITMAP>(ERROR_INVALID_HANDLE, nullptr);
  if (hSection) return ce::Fail<HBITMAP>(ERROR_INVALID_PARAMETER, nullptr);
  int width = 0, height = 0;
  RowOrder order;
  auto format = FormatFromInfo(pbmi, iUsage, &width, &height, &order);
  if (!format) return ce::Fail<HBITMAP>(format.error().code, nullptr);
  auto surface = Surface::Create(width, height, order, std::move(format).value());
  // The pixel pointer is taken before the Result is moved into AddBitmap, after which surface can
  // no longer be read.
  void* bits = surface ? surface.value()->Bits() : nullptr;
  HBITMAP h = AddBitmap(std::move(surface), BitmapKind::DibSection);
  if (h && ppvBits) *ppvBits = bits;
  return h;
}

HBITMAP CreateBitmap(int nWidth, int nHeight, UINT cPlanes, UINT cBitsPerPel, const void* lpvBits) {
  if (cPlanes != 1) return ce::Fail<HBITMAP>(ERROR_INVALID_PARAMETER, nullptr);
  if (nWidth < 0 || nHeight < 0) return ce::Fail<HBITMAP>(ERROR_INVALID_PARAMETER, nullptr);
  // A zero width or height becomes a 1x1 monochrome bitmap, and any caller pixels are dropped.
  if (nWidth == 0 || nHeight == 0) nWidth = nHeight = 1, cBitsPerPel = 1, lpvBits = nullptr;
  SurfaceFormat format;
  format.bits_per_pixel = static_cast<int>(cBitsPerPel);
  format.palette = DefaultPalette(format.bits_per_pixel);
  // 16-bit device-dependent bitmaps use 5-6-5 channel masks.
  if (cBitsPerPel == 16) {
    format.masks[0] = 0xF800, format.masks[1] = 0x07E0, format.masks[2] = 0x001F;
  }
  auto surface = Surface::Create(nWidth, nHeight, RowOrder::TopDown, std::move(format));
  if (surface && lpvBits) {
    // The caller's rows are padded to whole 16-bit words.
    Surface& s = *surface.value();
    // For example, a width of 10 at 1 bit gives (10+15)/16 = 1 word, which is 2 bytes. A width of
    // 10 at 24 bits gives 255/16 = 15 words, which is 30 bytes. Each row copies at most the
    // surface stride.
    size_t row_bytes = static_cast<size_t>(((nWidth * static_cast<int>(cBitsPerPel) + 15) / 16) * 2);
    for (int y = 0; y < nHeight; ++y) {
      std::memcpy(s.Row(y), static_cast<const uint8_t*>(lpvBits) + row_bytes * y,
                  std::min(row_bytes, static_cast<size_t>(s.Stride())));
    }
  }
  return AddBitmap(std::move(surface), BitmapKind::DeviceDependent);
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int cx, int cy) {
  auto dc = LookupDC(hdc);
  if (!dc) return ce::Fail<HBITMAP>(ERROR_INVALID_HANDLE, nullptr);
  if (cx < 0 || cy < 0) return ce::Fail<HBITMAP>(ERROR_INVALID_PARAMETER, nullptr);
  // A zero size gives the same 1x1 monochrome bitmap that CreateBitmap makes.
  if (cx == 0 || cy == 0) return CreateBitmap(1, 1, 1, 1, nullptr);
  return AddBitmap(Surface::Create(cx, cy, RowOrder::TopDown, CompatibleFormat(*dc)),
                   BitmapKind::DeviceDependent);
}

UINT GetDIBColorTable(HDC hdc, UINT iStart, UINT cEntries, RGBQUAD* prgbq) {
  auto dc = LookupDC(hdc);
  if (!dc) return ce::Fail<UINT>(ERROR_INVALID_HANDLE, 0);
  Surface* s = dc->Target();
  // These cases return 0 without setting a last error.
  if (!s || !s->IsIndexed() || !prgbq) return 0;
  UINT n = 0;
  // Copying stops at whichever runs out first, the palette or cEntries, so an iStart past the
  // palette returns 0.
  for (UINT i = iStart; i < s->Palette().size() && n < cEntries; ++i, ++n) {
    COLORREF c = s->Palette()[i];
    // RGBQUAD is written blue-first, with the reserved byte set to 0.
    prgbq[n] = RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0};
  }
  return n;
}

UINT SetDIBColorTable(HDC hdc, UINT iStart, UINT cEntries, const RGBQUAD* prgbq) {
  auto dc = LookupDC(hdc);
  if (!dc) return ce::Fail<UINT>(ERROR_INVALID_HANDLE, 0);
  Surface* s = dc->Target();
  if (!s || !s->IsIndexed() || !prgbq || iStart >= s->Palette().size()) return 0;
  std::vector<COLORREF> colors;
  // Entries past the palette's end are dropped. For example, with a 16-entry palette, iStart 14
  // and cEntries 5, two entries are set and 2 is returned.
  for (UINT i = 0; i < cEntries && iStart + i < s->Palette().size(); ++i) {
    colors.push_back(RGB(prgbq[i].rgbRed, prgbq[i].rgbGreen, prgbq[i].rgbBlue));
  }
  s->SetPaletteEntries(iStart, colors);
  return static_cast<UINT>(colors.size());
}

}  // extern "C"
