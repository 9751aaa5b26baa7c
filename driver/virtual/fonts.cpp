#include "driver/virtual/fonts.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <unicode/ucnv.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "driver/virtual/katakana_page.h"

namespace orb60 {
namespace {

constexpr const char* kTerminusFolder = "/usr/share/fonts/opentype/terminus";
// Terminus has no Japanese: Katakana (the Katakana page, half-width) and Kanji come from this
// outline face, drawn at the cell's height.
constexpr const char* kJapaneseFace = "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf";

// Characters of the twelve national positions 23 24 40 5B 5C 5D 5E 60 7B 7C 7D 7E.
constexpr uint8_t kNationalBytes[12] = {0x23, 0x24, 0x40, 0x5B, 0x5C, 0x5D,
                                        0x5E, 0x60, 0x7B, 0x7C, 0x7D, 0x7E};
constexpr char32_t kNational[kCharsetCount][12] = {
    {U'#', U'$', U'@', U'[', U'\\', U']', U'^', U'`', U'{', U'|', U'}', U'~'},  // U.S.A.
    {U'#', U'$', U'à', U'°', U'ç', U'§', U'^', U'`', U'é', U'ù', U'è', U'¨'},   // France
    {U'#', U'$', U'§', U'Ä', U'Ö', U'Ü', U'^', U'`', U'ä', U'ö', U'ü', U'ß'},   // Germany
    {U'£', U'$', U'@', U'[', U'\\', U']', U'^', U'`', U'{', U'|', U'}', U'~'},  // U.K.
    {U'#', U'$', U'@', U'Æ', U'Ø', U'Å', U'^', U'`', U'æ', U'ø', U'å', U'~'},   // Denmark I
    {U'#', U'¤', U'É', U'Ä', U'Ö', U'Å', U'Ü', U'é', U'ä', U'ö', U'å', U'ü'},   // Sweden
    {U'#', U'$', U'@', U'°', U'\\', U'é', U'^', U'ù', U'à', U'ò', U'è', U'ì'},  // Italy
    {U'₧', U'$', U'@', U'¡', U'Ñ', U'¿', U'^', U'`', U'¨', U'ñ', U'}', U'~'},   // Spain I
    {U'#', U'$', U'@', U'[', U'¥', U']', U'^', U'`', U'{', U'|', U'}', U'~'},   // Japan
    {U'#', U'¤', U'É', U'Æ', U'Ø', U'Å', U'Ü', U'é', U'æ', U'ø', U'å', U'ü'},   // Norway
    {U'#', U'$', U'É', U'Æ', U'Ø', U'Å', U'Ü', U'é', U'æ', U'ø', U'å', U'ü'},   // Denmark II
    {U'#', U'$', U'á', U'¡', U'Ñ', U'¿', U'é', U'`', U'í', U'ñ', U'ó', U'ú'},   // Spain II
    {U'#', U'$', U'á', U'¡', U'Ñ', U'¿', U'é', U'ü', U'í', U'ñ', U'ó', U'ú'},   // Latin America
    {U'#', U'₩', U'@', U'[', U'\\', U']', U'^', U'`', U'{', U'|', U'}', U'~'},  // Korea
};

UConverter* OpenCodePage(int code_page) {
  for (const char* form : {"windows-%d", "ibm-%d", "cp%d"}) {
    char name[32];
    snprintf(name, sizeof name, form, code_page);
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(name, &status);
    if (U_SUCCESS(status) && converter) return converter;
    if (converter) ucnv_close(converter);
  }
  return nullptr;
}

// One byte sequence to one character; 0 when it is not exactly one character.
char32_t DecodeOne(UConverter* converter, const char* bytes, int length) {
  UChar units[4];
  UErrorCode status = U_ZERO_ERROR;
  ucnv_reset(converter);
  ucnv_setToUCallBack(converter, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
  int32_t count = ucnv_toUChars(converter, units, 4, bytes, length, &status);
  if (U_FAILURE(status) || count < 1 || count > 2) return 0;
  if (count == 1) return units[0] == 0xFFFD || units[0] == 0x1A ? 0 : units[0];
  if (units[0] >= 0xD800 && units[0] < 0xDC00 && units[1] >= 0xDC00 && units[1] < 0xE000)
    return 0x10000 + ((units[0] - 0xD800) << 10) + (units[1] - 0xDC00);
  return 0;
}

// The code page converter's name of the Katakana page (the one-byte half of Shift JIS).
constexpr int kKatakanaCodePage = 932;

// Block elements and triangles the Terminus faces lack, drawn to fill the cell as the other
// blocks do, so that they join their neighbours; false for any other character.
bool DrawShape(char32_t character, Glyph& cell) {
  const int w = cell.width, h = cell.height;
  auto fill = [&](auto&& inside) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (inside(x, y)) cell.Set(x, y);
  };
  // Triangles split the cell on its diagonal, a dot counted by its centre: u = (2x + 1) / 2w
  // across and v = (2y + 1) / 2h down, compared in integers.
  auto across = [&](int x) { return (2 * x + 1) * h; };
  auto down = [&](int y) { return (2 * y + 1) * w; };
  switch (character) {
    case U'▔': fill([&](int, int y) { return y < h / 8; }); return true;
    case U'▕': fill([&](int x, int) { return x >= w - w / 8; }); return true;
    case U'◢': fill([&](int x, int y) { return across(x) + down(y) >= 2 * w * h; }); return true;
    case U'◣': fill([&](int x, int y) { return down(y) >= across(x); }); return true;
    case U'◥': fill([&](int x, int y) { return across(x) >= down(y); }); return true;
    case U'◤': fill([&](int x, int y) { return across(x) + down(y) <= 2 * w * h; }); return true;
    default: return false;
  }
}

Glyph Box(int width, int height) {
  Glyph box(width, height);
  for (int x = 1; x < width - 1; ++x) box.Set(x, 2), box.Set(x, height - 3);
  for (int y = 2; y < height - 2; ++y) box.Set(1, y), box.Set(width - 2, y);
  return box;
}

}  // namespace

struct FontSet::Faces {
  FT_Library library = nullptr;
  FT_Face faces[2] = {nullptr, nullptr};  // by Weight
  FT_Face japanese = nullptr;

