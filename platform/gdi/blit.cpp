/*
 * Performs raster-operation copies onto a device context's surface. BitBlt, StretchBlt,
 * TransparentImage and PatBlt all go through Copy, which resolves the destination DC and a source
 * (a DC or a bitmap). Copy sends SRCCOPY onto printers to DrawBand and everything else to
 * StretchCopy. StretchCopy checks the ROP and runs StretchCopyPart once per drawable rectangle of
 * the DC. StretchCopyPart either moves bytes directly for unscaled same-format copies, or reads
 * colours, combines them with ApplyRop and writes them back. Axis maps destination offsets to
 * source coordinates by integer nearest sampling with optional mirroring, and StretchDIBits and
 * SampleRect reuse it through temporary surfaces or flat colour arrays.
 */
#include "gdi/blit.h"

#include <cstring>
#include <vector>

#include "ce/gdi.h"
#include "gdi/dib_format.h"
#include "gdi/printer_session.h"
#include "kernel/result.h"

namespace ce::gdi {
namespace {

// One dimension of a copy, normalised so both extents are positive. Any direction reversal is held
// in mirror.
struct Axis {
  int dst_start = 0;  // logical
  int dst_size = 0;   // > 0
  int src_start = 0;
  int src_size = 0;  // > 0
  bool mirror = false;
  // Source coordinate for destination offset i in [0, dst_size).
  int Map(int i) const {
    int k = mirror ? dst_size - 1 - i : i;
    // For example, with dst_size 4, src_size 2 and src_start 10, offsets 0..3 map to 10,10,11,11,
    // and when mirrored offset 0 maps to 11. The 64-bit product keeps k*src_size from overflowing.
    return src_start + static_cast<int>(static_cast<int64_t>(k) * src_size / dst_size);
  }
};

// A negative extent moves the start to the low edge and flips mirror, so d=10, dw=-4 becomes d=6,
// dw=4 mirrored. Two negative extents cancel out. A zero extent returns false, meaning there is
// nothing to copy.
bool MakeAxis(int d, int dw, int s, int sw, Axis* axis) {
  if (dw == 0 || sw == 0) return false;
  bool mirror = false;
  if (dw < 0) d += dw, dw = -dw, mirror = !mirror;
  if (sw < 0) s += sw, sw = -sw, mirror = !mirror;
  *axis = Axis{d, dw, s, sw, mirror};
  return true;
}

bool SamePixelFormat(const Surface& a, const Surface& b) {
  if (a.BitsPerPixel() != b.BitsPerPixel()) return false;
  // Indexed surfaces must share the same palette for their index bytes to mean the same colours.
  // Other surfaces compare their three channel masks.
  if (a.IsIndexed()) return a.Palette() == b.Palette();
  for (int i = 0; i < 3; ++i) {
    if (a.Masks()[i].mask != b.Masks()[i].mask) return false;
  }
  return true;
}

// These ROPs never read the source.
bool NeedsSource(DWORD rop) {
  return rop != BLACKNESS && rop != WHITENESS && rop != DSTINVERT && rop != PATCOPY && rop != PATINVERT;
}

}  // namespace

// Works bitwise on whole COLORREF values and masks the result to 24 bits, so a NOT never sets the
// top byte. An unknown ROP returns false, and StretchCopy probes with zeros to reject one up
// front.
bool ApplyRop(DWORD rop, COLORREF s, COLORREF d, COLORREF p, COLORREF* out) {
  COLORREF r;
  switch (rop) {
    case SRCCOPY: r = s; break;
    case NOTSRCCOPY: r = ~s; break;
    case SRCAND: r = s & d; break;
    case SRCPAINT: r = s | d; break;
    case SRCINVERT: r = s ^ d; break;
    case SRCERASE: r = s & ~d; break;
    case NOTSRCERASE: r = ~(s | d); break;
    case MERGEPAINT: r = ~s | d; break;
    case PATCOPY: r = p; break;
    case PATINVERT: r = p ^ d; break;
    case DSTINVERT: r = ~d; break;
    case BLACKNESS: r = 0; break;
    case WHITENESS: r = 0xFFFFFF; break;
    default: return false;
  }
  *out = r & 0xFFFFFF;
  return true;
}

namespace {

std::shared_ptr<Surface> CopyOf(const Surface& source) {
  // The copy is always created TopDown and filled row by row through Row using the source stride.
  auto made = Surface::Create(source.Width(), source.Height(), RowOrder::TopDown, source.Format());
  if (!made) return nullptr;
  std::shared_ptr<Surface> copy = std::move(made).value();
  for (int y = 0; y < source.Height(); ++y) std::memcpy(copy->Row(y), source.Row(y), static_cast<size_t>(source.Stride()));
  return copy;
}

// The copy into one rectangle of the DC's drawable region.
bool StretchCopyPart(DeviceContext& dc, int dx, int dy, int dw, int dh, const Surface& source,
                     int sx, int sy, int sw, int sh, DWORD rop, COLORREF transparent, const RECT& part) {
  Surface* target = dc.Target();
  Axis ax, ay;
  // A zero extent on either axis copies nothing but still counts as success.
  if (!MakeAxis(dx, dw, sx, sw, &ax) || !MakeAxis(dy, dh, sy, sh, &ay)) return true;

  RECT area{ax.dst_start, ay.dst_start, ax.dst_start + ax.dst_size, ay.dst_start + ay.dst_size};
  if (!IntersectRect(&area, &area, &part)) return true;
  const int cols = area.right - area.left;
  // Mirroring counts as scaling, so the byte path only handles 1:1 copies with no mirroring.
  const bool scaled = ax.dst_size != ax.src_size || ay.dst_size != ay.src_size || ax.mirror || ay.mirror;
  const bool same_surface = &source == target;
  // The brush colour serves as the pattern, and a missing or null brush gives black.
  COLORREF brush = dc.State().brush && !dc.State().brush->IsNull() ? dc.State().brush->brush.lbColor : 0;

  // Straight copies between equal formats move bytes; rows are walked against the direction
  // of an overlap within one surface.
  if (rop == SRCCOPY && !scaled && transparent == kNoTransparency && SamePixelFormat(source, *target) &&
      source.BitsPerPixel() >= 8) {
    int bytes = source.BitsPerPixel() / 8;
    int first_src_col = ax.Map(area.left - ax.dst_start);
    // lo and hi trim columns whose source falls outside the source. For example, first_src_col -3,
    // cols 10 and width 5 give lo 3 and hi 8, so 5 pixels are copied.
    int lo = std::max(0, -first_src_col);
    int hi = std::min(cols, source.Width() - first_src_col);
    if (lo >= hi) return true;
    // When the source lies above the destination on the same surface, rows are walked from the
    // bottom up so none is overwritten before it is read. memmove handles overlap within a row.
    bool upward = same_surface && ay.src_start < ay.dst_start + dc.Origin().y;
    for (int n = 0; n < area.bottom - area.top; ++n) {
      int j = upward ? area.bottom - 1 - n : area.top + n;
      int srow = ay.Map(j - ay.dst_start);
      if (srow < 0 || srow >= source.Height()) continue;
      std::memmove(target->Row(dc.ToSurfaceY(j)) + static_cast<size_t>(dc.ToSurfaceX(area.left) + lo) * bytes,
                   source.Row(srow) + static_cast<size_t>(first_src_col + lo) * bytes,
                   static_cast<size_t>(hi - lo) * bytes);
    }
    return true;
  }

  // The general road: source colours of a row, combined, matched into the target's format.
  std::shared_ptr<Surface> copy;
  const Surface* src = &source;
  // Scaled or converted reads from the surface being written would pick up rows that were already
  // changed, so a copy is read instead.
  if (same_surface && NeedsSource(rop)) {
    copy = CopyOf(source);
    if (!copy) return false;
    src = copy.get();
  }
  std::vector<int> xs(static_cast<size_t>(cols));
  std::vector<uint8_t> skip(static_cast<size_t>(cols), 0);
  bool any_outside = false;
  // The column mapping is built once per part. Columns outside the source are marked to skip and
  // read from column 0 to keep ReadColors in range.
  for (int i = 0; i < cols; ++i) {
    int scol = ax.Map(area.left + i - ax.dst_start);
    if (scol < 0 || scol >= src->Width()) {
      skip[static_cast<size_t>(i)] = 1;
      any_outside = true;
      scol = 0;
    }
    xs[static_cast<size_t>(i)] = scol;
  }
  std::vector<COLORREF> colors(static_cast<size_t>(cols));
  std::vector<COLORREF> row_skip_colors;
  std::vector<uint8_t> row_skip(skip);
  std::vector<int> dst_xs(static_cast<size_t>(cols));
  for (int i = 0; i < cols; ++i) dst_xs[static_cast<size_t>(i)] = dc.ToSurfaceX(area.left + i);
  std::vector<COLORREF> dst_colors;
  const bool needs_dst = rop != SRCCOPY && rop != NOTSRCCOPY && rop != PATCOPY && rop != BLACKNESS && rop != WHITENESS;
  const bool uses_src = NeedsSource(rop);
  // When rows are stretched, consecutive target rows share one source row, and the cached colours
  // are reused.
  int last_srow = -1;
  for (int j = area.top; j < area.bottom; ++j) {
    int srow = ay.Map(j - ay.dst_start);
    // Pattern-only ROPs ignore srow, so every target row is processed.
    if (uses_src && (srow < 0 || srow >= src->Height())) continue;
    int ty = dc.ToSurfaceY(j);
    if (uses_src && srow != last_srow) {
      src->ReadColors(srow, xs.data(), cols, colors.data());
      last_srow = srow;
    }
    const uint8_t* skips = any_outside ? skip.data() : nullptr;
    // The per-row skip mask adds any pixel whose 24-bit colour equals the transparent key.
    if (transparent != kNoTransparency && uses_src) {
      for (int i = 0; i < cols; ++i) {
        row_skip[static_cast<size_t>(i)] = skip[static_cast<size_t>(i)] | ((colors[static_cast<size_t>(i)] & 0xFFFFFF) == (transparent & 0xFFFFFF));
      }
      skips = row_skip.data();
    }
    if (rop == SRCCOPY) {
      target->WriteColors(ty, dc.ToSurfaceX(area.left), cols, colors.data(), skips);
      continue;
    }
    // DSTINVERT flips raw pixel bits within RawMask, so on indexed surfaces it inverts indices
    // rather than colours.
    if (rop == DSTINVERT) {
      for (int i = 0; i < cols; ++i) {
        int x = dst_xs[static_cast<size_t>(i)];
        target->WriteRaw(x, ty, ~target->ReadRaw(x, ty) & target->RawMask());
      }
      continue;
    }
    dst_colors.resize(static_cast<size_t>(cols));
    // The destination is read only for ROPs that combine with it; other ROPs pass 0.
    if (needs_dst) target->ReadColors(ty, dst_xs.data(), cols, dst_colors.data());
    std::vector<COLORREF> out(static_cast<size_t>(cols));
    for (int i = 0; i < cols; ++i) {
      ApplyRop(rop, uses_src ? colors[static_cast<size_t>(i)] : 0, needs_dst ? dst_colors[static_cast<size_t>(i)] : 0, brush,
               &out[static_cast<size_t>(i)]);
    }
    // Pattern-only ROPs write every column, since skip marks come from source bounds.
    target->WriteColors(ty, dc.ToSurfaceX(area.left), cols, out.data(), uses_src ? skips : nullptr);
  }
  return true;
}

}  // namespace

bool StretchCopy(DeviceContext& dc, int dx, int dy, int dw, int dh, const Surface& source,
                 int sx, int sy, int sw, int sh, DWORD rop, COLORREF transparent) {
  COLORREF probe;
  // An unknown ROP is refused before any pixel is touched.
  if (!ApplyRop(rop, 0, 0, 0, &probe)) return false;
  Surface* target = dc.Target();
  if (!target) return false;
  std::vector<RECT> parts = dc.DrawableRects();
  // Within one surface a part copied later would read what an earlier part wrote.
  std::shared_ptr<Surface> snapshot;
  const Surface* from = &source;
  // Copying within one surface across several parts uses one snapshot, so every part reads the
  // original pixels.
  if (parts.size() > 1 && &source == target && NeedsSource(rop)) {
    snapshot = CopyOf(source);
    if (!snapshot) return false;
    from = snapshot.get();
  }
  for (const RECT& part : parts) {
    if (!StretchCopyPart(dc, dx, dy, dw, dh, *from, sx, sy, sw, sh, rop, transparent, part)) return false;
  }
  return true;
}

// out must hold dw*dh values in row-major order. Source pixels outside the source, by row or by
// column, come out white.
void SampleRect(const Surface& source, int sx, int sy, int sw, int sh, int dw, int dh, uint32_t* out) {
  Axis ax, ay;
  MakeAxis(0, dw, sx, sw, &ax);
  MakeAxis(0, dh, sy, sh, &ay);
  std::vector<int> xs(static_cast<size_t>(dw));
  std::vector<uint8_t> outside(static_cast<size_t>(dw), 0);
  for (int i = 0; i < dw; ++i) {
    int c = ax.Map(i);
    if (c < 0 || c >= source.Width()) outside[static_cast<size_t>(i)] = 1, c = 0;
    xs[static_cast<size_t>(i)] = c;
  }
  std::vector<COLORREF> row(static_cast<size_t>(dw));
  for (int j = 0; j < dh; ++j) {
    int r = ay.Map(j);
    uint32_t* line = out + static_cast<size_t>(j) * dw;
    if (r < 0 || r >= source.Height()) {
      std::fill(line, line + dw, 0xFFFFFFu & RGB(255, 255, 255));
      continue;
    }
    source.ReadColors(r, xs.data(), dw, row.data());
    for (int i = 0; i < dw; ++i) line[i] = outside[static_cast<size_t>(i)] ? RGB(255, 255, 255) : row[static_cast<size_t>(i)];
  }
}

}  // namespace ce::gdi

