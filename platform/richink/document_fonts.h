// The GDI fonts of a document's character formats, made once per format and deleted with
// the set.
#pragma once

#include <map>
#include <tuple>

#include "ce/gdi.h"
#include "richink/document.h"

namespace ce::richink {

// The face of runs that name none.
inline constexpr char16_t kDefaultFace[] = u"Tahoma";

class DocumentFonts {
 public:
  explicit DocumentFonts(int pixels_per_inch) : pixels_per_inch_(pixels_per_inch) {}
  ~DocumentFonts();
  DocumentFonts(const DocumentFonts&) = delete;
  DocumentFonts& operator=(const DocumentFonts&) = delete;

  // The font of a format; the stock system font when GDI can make none.
  HFONT Get(const CharFormat& format);

 private:
  using Key = std::tuple<std::u16string, int, bool, bool, bool, bool>;
  int pixels_per_inch_;
  std::map<Key, HFONT> fonts_;
};

}  // namespace ce::richink