  Faces() {
    if (FT_Init_FreeType(&library)) {
      library = nullptr;
      return;
    }
    const char* folder = std::getenv("ORB60_TERMINUS_DIR");
    std::filesystem::path base = folder && *folder ? folder : kTerminusFolder;
    const char* names[2] = {"terminus-normal.otb", "terminus-bold.otb"};
    for (int w = 0; w < 2; ++w)
      if (FT_New_Face(library, (base / names[w]).c_str(), 0, &faces[w])) faces[w] = nullptr;
    const char* japanese_face = std::getenv("ORB60_JAPANESE_FACE");
    if (FT_New_Face(library, japanese_face && *japanese_face ? japanese_face : kJapaneseFace, 0, &japanese))
      japanese = nullptr;
  }
  ~Faces() {
    for (FT_Face face : faces)
      if (face) FT_Done_Face(face);
    if (japanese) FT_Done_Face(japanese);
    if (library) FT_Done_FreeType(library);
  }

  // Draws the character from the face's strike of the cell's height into the cell, on the
  // face's baseline; false when the face lacks it.
  bool Render(Weight weight, int cell_height, char32_t character, Glyph& cell) {
    FT_Face face = faces[int(weight)];
    if (!face) return false;
    int strike = -1;
    for (int i = 0; i < face->num_fixed_sizes; ++i)
      if (face->available_sizes[i].height == cell_height) strike = i;
    if (strike < 0 || FT_Select_Size(face, strike)) return false;
    FT_UInt index = FT_Get_Char_Index(face, character);
    if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO)) return false;
    return CopyGlyph(face, cell);
  }

  // Draws a Japanese character at the cell's height into the cell, narrowed when it is wider
  // than the cell (a Kanji of a one-byte code page in a half-width cell); false when there is
  // no such face or it lacks the character.
  bool RenderJapanese(char32_t character, Glyph& cell) {
    if (!japanese || FT_Set_Pixel_Sizes(japanese, 0, cell.height)) return false;
    FT_UInt index = FT_Get_Char_Index(japanese, character);
    constexpr FT_Int32 kMono = FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME;
    if (index == 0 || FT_Load_Glyph(japanese, index, kMono)) return false;
    const int advance = int(japanese->glyph->advance.x >> 6);
    if (advance > cell.width) {
      const FT_UInt narrowed = FT_UInt(cell.height * cell.width / advance);
      if (FT_Set_Pixel_Sizes(japanese, narrowed, cell.height) || FT_Load_Glyph(japanese, index, kMono)) return false;
    }
    return CopyGlyph(japanese, cell);
  }

 private:
  // The face's rendered glyph into the cell, on the face's baseline.
  static bool CopyGlyph(FT_Face face, Glyph& cell) {
    const FT_Bitmap& bitmap = face->glyph->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO) return false;
    int ascender = int(face->size->metrics.ascender >> 6);
    int top = ascender - face->glyph->bitmap_top;
    int left = face->glyph->bitmap_left;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
      const uint8_t* bits = bitmap.buffer + long(row) * bitmap.pitch;
      for (unsigned col = 0; col < bitmap.width; ++col) {
        if (!(bits[col / 8] & (0x80 >> (col % 8)))) continue;
        int x = left + int(col), y = top + int(row);
        if (x >= 0 && x < cell.width && y >= 0 && y < cell.height) cell.Set(x, y);
      }
    }
    return true;
  }
};