using namespace ce::gdi;

namespace {

// On failure it sets ERROR_INVALID_HANDLE and returns null.
std::shared_ptr<DeviceContext> DrawingDC(HDC hdc) {
  auto dc = LookupDC(hdc);
  if (!dc) SetLastError(ERROR_INVALID_HANDLE);
  return dc;
}

// The source of a copy: a DC's surface, or a bitmap (TransparentImage takes either).
struct SourcePixels {
  std::shared_ptr<DeviceContext> dc;
  std::shared_ptr<BitmapObject> bitmap;
  Surface* surface = nullptr;
  POINT origin{0, 0};
};

bool ResolveSource(HANDLE h, SourcePixels* out) {
  // The handle is tried as a DC first, then as a bitmap, and a DC with no target surface fails.
  if (auto dc = LookupDC(reinterpret_cast<HDC>(h))) {
    out->dc = dc;
    out->surface = dc->Target();
    out->origin = dc->Origin();
    return out->surface != nullptr;
  }
  if (auto bitmap = LookupObject<BitmapObject>(h)) {
    out->bitmap = bitmap;
    out->surface = &bitmap->Pixels();
    return true;
  }
  return false;
}

BOOL Copy(HDC hdcDest, int x, int y, int w, int h, HANDLE src, int sx, int sy, int sw, int sh,
          DWORD rop, COLORREF transparent) {
  auto dst = DrawingDC(hdcDest);
  if (!dst) return FALSE;
  SourcePixels source;
  // This is the same set of ROPs that NeedsSource tests.
  bool needs_source = rop != BLACKNESS && rop != WHITENESS && rop != DSTINVERT && rop != PATCOPY && rop != PATINVERT;
  if (needs_source && !ResolveSource(src, &source)) return ce::Fail(ERROR_INVALID_HANDLE);
  if (dst->Kind() == DcKind::Printer) {
    // Printers take only SRCCOPY, and everything else fails with ERROR_NOT_SUPPORTED.
    if (!needs_source || rop != SRCCOPY) return ce::Fail(ERROR_NOT_SUPPORTED);
    if (!dst->Printer()->DrawBand(x, y, w, h, *source.surface, sx + source.origin.x, sy + source.origin.y, sw, sh, transparent)) {
      return FALSE;
    }
    return TRUE;
  }
  if (!dst->Target()) return ce::Fail(ERROR_INVALID_HANDLE);
  // Pattern-only ROPs never read the source, so the destination surface fills the parameter. Their
  // source origin is 0,0.
  const Surface& surface = needs_source ? *source.surface : *dst->Target();
  // Any StretchCopy failure, whether an unknown ROP or a failed snapshot, is reported as
  // ERROR_INVALID_PARAMETER.
  if (!StretchCopy(*dst, x, y, w, h, surface, sx + source.origin.x, sy + source.origin.y, sw, sh, rop, transparent)) {
    return ce::Fail(ERROR_INVALID_PARAMETER);
  }
  return TRUE;
}

}  // namespace

