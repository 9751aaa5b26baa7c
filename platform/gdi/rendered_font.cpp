/*
 * Turns a font record into a FreeType face set to a pixel size, with Windows-style text metrics,
 * and produces glyph advances and coverage images from it. For picks a file through the font
 * catalog, opens the face, works out the pixel size and metrics, decides on synthetic bold and
 * slant, and caches the font by the record's raw bytes. Advance and Glyph both go through Load,
 * which applies the slant and the bolding, and each caches its results per font under the font's
 * own mutex. Opening and closing faces and loading glyphs happen under library_mutex, which guards
 * the single shared FT_Library.
 */
#include "gdi/rendered_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gdi/font_catalog.h"

namespace ce::gdi {
namespace {

std::mutex library_mutex;
FT_Library Library() {
  // Created once, on first use, and never released.
  static FT_Library library = [] {
    FT_Library lib = nullptr;
    FT_Init_FreeType(&lib);
    return lib;
  }();
  return library;
}

// The default size of a font record with height 0: the handheld's dialog font size.
constexpr int kDefaultHeight = -11;
constexpr int kMaxPixelSize = 2000;

std::u16string FaceNameOf(const LOGFONTW& lf) {
  std::u16string name;
  // Reading stops at the first null or after LF_FACESIZE characters.
  for (int i = 0; i < LF_FACESIZE && lf.lfFaceName[i]; ++i) name += lf.lfFaceName[i];
  return name;
}

// Converts 26.6 fixed point to whole pixels, rounding halves up: 95 (about 1.48) gives 1, and 96
// (1.5) gives 2.
long Round26(long v) { return (v + 32) >> 6; }

}  // namespace

RenderedFont::~RenderedFont() {
  if (face_) {
    // The face is released under the library lock, like every face opened or closed here.
    std::lock_guard lock(library_mutex);
    FT_Done_Face(static_cast<FT_Face>(face_));
  }
}

std::shared_ptr<RenderedFont> RenderedFont::For(const LOGFONTW& record) {
  static std::mutex cache_mutex;
  static auto* cache = new std::map<std::string, std::shared_ptr<RenderedFont>>;
  // The key is every byte of the record, so records that differ anywhere, even after the face
  // name's terminator, get separate entries.
  std::string key(reinterpret_cast<const char*>(&record), sizeof record);
  {
    std::lock_guard lock(cache_mutex);
    // The lock is dropped while building, so two threads can build the same font, and the later
    // one replaces the entry.
    if (auto it = cache->find(key); it != cache->end()) return it->second;
  }
  int weight = record.lfWeight == 0 ? FW_NORMAL : record.lfWeight;
  FontFile file;
  // No match returns null and caches nothing, so the next call searches again.
  if (!FontCatalog::Instance().Match(FaceNameOf(record), weight, record.lfItalic != 0, &file)) return nullptr;

  std::shared_ptr<RenderedFont> font(new RenderedFont);
  font->record_ = record;
  font->face_name_ = file.family;
  FT_Face face = nullptr;
  {
    std::lock_guard lock(library_mutex);
    if (FT_New_Face(Library(), file.path.c_str(), file.index, &face) != 0) return nullptr;
  }
  font->face_ = face;
  // font already owns the face, so dropping it here frees the face through the destructor.
  if (!FT_IS_SCALABLE(face)) return nullptr;

  // Ascent and descent as the handheld measures them: the face's Windows metrics.
  TT_OS2* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  double upem = face->units_per_EM;
  // Uses the OS/2 Windows ascent and descent when nonzero, otherwise the face's ascender and
  // descender; FreeType's descender is negative, hence the minus sign.
  double ascent_units = os2 && os2->usWinAscent ? os2->usWinAscent : face->ascender;
  double descent_units = os2 && os2->usWinDescent ? os2->usWinDescent : -face->descender;
  int height = record.lfHeight == 0 ? kDefaultHeight : record.lfHeight;
  // A negative height is the em size in pixels, and a positive one is the full cell (ascent plus
  // descent), scaled down to an em. 0 becomes -11, so an 11-pixel em. Height 20 with 2048 units
  // per em and 1854 + 434 = 2288 gives 20 × 2048 / 2288 ≈ 17.9, so 18.
  double em = height < 0 ? -height : height * upem / (ascent_units + descent_units);
  int pixel_size = std::clamp(static_cast<int>(std::lround(em)), 1, kMaxPixelSize);
  font->pixel_size_ = pixel_size;
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixel_size));

  TEXTMETRICW& tm = font->metrics_;
  // Ascent and descent are rounded separately, so tmHeight can be one pixel off the rounded total.
  tm.tmAscent = static_cast<LONG>(std::lround(ascent_units * pixel_size / upem));
  tm.tmDescent = static_cast<LONG>(std::lround(descent_units * pixel_size / upem));
  tm.tmHeight = tm.tmAscent + tm.tmDescent;
  // The part of the cell above the em, never negative.
  tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - pixel_size);
  TT_HoriHeader* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
  if (hhea) {
    double line = hhea->Ascender - hhea->Descender + hhea->Line_Gap;
    // Whatever the hhea line spacing adds beyond the Windows ascent and descent, never negative;
    // without an hhea table, the field keeps its initial value.
    tm.tmExternalLeading = std::max<LONG>(0, static_cast<LONG>(std::lround((line - ascent_units - descent_units) * pixel_size / upem)));
  }
  tm.tmAveCharWidth = os2 && os2->xAvgCharWidth ? static_cast<LONG>(std::lround(os2->xAvgCharWidth * pixel_size / upem))
                                                : pixel_size / 2;
  tm.tmMaxCharWidth = static_cast<LONG>(std::lround(face->max_advance_width * pixel_size / upem));
  tm.tmWeight = weight;
  tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = 96;
  tm.tmFirstChar = 0x20;
  tm.tmLastChar = 0xFFFC;
  tm.tmDefaultChar = 0x1F;
  tm.tmBreakChar = 0x20;
  tm.tmItalic = record.lfItalic ? 1 : 0;
  tm.tmUnderlined = record.lfUnderline ? 1 : 0;
  tm.tmStruckOut = record.lfStrikeOut ? 1 : 0;
  // Low bit set means variable pitch in this field; TrueType fonts carry 0x04.
  tm.tmPitchAndFamily = static_cast<BYTE>((FT_IS_FIXED_WIDTH(face) ? 0 : 1) | 0x04 | (record.lfPitchAndFamily & 0xF0));
  tm.tmCharSet = ANSI_CHARSET;

  // A face lighter than asked for is made bolder; an upright one slanted for italic.
  // The face's own style decides, not what the matcher reports about the request.
  int face_weight = os2 && os2->usWeightClass ? os2->usWeightClass
                                              : ((face->style_flags & FT_STYLE_FLAG_BOLD) ? FW_BOLD : FW_NORMAL);
  bool face_italic = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
  if (weight >= FW_SEMIBOLD && face_weight < FW_SEMIBOLD) {
    // Bolding strength in 26.6 units, pixel_size/24 pixels but at least half a pixel: 11 px gives
    // 29, raised to 32; 48 px gives 128, two pixels.
    font->embolden_ = std::max<long>(32, pixel_size * 64 / 24);
    tm.tmOverhang = 0;
  }
  // The slant is added only when italic is asked for and the face is upright.
  font->slant_ = record.lfItalic && !face_italic;
  std::lock_guard lock(cache_mutex);
  (*cache)[key] = font;
  return font;
}