FontSet::FontSet() : faces_(std::make_unique<Faces>()) {}
FontSet::~FontSet() = default;

const Glyph& FontSet::Get(CharFont font, Weight weight, char32_t character) {
  uint64_t key = (uint64_t(font == CharFont::kB) << 40) | (uint64_t(weight == Weight::kBold) << 41) |
                 character;
  auto found = cache_.find(key);
  if (found != cache_.end()) return found->second;
  Glyph cell(CellWidth(font), CellHeight(font));
  if (character != U' ' && !faces_->Render(weight, cell.height, character, cell) && !DrawShape(character, cell) &&
      !faces_->RenderJapanese(character, cell))
    cell = Box(cell.width, cell.height);
  return cache_.emplace(key, std::move(cell)).first->second;
}

const Glyph& FontSet::GetWide(CharFont font, char32_t character) {
  uint64_t key = (uint64_t(1) << 42) | (uint64_t(font == CharFont::kB) << 40) | character;
  auto found = cache_.find(key);
  if (found != cache_.end()) return found->second;
  int size = CellHeight(font);
  Glyph cell(size, size);
  // What the Terminus faces have (full-width forms aside) is drawn centred; Kanji come from
  // the Japanese face.
  Glyph narrow(CellWidth(font), size);
  if (faces_->Render(Weight::kNormal, size, character, narrow)) {
    int offset = (size - narrow.width) / 2;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < narrow.width; ++x)
        if (narrow.At(x, y)) cell.Set(x + offset, y);
  } else if (!faces_->RenderJapanese(character, cell)) {
    cell = Box(size, size);
  }
  return cache_.emplace(key, std::move(cell)).first->second;
}

void CharacterTable::Build(int code_page, int charset) {
  if (charset < 0 || charset >= kCharsetCount) charset = 0;
  if (code_page == code_page_ && charset == charset_) return;
  code_page_ = code_page;
  charset_ = charset;
  for (int b = 0; b < 0x80; ++b) map_[b] = char32_t(b);
  for (int i = 0; i < 12; ++i) map_[kNationalBytes[i]] = kNational[charset][i];
  UConverter* converter = OpenCodePage(code_page);
  for (int b = 0x80; b < 0x100; ++b) {
    char byte = char(b);
    char32_t c = converter ? DecodeOne(converter, &byte, 1) : 0;
    map_[b] = c >= 0x20 ? c : U'\uFFFD';
  }
  if (converter) ucnv_close(converter);
  if (code_page == kKatakanaCodePage)
    for (const PageCharacter& graphic : kKatakanaGraphics) map_[graphic.byte] = graphic.character;
}

char32_t DecodeKanji(int code_system, uint8_t first, uint8_t second) {
  uint8_t lead = first, trail = second;
  if (code_system == 0) {
    // JIS row and cell to their Shift JIS bytes.
    if (first < 0x21 || first > 0x7E || second < 0x21 || second > 0x7E) return 0;
    lead = uint8_t(((first + 1) >> 1) + (first <= 0x5E ? 0x70 : 0xB0));
    trail = uint8_t(second + ((first & 1) ? (second > 0x5F ? 0x20 : 0x1F) : 0x7E));
  }
  UErrorCode status = U_ZERO_ERROR;
  UConverter* converter = ucnv_open("Shift_JIS", &status);
  if (U_FAILURE(status) || !converter) return 0;
  char bytes[2] = {char(lead), char(trail)};
  char32_t c = DecodeOne(converter, bytes, 2);
  ucnv_close(converter);
  return c;
}

}  // namespace orb60