extern "C" {

BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop) {
  return Copy(hdc, x, y, cx, cy, hdcSrc, x1, y1, cx, cy, rop, kNoTransparency);
}

BOOL StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc,
                int ySrc, int wSrc, int hSrc, DWORD rop) {
  return Copy(hdcDest, xDest, yDest, wDest, hDest, hdcSrc, xSrc, ySrc, wSrc, hSrc, rop, kNoTransparency);
}

BOOL TransparentImage(HDC hdcDest, LONG DstX, LONG DstY, LONG DstCx, LONG DstCy, HANDLE hSrc,
                      LONG SrcX, LONG SrcY, LONG SrcCx, LONG SrcCy, COLORREF TransparentColor) {
  // Rejecting non-positive sizes rules out mirroring, and the copy is always SRCCOPY with a colour
  // key.
  if (DstCx <= 0 || DstCy <= 0 || SrcCx <= 0 || SrcCy <= 0) return ce::Fail(ERROR_INVALID_PARAMETER);
  return Copy(hdcDest, DstX, DstY, DstCx, DstCy, hSrc, SrcX, SrcY, SrcCx, SrcCy, SRCCOPY, TransparentColor);
}

BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
  if (rop != PATCOPY && rop != PATINVERT && rop != DSTINVERT && rop != BLACKNESS && rop != WHITENESS) {
    return ce::Fail(ERROR_INVALID_PARAMETER);
  }
  // With no source, the source coordinates only mirror the destination and are never sampled.
  return Copy(hdc, x, y, w, h, nullptr, x, y, w, h, rop, kNoTransparency);
}