bool RenderedFont::Load(char32_t ch, Smoothing smoothing) {
  // Callers hold library_mutex. The transform is set on every load because it stays on the shared
  // face between loads.
  FT_Face face = static_cast<FT_Face>(face_);
  FT_UInt index = FT_Get_Char_Index(face, ch);
  // A missing character falls back to '?', except space, which keeps glyph 0.
  if (index == 0 && ch != 0x20) index = FT_Get_Char_Index(face, u'?');
  // Outlines only: the embedded bitmaps of some faces could be neither smoothed, slanted nor
  // emboldened.
  FT_Int32 flags = FT_LOAD_NO_BITMAP | (smoothing == Smoothing::Monochrome ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
  if (slant_) {
    // A 16.16 shear of 0.2: x becomes x + 0.2·y, so tops lean right by about 11 degrees.
    FT_Matrix shear{0x10000, static_cast<FT_Fixed>(0.2 * 0x10000), 0, 0x10000};
    FT_Set_Transform(face, &shear, nullptr);
  } else {
    FT_Set_Transform(face, nullptr, nullptr);
  }
  if (FT_Load_Glyph(face, index, flags) != 0) return false;
  if (embolden_ && face->glyph->format == FT_GLYPH_FORMAT_OUTLINE) {
    // Widens outlines horizontally only (y strength 0), so heights and the baseline stay put.
    FT_Outline_EmboldenXY(&face->glyph->outline, embolden_, 0);
  }
  return true;
}

int RenderedFont::Advance(char32_t ch) {
  std::lock_guard lock(mutex_);
  // Each character is measured once; a failed load is cached as 0.
  if (auto it = advances_.find(ch); it != advances_.end()) return it->second;
  int advance = 0;
  {
    std::lock_guard lib(library_mutex);
    // Advances come from the hinted outline regardless of the target, so that text measures
    // the same on screens and one-bit pages.
    if (Load(ch, Smoothing::AntiAliased)) {
      // The bolding width is added to the advance: 384 (6 px) plus 32 gives 416, which rounds to
      // 7.
      advance = static_cast<int>(Round26(static_cast<FT_Face>(face_)->glyph->advance.x + embolden_));
    }
  }
  advances_[ch] = advance;
  return advance;
}

const GlyphImage& RenderedFont::Glyph(char32_t ch, Smoothing smoothing) {
  std::lock_guard lock(mutex_);
  // Keyed by character and smoothing, because the mono and grey images of one glyph differ.
  auto key = std::make_pair(ch, static_cast<int>(smoothing));
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
  GlyphImage image;
  // Taken after the font's mutex, the same order Advance uses, so the two methods cannot deadlock
  // each other.
  std::lock_guard lib(library_mutex);
  FT_Face face = static_cast<FT_Face>(face_);
  if (Load(ch, smoothing) &&
      FT_Render_Glyph(face->glyph, smoothing == Smoothing::Monochrome ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) == 0) {
    const FT_Bitmap& bm = face->glyph->bitmap;
    image.left = face->glyph->bitmap_left;
    image.top = face->glyph->bitmap_top;
    image.width = static_cast<int>(bm.width);
    image.rows = static_cast<int>(bm.rows);
    image.coverage.resize(static_cast<size_t>(image.width) * image.rows);
    for (int y = 0; y < image.rows; ++y) {
      const uint8_t* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
      for (int x = 0; x < image.width; ++x) {
        // Mono bitmaps pack eight pixels per byte, high bit first; x = 10 reads byte 1, bit 5. The
        // bits become 0 or 255, so both modes give 0-255 coverage.
        uint8_t v = bm.pixel_mode == FT_PIXEL_MODE_MONO ? (((row[x >> 3] >> (7 - (x & 7))) & 1) ? 255 : 0) : row[x];
        image.coverage[static_cast<size_t>(y) * image.width + x] = v;
      }
    }
  }
  // A failed load or render is cached too, as an empty image.
  return glyphs_.emplace(key, std::move(image)).first->second;
}

}  // namespace ce::gdi
