// Fonts and the text calls other than DrawTextW.
#include <algorithm>
#include <cstring>
#include <map>

#include "ce/gdi.h"
#include "gdi/font_catalog.h"
#include "gdi/text_render.h"
#include "kernel/result.h"

using namespace ce::gdi;

namespace {

// Sets ERROR_INVALID_HANDLE itself, so callers just return FALSE or 0 on a null result.
std::shared_ptr<DeviceContext> DcOf(HDC hdc) {
  auto dc = LookupDC(hdc);
  if (!dc) SetLastError(ERROR_INVALID_HANDLE);
  return dc;
}

// Case is ignored only for ASCII A–Z, so "TAHOMA" matches "tahoma"; other characters must match
// exactly.
bool SameName(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Truncates to capacity - 1 characters and always writes a terminating zero, so capacity must be
// at least 1.
void CopyName(WCHAR* out, size_t capacity, const std::u16string& name) {
  size_t n = std::min(name.size(), capacity - 1);
  std::memcpy(out, name.data(), n * sizeof(WCHAR));
  out[n] = 0;
}

// Shared by TextOutW and ExtTextOutW. The optional background fill comes first, then the run is
// positioned by the DC's text alignment and drawn within the chosen clip.
BOOL DrawTextAt(DeviceContext& dc, int x, int y, UINT options, const RECT* rect, LPCWSTR s, int n, const INT* dx) {
  auto font = FontOf(dc);
  if (!font) return ce::Fail(ERROR_INVALID_HANDLE);
  if (!dc.Target()) return ce::Fail(ERROR_NOT_SUPPORTED);
  const DcState& st = dc.State();
  if ((options & ETO_OPAQUE) && rect) {
    Surface* surface = dc.Target();
    // The background colour is encoded to the surface's pixel format once, then each row is filled
    // with that raw value.
    uint32_t raw = surface->Encode(st.bk_color);
    // The fill covers only the parts of the rectangle that lie inside the DC's drawable
    // rectangles.
    for (const RECT& part : dc.DrawableRects()) {
      RECT r;
      if (!IntersectRect(&r, rect, &part)) continue;
      for (int yy = r.top; yy < r.bottom; ++yy) surface->FillRaw(dc.ToSurfaceY(yy), dc.ToSurfaceX(r.left), dc.ToSurfaceX(r.right), raw);
    }
  }
  // An opaque rectangle with no characters is complete after the fill.
  if (n <= 0) return TRUE;
  TextRun run{s, n, dx, -1};
  int width = 0;
  // Caller-given advances, when present, set the width instead of the font's own.
  if (dx) {
    for (int i = 0; i < n; ++i) width += dx[i];
  } else {
    width = TextWidth(*font, s, n);
  }
  const TEXTMETRICW& tm = font->Metrics();
  UINT align = st.text_align;
  // TA_CENTER shares a bit with TA_RIGHT, so it is tested as a full mask first. For example, a
  // width of 40 moves a centred run 20 left. TA_BASELINE and TA_BOTTOM are ordered the same way.
  if ((align & TA_CENTER) == TA_CENTER) {
    x -= width / 2;
  } else if (align & TA_RIGHT) {
    x -= width;
  }
  if ((align & TA_BASELINE) == TA_BASELINE) {
    y -= tm.tmAscent;
  } else if (align & TA_BOTTOM) {
    y -= tm.tmHeight;
  }
  // ETO_CLIPPED with a rectangle clips to that rectangle alone; otherwise the DC's drawable
  // rectangle is used.
  RECT clip = (options & ETO_CLIPPED) && rect ? *rect : dc.DrawableRect();
  DrawRun(dc, *font, x, y, run, clip, st.bk_mode == OPAQUE ? Background::Opaque : Background::Transparent);
  return TRUE;
}

}  // namespace

extern "C" {

HFONT CreateFontIndirectW(const LOGFONTW* lplf) {
  if (!lplf) return ce::Fail<HFONT>(ERROR_INVALID_PARAMETER, nullptr);
  LOGFONTW record = *lplf;
  record.lfFaceName[LF_FACESIZE - 1] = 0;  // a full name field without its zero stays bounded
  // AddObject returns 0 when it cannot register the font.
  uintptr_t h = AddObject(std::make_shared<FontObject>(record));
  if (!h) return ce::Fail<HFONT>(ERROR_NOT_ENOUGH_MEMORY, nullptr);
  return reinterpret_cast<HFONT>(h);
}

int EnumFontFamiliesW(HDC hdc, LPCWSTR lpszFamily, FONTENUMPROCW lpProc, LPARAM lParam) {
  if (!lpProc) return ce::Fail<int>(ERROR_INVALID_PARAMETER, 0);
  // A null DC is accepted; a non-null handle must name a known DC.
  if (hdc && !LookupDC(hdc)) return ce::Fail<int>(ERROR_INVALID_HANDLE, 0);
  std::u16string wanted = lpszFamily ? std::u16string(lpszFamily) : std::u16string();
  std::vector<FontStyle> styles = FontCatalog::Instance().TrueTypeStyles();
  // One call per family, or per style of the family asked for; regular styles first.
  std::stable_sort(styles.begin(), styles.end(), [](const FontStyle& a, const FontStyle& b) {
    return std::abs(a.weight - FW_NORMAL) + a.italic * 1000 < std::abs(b.weight - FW_NORMAL) + b.italic * 1000;
  });
  std::vector<std::u16string> seen;
  int result = 1;
  for (const FontStyle& style : styles) {
    if (lpszFamily) {
      if (!SameName(style.family, wanted)) continue;
    } else {
      // Without a family name, only the first style of each family in the sorted order is
      // reported, deduplicated by SameName.
      if (std::any_of(seen.begin(), seen.end(), [&](const std::u16string& f) { return SameName(f, style.family); })) continue;
      seen.push_back(style.family);
    }
    ENUMLOGFONTW elf{};
    LOGFONTW& lf = elf.elfLogFont;
    // Each entry gets the same fixed request fields; only weight, italic and names vary.
    lf.lfHeight = -11;
    lf.lfWeight = style.weight;
    lf.lfItalic = style.italic ? 1 : 0;
    lf.lfCharSet = ANSI_CHARSET;
    lf.lfOutPrecision = 3;  // stroke precision, as TrueType faces report
    lf.lfClipPrecision = 2;
    lf.lfQuality = DEFAULT_QUALITY;
    lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    CopyName(lf.lfFaceName, LF_FACESIZE, style.family);
    CopyName(elf.elfFullName, 64, style.family + u" " + style.style);
    CopyName(elf.elfStyle, 32, style.style);
    TEXTMETRICW tm{};
    // Metrics are left zeroed when RenderedFont::For gives no font.
    if (auto font = RenderedFont::For(lf)) tm = font->Metrics();
    // A callback returning 0 stops the enumeration and that 0 is returned. Otherwise the last
    // callback's result is returned, or 1 when nothing matched.
    result = lpProc(&elf.elfLogFont, &tm, TRUETYPE_FONTTYPE, lParam);
    if (result == 0) break;
  }
  return result;
}

BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR lpString, int c) {
  auto dc = DcOf(hdc);
  if (!dc) return FALSE;
  // A zero count may come with a null string and draws nothing.
  if (c < 0 || (c > 0 && !lpString)) return ce::Fail(ERROR_INVALID_PARAMETER);
  return DrawTextAt(*dc, x, y, 0, nullptr, lpString, c, nullptr);
}

BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* lprect, LPCWSTR lpString, UINT c, const INT* lpDx) {
  auto dc = DcOf(hdc);
  if (!dc) return FALSE;
  if (c > 0 && !lpString) return ce::Fail(ERROR_INVALID_PARAMETER);
  // The unsigned count is cast to int, so a zero count reaches DrawTextAt as no characters.
  return DrawTextAt(*dc, x, y, options, lprect, lpString, static_cast<int>(c), lpDx);
}

