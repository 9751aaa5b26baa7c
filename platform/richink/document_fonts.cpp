#include "richink/document_fonts.h"

#include <algorithm>

namespace ce::richink {

DocumentFonts::~DocumentFonts() {
  for (auto& [key, font] : fonts_) DeleteObject(font);
}

HFONT DocumentFonts::Get(const CharFormat& format) {
  const Key key{format.face, format.half_points, format.bold, format.italic, format.underline, format.strike_out};
  if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
  LOGFONTW record{};
  // Any reader's sizes are drawn between half a point and 819 points.
  const int half_points = std::clamp(format.half_points, 1, 1638);
  record.lfHeight = -std::max(1, (half_points * pixels_per_inch_ + 72) / 144);
  record.lfWeight = format.bold ? FW_BOLD : FW_NORMAL;
  record.lfItalic = format.italic;
  record.lfUnderline = format.underline;
  record.lfStrikeOut = format.strike_out;
  // Crisp glyphs: the document is printed as shown on one-bit thermal paper, where the grey
  // edges of smoothed text would come out as scattered dots.
  record.lfQuality = NONANTIALIASED_QUALITY;
  const std::u16string_view face = format.face.empty() ? std::u16string_view(kDefaultFace) : format.face;
  std::copy_n(face.begin(), std::min<size_t>(face.size(), LF_FACESIZE - 1), record.lfFaceName);
  HFONT font = CreateFontIndirectW(&record);
  if (!font) return static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  fonts_.emplace(key, font);
  return font;
}

}  // namespace ce::richink
