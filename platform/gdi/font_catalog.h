// The device's fonts: fontconfig over the host's fonts plus the handheld's own faces (the
// Tahoma-compatible face of the fonts-wine package, which fontconfig does not list itself).
#pragma once

#include <string>
#include <vector>

#include "ce/gdi_types.h"

namespace ce::gdi {

struct FontFile {
  std::string path;
  int index = 0;
  std::u16string family;
  int weight = FW_NORMAL;  // of the face itself
  bool italic = false;
};

struct FontStyle {
  std::u16string family;
  std::u16string style;
  int weight = FW_NORMAL;
  bool italic = false;
};

class FontCatalog {
 public:
  static FontCatalog& Instance();

  // The face that serves a request: the named family when the device has it, else the
  // nearest that fontconfig offers; the weight and slant nearest to those asked for.
  bool Match(const std::u16string& family, int weight, bool italic, FontFile* out);
  // Every TrueType face, one entry per style.
  std::vector<FontStyle> TrueTypeStyles();

 private:
  FontCatalog();
};

}  // namespace ce::gdi
