/*
 * Wraps fontconfig for face lookup. The constructor initialises the library and adds the
 * handheld's font files as application fonts. Instance makes one catalog on first use. Match picks
 * the file serving a requested family, weight and slant, and TrueTypeStyles lists the TrueType
 * faces. Both queries hold catalog_mutex for all their fontconfig work, so calls from several
 * threads run one at a time.
 */
#include "gdi/font_catalog.h"

#include <fontconfig/fontconfig.h>

#include <mutex>

#include "kernel/utf.h"

namespace ce::gdi {

namespace {
std::mutex catalog_mutex;

// The handheld's own faces; the first existing file of each group is added.
const char* const kDeviceFontFiles[] = {
    "/usr/share/wine/fonts/tahoma.ttf",
    "/usr/share/wine/fonts/tahomabd.ttf",
};

// Fontconfig's weight scale differs from LOGFONT's; this maps back to the OpenType scale, where
// regular is 400 like FW_NORMAL.
int WeightFromFc(int fc_weight) {
  return static_cast<int>(FcWeightToOpenTypeDouble(static_cast<double>(fc_weight)));
}
}  // namespace

FontCatalog::FontCatalog() {
  FcInit();
  for (const char* file : kDeviceFontFiles) {
    FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(file));
  }
}

FontCatalog& FontCatalog::Instance() {
  // Allocated once and never destroyed, so the catalog stays usable during static destruction. The
  // function-local static is initialised only once, even under concurrent first calls.
  static FontCatalog* catalog = new FontCatalog;
  return *catalog;
}

bool FontCatalog::Match(const std::u16string& family, int weight, bool italic, FontFile* out) {
  std::lock_guard lock(catalog_mutex);
  FcPattern* pattern = FcPatternCreate();
  std::string name = ToUtf8(family);
  if (!name.empty()) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  // A weight of 0 asks for no particular weight and is treated as FW_NORMAL; an empty family adds
  // no family constraint.
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight == 0 ? FW_NORMAL : weight));
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
  // Both substitution passes fill in defaults that fontconfig needs before matching.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return false;
  FcChar8* file = nullptr;
  FcChar8* matched_family = nullptr;
  int index = 0, fc_weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
  // Only the file decides success. Index, weight, slant and family keep their defaults when the
  // match lacks them.
  bool ok = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch;
  FcPatternGetInteger(match, FC_INDEX, 0, &index);
  FcPatternGetInteger(match, FC_WEIGHT, 0, &fc_weight);
  FcPatternGetInteger(match, FC_SLANT, 0, &slant);
  FcPatternGetString(match, FC_FAMILY, 0, &matched_family);
  if (ok) {
    // These strings belong to match, so they are copied out before it is destroyed below.
    out->path = reinterpret_cast<const char*>(file);
    out->index = index;
    out->family = matched_family ? ToUtf16(reinterpret_cast<const char*>(matched_family)) : family;
    out->weight = WeightFromFc(fc_weight);
    out->italic = slant != FC_SLANT_ROMAN;
  }
  FcPatternDestroy(match);
  return ok;
}

std::vector<FontStyle> FontCatalog::TrueTypeStyles() {
  std::lock_guard lock(catalog_mutex);
  std::vector<FontStyle> styles;
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
  FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, FC_STYLE, FC_WEIGHT, FC_SLANT, FC_FONTFORMAT, nullptr);
  FcFontSet* set = FcFontList(nullptr, pattern, objects);
  FcObjectSetDestroy(objects);
  FcPatternDestroy(pattern);
  if (!set) return styles;
  for (int i = 0; i < set->nfont; ++i) {
    FcPattern* p = set->fonts[i];
    FcChar8* family = nullptr;
    FcChar8* style = nullptr;
    FcChar8* format = nullptr;
    int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
    if (FcPatternGetString(p, FC_FAMILY, 0, &family) != FcResultMatch) continue;
    // Only faces that fontconfig reports as TrueType are kept, so CFF-based outline faces are left
    // out.
    if (FcPatternGetString(p, FC_FONTFORMAT, 0, &format) != FcResultMatch ||
        std::string(reinterpret_cast<const char*>(format)) != "TrueType") {
      continue;
    }
    // A face without a style name is listed as Regular.
    FcPatternGetString(p, FC_STYLE, 0, &style);
    FcPatternGetInteger(p, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(p, FC_SLANT, 0, &slant);
    styles.push_back(FontStyle{ToUtf16(reinterpret_cast<const char*>(family)),
                               style ? ToUtf16(reinterpret_cast<const char*>(style)) : u"Regular",
                               WeightFromFc(weight), slant != FC_SLANT_ROMAN});
  }
  FcFontSetDestroy(set);
  return styles;
}

}  // namespace ce::gdi