BOOL GetTextExtentExPointW(HDC hdc, LPCWSTR lpszString, int cchString, int nMaxExtent, LPINT lpnFit, LPINT lpnDx,
                           LPSIZE lpSize) {
  auto dc = DcOf(hdc);
  if (!dc) return FALSE;
  if (cchString < 0 || (cchString > 0 && !lpszString) || !lpSize) return ce::Fail(ERROR_INVALID_PARAMETER);
  auto font = FontOf(*dc);
  if (!font) return ce::Fail(ERROR_INVALID_HANDLE);
  // Running extents: advances 4, 4, 11, 11, 4 with a maximum of 20 give 4, 8, 19, 30, 34, so fit
  // is 3. Fitting stops at the first extent over the maximum.
  std::vector<int> advances = Advances(*font, lpszString, cchString);
  int extent = 0, fit = 0;
  bool fitting = true;
  for (int i = 0; i < cchString; ++i) {
    extent += advances[static_cast<size_t>(i)];
    if (lpnDx) lpnDx[i] = extent;
    if (fitting && extent <= nMaxExtent) {
      fit = i + 1;
    } else {
      fitting = false;
    }
  }
  if (lpnFit) *lpnFit = fit;
  lpSize->cx = extent;
  // The height is the font's full line height, whatever characters are measured.
  lpSize->cy = font->Metrics().tmHeight;
  return TRUE;
}

BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR lpString, int c, LPSIZE psizl) {
  // A maximum extent of 0 and null fit and dx pointers: only the size is wanted.
  return GetTextExtentExPointW(hdc, lpString, c, 0, nullptr, nullptr, psizl);
}

BOOL GetTextMetricsW(HDC hdc, LPTEXTMETRICW lptm) {
  auto dc = DcOf(hdc);
  if (!dc) return FALSE;
  if (!lptm) return ce::Fail(ERROR_INVALID_PARAMETER);
  auto font = FontOf(*dc);
  if (!font) return ce::Fail(ERROR_INVALID_HANDLE);
  *lptm = font->Metrics();
  return TRUE;
}

int GetTextFaceW(HDC hdc, int c, LPWSTR lpName) {
  auto dc = DcOf(hdc);
  if (!dc) return 0;
  auto font = FontOf(*dc);
  if (!font) return ce::Fail<int>(ERROR_INVALID_HANDLE, 0);
  const std::u16string& name = font->FaceName();
  // With no buffer, returns the room needed, the name's length plus its terminating zero.
  if (!lpName) return static_cast<int>(name.size()) + 1;
  if (c <= 0) return ce::Fail<int>(ERROR_INVALID_PARAMETER, 0);
  CopyName(lpName, static_cast<size_t>(c), name);
  // Returns the characters copied, without the zero: "Tahoma" into a buffer of 4 gives "Tah" and
  // returns 3.
  return static_cast<int>(std::min<size_t>(name.size(), static_cast<size_t>(c) - 1));
}

}  // extern "C"