COLORREF GetPixel(HDC hdc, int x, int y) {
  auto dc = DrawingDC(hdc);
  if (!dc || !dc->Target()) return CLR_INVALID;
  // Points outside the DC's drawable region return CLR_INVALID.
  if (!dc->IsDrawable(x, y)) return CLR_INVALID;
  return dc->Target()->GetColor(dc->ToSurfaceX(x), dc->ToSurfaceY(y));
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
  auto dc = DrawingDC(hdc);
  if (!dc || !dc->Target()) return CLR_INVALID;
  if (!dc->IsDrawable(x, y)) return CLR_INVALID;
  Surface* s = dc->Target();
  int sx = dc->ToSurfaceX(x), sy = dc->ToSurfaceY(y);
  s->SetColor(sx, sy, color);
  // The result is what GetColor reads back after the write, not the colour passed in.
  return s->GetColor(sx, sy);
}

int StretchDIBits(HDC hdc, int xDest, int yDest, int DestWidth, int DestHeight, int xSrc, int ySrc,
                  int SrcWidth, int SrcHeight, const void* lpBits, const BITMAPINFO* lpbmi, UINT iUsage,
                  DWORD rop) {
  auto dst = DrawingDC(hdc);
  if (!dst) return 0;
  auto surface = SurfaceFromDib(lpbmi, lpBits, iUsage);
  if (!surface) return ce::Fail<int>(surface.error().code, 0);
  const Surface& s = *surface.value();
  // Source rows are counted from the bottom of a bottom-up picture.
  int top = s.Order() == RowOrder::BottomUp ? s.Height() - ySrc - SrcHeight : ySrc;
  if (!StretchCopy(*dst, xDest, yDest, DestWidth, DestHeight, s, xSrc, top, SrcWidth, SrcHeight, rop, kNoTransparency)) {
    return ce::Fail<int>(ERROR_INVALID_PARAMETER, 0);
  }
  // On success the returned line count is the absolute value of SrcHeight.
  return SrcHeight < 0 ? -SrcHeight : SrcHeight;
}

int SetDIBitsToDevice(HDC hdc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc,
                      UINT StartScan, UINT cLines, const void* lpvBits, const BITMAPINFO* lpbmi,
                      UINT ColorUse) {
  // Only StartScan 0 is handled, and a successful copy reports cLines unchanged.
  if (StartScan != 0) return ce::Fail<int>(ERROR_NOT_SUPPORTED, 0);
  int done = StretchDIBits(hdc, xDest, yDest, static_cast<int>(w), static_cast<int>(h), xSrc, ySrc,
                           static_cast<int>(w), static_cast<int>(h), lpvBits, lpbmi, ColorUse, SRCCOPY);
  return done ? static_cast<int>(cLines) : 0;
}

}  // extern "C"

