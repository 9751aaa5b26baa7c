#include "gdi/font_catalog.h"

#include <fontconfig/fontconfig.h>

#include <mutex>

namespace ce::gdi {

namespace {
std::mutex catalog_mutex;

// The handheld's own faces; the first existing file of each group is added.
const char* const kDeviceFontFiles[] = {
    "/usr/share/wine/fonts/tahoma.ttf",
    "/usr/share/wine/fonts/tahomabd.ttf",
};

int WeightFromFc(int fc_weight) {
  return static_cast<int>(FcWeightToOpenTypeDouble(static_cast<double>(fc_weight)));
}
}  // namespace

std::string Utf8(const std::u16string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size()) c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

std::u16string Utf16(const std::string& text) {
  std::u16string out;
  for (size_t i = 0; i < text.size();) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    uint32_t c;
    int extra;
    if (b < 0x80) c = b, extra = 0;
    else if ((b & 0xE0) == 0xC0) c = b & 0x1F, extra = 1;
    else if ((b & 0xF0) == 0xE0) c = b & 0x0F, extra = 2;
    else c = b & 0x07, extra = 3;
    ++i;
    for (int k = 0; k < extra && i < text.size(); ++k, ++i) c = (c << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
    if (c >= 0x10000) {
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  }
  return out;
}

FontCatalog::FontCatalog() {
  FcInit();
  for (const char* file : kDeviceFontFiles) {
    FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(file));
  }
}

FontCatalog& FontCatalog::Instance() {
  static FontCatalog* catalog = new FontCatalog;
  return *catalog;
}

bool FontCatalog::Match(const std::u16string& family, int weight, bool italic, FontFile* out) {
  std::lock_guard lock(catalog_mutex);
  FcPattern* pattern = FcPatternCreate();
  std::string name = Utf8(family);
  if (!name.empty()) FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight == 0 ? FW_NORMAL : weight));
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_OUTLINE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) return false;
  FcChar8* file = nullptr;
  FcChar8* matched_family = nullptr;
  int index = 0, fc_weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
  bool ok = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch;
  FcPatternGetInteger(match, FC_INDEX, 0, &index);
  FcPatternGetInteger(match, FC_WEIGHT, 0, &fc_weight);
  FcPatternGetInteger(match, FC_SLANT, 0, &slant);
  FcPatternGetString(match, FC_FAMILY, 0, &matched_family);
  if (ok) {
    out->path = reinterpret_cast<const char*>(file);
    out->index = index;
    out->family = matched_family ? Utf16(reinterpret_cast<const char*>(matched_family)) : family;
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
    if (FcPatternGetString(p, FC_FONTFORMAT, 0, &format) != FcResultMatch ||
        std::string(reinterpret_cast<const char*>(format)) != "TrueType") {
      continue;
    }
    FcPatternGetString(p, FC_STYLE, 0, &style);
    FcPatternGetInteger(p, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(p, FC_SLANT, 0, &slant);
    styles.push_back(FontStyle{Utf16(reinterpret_cast<const char*>(family)),
                               style ? Utf16(reinterpret_cast<const char*>(style)) : u"Regular",
                               WeightFromFc(weight), slant != FC_SLANT_ROMAN});
  }
  FcFontSetDestroy(set);
  return styles;
}

}  // namespace ce::gdi
