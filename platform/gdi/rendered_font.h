// A font record resolved to a face at a pixel size: metrics, advances and glyph images
// (FreeType). Made once per distinct record and kept.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "ce/gdi_types.h"

namespace ce::gdi {

struct GlyphImage {
  int left = 0;   // from the pen position
  int top = 0;    // rows above the baseline
  int width = 0;
  int rows = 0;
  std::vector<uint8_t> coverage;  // width x rows, 0..255
};

enum class Smoothing { Monochrome, AntiAliased };

class RenderedFont {
 public:
  // The font for a record; null when no face can be opened.
  static std::shared_ptr<RenderedFont> For(const LOGFONTW& record);
  ~RenderedFont();

  const TEXTMETRICW& Metrics() const { return metrics_; }
  const std::u16string& FaceName() const { return face_name_; }
  // Whole-pixel advance of a character.
  int Advance(char32_t ch);
  const GlyphImage& Glyph(char32_t ch, Smoothing smoothing);
  const LOGFONTW& Record() const { return record_; }

 private:
  RenderedFont() = default;
  bool Load(char32_t ch, Smoothing smoothing);

  LOGFONTW record_{};
  std::u16string face_name_;
  void* face_ = nullptr;  // FT_Face
  TEXTMETRICW metrics_{};
  int pixel_size_ = 0;
  long embolden_ = 0;  // 26.6 units added to outlines when the face is lighter than asked
  bool slant_ = false;
  std::mutex mutex_;
  std::map<char32_t, int> advances_;
  std::map<std::pair<char32_t, int>, GlyphImage> glyphs_;
};

}  // namespace ce::gdi
